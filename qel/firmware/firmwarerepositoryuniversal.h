#pragma once

#include "zan/device/firmwareversionnumber.h"
#include "zan/protocol/abstractbootloaderrepository.h"

#include <QDir>
#include <QMap>
#include <QObject>
#include <QPair>

#include <optional>

class QFileInfo;

namespace Qel {

// The kind of a preset-library file; kind 0 is the one the single-device update uses.
using PresetLibraryType = int;

// The catalogue of firmware images, bootloader images and preset-library files the program can
// install, indexed once at construction:
//   firmware   <name>-<vendorId>-<firmwareId>-v<version>.sfwu (vendor hexadecimal 1..254, "0x" allowed)
//   bootloader <name>-bl-<bootloader type id>-v<version>.sfwu
//   library    <name>-t<type>-v<version>.plib, an SQLite scenario file
// Per firmware key and per library type the highest version is kept; per bootloader type every
// version. Queries are cheap lookups and never touch the file system.
class FirmwareRepositoryUniversal : public QObject, public Zan::AbstractBootloaderRepository
{
    Q_OBJECT

public:
    // (vendor key, firmware id), ordered by vendor key, then firmware id.
    using FirmwareKey = QPair<quint8, int>;

    FirmwareRepositoryUniversal(const QString &firmwareDir, const QString &presetLibDir, QObject *parent = nullptr);

    // All parts -1 when no image is indexed for the device.
    Zan::FirmwareVersionNumber versionNumber(const Zan::DeviceData &deviceData) const;
    FirmwareKey fwIdByDeviceData(const Zan::DeviceData &deviceData) const;
    QString filename(const Zan::DeviceData &deviceData) const;
    std::optional<int> versionNumberPresetLib(PresetLibraryType type) const;
    QString filenamePresetLib(PresetLibraryType type) const;
    int blDtiByDeviceData(const Zan::DeviceData &deviceData) const;

    // True when the required bootloader belongs to another major.minor.patch line than the
    // current one, or the repository holds a newer build of the required line.
    bool blUpdateRequired(const Zan::DeviceData &deviceData, const Zan::FirmwareVersionNumber &required,
                          const Zan::FirmwareVersionNumber &current) const override;
    // The highest build of the wanted version's line; empty when the line has no image.
    QString blFilename(const Zan::DeviceData &deviceData, const Zan::FirmwareVersionNumber &wanted) const override;
    // The plain image of an encrypted one under the firmware key setting; empty when it does not
    // check out.
    QByteArray decrypt(const QByteArray &encryptedImage) const override;

    // No firmware image indexed (bootloaders and libraries do not count).
    bool empty() const { return m_fwPaths.isEmpty(); }

private:
    void addToIndex(const QFileInfo &file);
    void addToPresetLibIndex(const QFileInfo &file);
    // The highest indexed bootloader version of the line of wanted.
    std::optional<Zan::FirmwareVersionNumber> highestBootloaderOfLine(int blTypeId,
                                                                      const Zan::FirmwareVersionNumber &wanted) const;

    QDir m_firmwareDir;
    QDir m_presetLibDir;
    QMap<FirmwareKey, QString> m_fwPaths;
    QMap<FirmwareKey, Zan::FirmwareVersionNumber> m_fwVersions;
    // Bootloader type id -> version -> absolute path.
    QMap<int, QMap<Zan::FirmwareVersionNumber, QString>> m_bootloaders;
    QMap<PresetLibraryType, QPair<QString, int>> m_presetLibs;
};

} // namespace Qel
