#pragma once

#include <QDialog>

class PresetManager;
class QPlainTextEdit;
class QPushButton;

// One flash of the project into a DSP module without USB connector, with the flash tools' output. While
// it runs the button asks the document to abort; once the flash ended it closes the box.
class FlashLogBox : public QDialog
{
    Q_OBJECT

public:
    FlashLogBox(PresetManager *presetManager, int hardwareVersion, QWidget *parent = nullptr);

    // The result line of a finished flash (HTML).
    static QString resultText(int code);

signals:
    void cancelRequested();

public slots:
    void appendToLog(const QString &text);
    void allowClosing(int code);
    int exec() override;

private:
    PresetManager *m_presetManager;
    QPlainTextEdit *m_log;
    QPushButton *m_button;
    int m_hardwareVersion;
};
