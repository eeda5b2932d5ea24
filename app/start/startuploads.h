#pragma once

#include "app/start/startparts.h"

#include <QObject>

#include <functional>
#include <memory>

class ManagerDeviceEntry;

namespace Qel {
class DsdDddFacade;
class XoverPresetMimeData;
} // namespace Qel

// Definition files and uploads: opening a device definition file with its checks, uploading it, the
// designer's project or dropped crossover presets to a device, a demo device made from a file, the
// preset library on many devices, and browsing the crossover presets of a file or of the built-in
// library. Boxes stand over the window; the device table's model asks for the uploads.
class StartUploads : public QObject
{
    Q_OBJECT

public:
    // Asks for a file to open (parent, caption, folder, filter), the empty text when cancelled.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    explicit StartUploads(const StartParts &parts, QObject *parent = nullptr);

    // Tests replace it.
    FileChooser chooseFileToOpen;

    std::unique_ptr<const Qel::DbManager> openDddInternal(const QString &file);
    std::unique_ptr<Qel::DsdDddFacade> openDsdOrDddInternal(const QString &file);
    void uploadDdd(const ManagerDeviceEntry *entry);
    void uploadDeveloperProject(const ManagerDeviceEntry *entry);
    void uploadSelection(const ManagerDeviceEntry *entry, const Qel::XoverPresetMimeData *data);
    void browseDddFromFile();
    void browseDddLib();
    void updatePresetLib(const ManagerDeviceEntry *entry);
    void uploadReadOnlyPresetLib(const ManagerDeviceEntry *entry);
    void createDemoDeviceFromDdd();
    void batchPresetLibUpdate();

private:
    StartParts m_parts;
};
