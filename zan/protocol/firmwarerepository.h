#pragma once

#include "zan/device/firmwareversionnumber.h"
#include "zan/protocol/abstractbootloaderrepository.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QObject>
#include <QPair>

#include <functional>

class QFileInfo;

namespace Zan {

// Index of one folder of firmware and bootloader files named "<name>-<typeId>-<version>.sfwu"
// (bootloaders: "<name>-<typeId>bl-<version>.sfwu"), built once at construction: the newest
// firmware per device type id and every bootloader per type id and version.
class FirmwareRepository : public QObject, public AbstractBootloaderRepository
{
    Q_OBJECT

public:
    FirmwareRepository(const QString &folder, bool acceptFwu, QObject *parent = nullptr);

    void addToIndex(const QFileInfo &file);

    // All parts -1 when no firmware is indexed for the device.
    FirmwareVersionNumber versionNumber(const DeviceData &deviceData) const;
    QString filename(const DeviceData &deviceData) const;

    bool blUpdateRequired(const DeviceData &deviceData, const FirmwareVersionNumber &required,
                          const FirmwareVersionNumber &current) const override;
    QString blFilename(const DeviceData &deviceData, const FirmwareVersionNumber &required) const override;

private:
    // The indexed bootloader versions of the device with the first three parts of required,
    // most recently indexed first.
    QList<FirmwareVersionNumber> matchingBootloaders(const DeviceData &deviceData,
                                                     const FirmwareVersionNumber &required) const;

    QDir dir;
    bool acceptFwu;
    QHash<int, QString> fwFilenames;
    QHash<int, FirmwareVersionNumber> fwVersions;
    QMap<QPair<int, FirmwareVersionNumber>, QString> blFilenames;
    QMultiHash<int, FirmwareVersionNumber> blVersions;
    std::function<int(const DeviceData &)> deviceKey;
};

} // namespace Zan
