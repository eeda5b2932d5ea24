#pragma once

#include "app/designer/export/kt5firxmlexport.h"

#include <QGroupBox>

#include <functional>

class Kt5ChannelEditor;
class PresetManager;

// The designer's "KT5" box: the channel map of the working preset and the FIR exports, enciphered and
// plain. The export runs on the preset as the project stores it, after the pending edits were written
// back; a failed export ends in one box.
class ExportKt5GroupBox : public QGroupBox
{
    Q_OBJECT

public:
    // Chooses the target file (caption, start, filter); empty for none. Tests hand in their own.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                              const QString &filter)>;

    explicit ExportKt5GroupBox(PresetManager *manager, QWidget *parent = nullptr);
    ~ExportKt5GroupBox() override;

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    Kt5ChannelEditor *channelEditor() const { return m_channelEditor; }

    void exportKt5FirXml(bool encrypt);

private:
    PresetManager *m_manager;
    Kt5FirXmlExport m_export;
    Kt5ChannelEditor *m_channelEditor;
    FileChooser m_fileChooser;
};
