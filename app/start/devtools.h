#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class DeviceCommBox;
class Kt5FirXmlExport;
class PresetManager;
class QAbstractItemModel;

namespace Zan {
class SlipDataExchanger;
}

// The developers' window: the raw device console and the plain-text FIR export of the designer's working
// preset for the controller. Closing it only hides it.
class DevTools : public QMainWindow
{
    Q_OBJECT

public:
    DevTools(Zan::SlipDataExchanger *transport, PresetManager *presetManager, QAbstractItemModel *devices,
             QWidget *parent = nullptr);
    ~DevTools() override;

    DeviceCommBox *console() const { return m_console; }
    // Asks for the file; parent, caption, proposed path, filter; the empty text when cancelled. Tests
    // replace it.
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)> chooseFileToSave;

public slots:
    void exportKt5FirXmlPlainText();

private:
    PresetManager *m_presetManager;
    std::unique_ptr<Kt5FirXmlExport> m_export;
    DeviceCommBox *m_console;
};
