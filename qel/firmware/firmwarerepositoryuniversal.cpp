#include "qel/firmware/firmwarerepositoryuniversal.h"

#include "qel/devicetypeids.h"
#include "qel/firmware/fwcipher.h"
#include "qel/logging.h"
#include "zan/device/devicedata.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/protocol/firmwarefilerules.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace Qel {

namespace {

using Zan::FirmwareVersionNumber;

constexpr int MinNameParts = 4;
const QString BootloaderMark = QStringLiteral("bl");
const char NamingScheme[] = "\"<name>-<vendorId>-<firmwareId>-v<version>.sfwu\"";
// What SQLite writes at the start of every database file.
const QByteArray SqliteMagic("SQLite format 3\0", 16);

// Anchored at both ends, so "x-t3-v12.plib.bak" and the like are no libraries; the name in front
// may contain dashes.
const QRegularExpression &presetLibPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([\w-]+-t(\d+)-v(\d+)\.plib)")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// These vendors ship the firmware of vendor 1.
bool sharesVendorOnesFirmware(int vendorId)
{
    return (vendorId >= 5 && vendorId <= 8) || (vendorId >= 10 && vendorId <= 17) || (vendorId >= 19 && vendorId <= 27)
           || (vendorId >= 30 && vendorId <= 33);
}

int firmwareIdOffset(Zan::DeviceTypeId deviceTypeId)
{
    switch (deviceTypeId.value()) {
    case Dti::JovModule154.value():
    case Dti::KrelAmp.value():
        return 200;
    case Dti::Tqro273.value():
        return 100;
    default:
        return 1;
    }
}

std::optional<FirmwareVersionNumber> versionFromText(const QString &text)
{
    if (!text.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
        return std::nullopt;
    const FirmwareVersionNumber version(text.mid(1));
    if (Zan::hasNegativePart(version))
        return std::nullopt;
    return version;
}

bool startsWith(const QFileInfo &file, const QByteArray &magic)
{
    QFile f(file.absoluteFilePath());
    return f.open(QIODevice::ReadOnly) && f.read(magic.size()) == magic;
}

QFileInfoList regularFiles(const QDir &dir)
{
    // Name order: ties between equal versions are decided the same way on every platform.
    return dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

FirmwareRepositoryUniversal::FirmwareRepositoryUniversal(const QString &firmwareDir, const QString &presetLibDir,
                                                         QObject *parent)
    : QObject(parent), m_firmwareDir(firmwareDir), m_presetLibDir(presetLibDir)
{
    for (const QFileInfo &file : regularFiles(m_firmwareDir))
        addToIndex(file);
    for (const QFileInfo &file : regularFiles(m_presetLibDir))
        addToPresetLibIndex(file);
}

void FirmwareRepositoryUniversal::addToIndex(const QFileInfo &file)
{
    const QStringList parts = file.completeBaseName().split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.size() < MinNameParts || file.suffix().toLower() != QLatin1String("sfwu")) {
        qCWarning(lcFirmware).noquote() << "Firmware file" << file.fileName() << "misses at least one part of naming scheme"
                             << NamingScheme << ". Ignoring.";
        return;
    }
    const QString versionText = parts.at(parts.size() - 1).trimmed();
    const QString idText = parts.at(parts.size() - 2).trimmed();
    const QString vendorText = parts.at(parts.size() - 3).trimmed();
    const bool bootloader = vendorText == BootloaderMark;

    bool idOk = false;
    const int id = idText.toInt(&idOk, 10);
    bool vendorOk = false;
    const uint vendor = vendorText.toUInt(&vendorOk, 16);
    vendorOk = vendorOk && vendor >= 1 && vendor <= 254;
    const std::optional<FirmwareVersionNumber> version = versionFromText(versionText);
    if (!version || !idOk || !(bootloader || vendorOk)) {
        qCWarning(lcFirmware).noquote() << "Firmware file" << file.fileName() << "doesn't obey naming scheme" << NamingScheme
                             << ". Ignoring.";
        return;
    }
    if (!Zan::liesInsideFolder(m_firmwareDir, file)) {
        qCWarning(lcFirmware) << "Firmware file" << file.fileName() << "lies outside the firmware folder. Ignoring.";
        return;
    }

    if (bootloader) {
        qCDebug(Qel::lcFirmware) << "Indexing bootloader file" << file.fileName() << "(Version:" << version->toString()
                                 << ", typeId:" << id << ")";
        m_bootloaders[id].insert(*version, file.absoluteFilePath());
        return;
    }
    const FirmwareKey key(quint8(vendor), id);
    if (m_fwPaths.contains(key)) {
        qCWarning(lcFirmware) << "Found surplus firmware file for vendorId=" << vendorText << ", variantId=" << id
                   << "... using the one with highest version number";
        if (m_fwVersions.value(key) > *version)
            return;
    }
    qCDebug(Qel::lcFirmware) << "Indexing firmware file" << file.fileName() << "(Version:" << version->toString()
                             << ", vendorId:" << vendorText << ", variantId:" << id << ")";
    m_fwPaths.insert(key, file.absoluteFilePath());
    m_fwVersions.insert(key, *version);
}

void FirmwareRepositoryUniversal::addToPresetLibIndex(const QFileInfo &file)
{
    const QRegularExpressionMatch match = presetLibPattern().match(file.fileName());
    bool typeOk = false;
    bool versionOk = false;
    const uint type = match.hasMatch() ? match.captured(1).toUInt(&typeOk, 10) : 0;
    const int version = match.hasMatch() ? match.captured(2).toInt(&versionOk, 10) : 0;
    if (!typeOk || !versionOk || type > uint(std::numeric_limits<int>::max())) {
        qCWarning(lcFirmware) << "PresetLib file" << file.fileName() << "does not match pattern" << presetLibPattern().pattern()
                   << ". Ignoring.";
        return;
    }
    // Built-in libraries are scenario databases; a user's library archive must not pass as one.
    if (!Zan::liesInsideFolder(m_presetLibDir, file) || !startsWith(file, SqliteMagic)) {
        qCWarning(lcFirmware) << "PresetLib file" << file.fileName() << "is no preset library database. Ignoring.";
        return;
    }
    const auto indexed = m_presetLibs.constFind(int(type));
    if (indexed != m_presetLibs.constEnd() && indexed->second > version) {
        qCDebug(Qel::lcFirmware) << "PresetLib file" << file.fileName() << "is older than" << indexed->first
                                 << ". Ignoring.";
        return;
    }
    qCDebug(Qel::lcFirmware) << "Indexing PresetLIb file" << file.fileName() << "version =" << version;
    m_presetLibs.insert(int(type), qMakePair(file.absoluteFilePath(), version));
}

FirmwareRepositoryUniversal::FirmwareKey
FirmwareRepositoryUniversal::fwIdByDeviceData(const Zan::DeviceData &deviceData) const
{
    const int vendorId = deviceData.vendorId();
    const quint8 vendorKey = sharesVendorOnesFirmware(vendorId) ? 1 : quint8(vendorId);
    const Zan::DeviceTypeId typeId = Zan::DeviceConfigRepo::deviceTypeId(deviceData);
    return FirmwareKey(vendorKey, deviceData.firmwareVariant() + firmwareIdOffset(typeId));
}

FirmwareVersionNumber FirmwareRepositoryUniversal::versionNumber(const Zan::DeviceData &deviceData) const
{
    return m_fwVersions.value(fwIdByDeviceData(deviceData));
}

QString FirmwareRepositoryUniversal::filename(const Zan::DeviceData &deviceData) const
{
    return m_fwPaths.value(fwIdByDeviceData(deviceData));
}

std::optional<int> FirmwareRepositoryUniversal::versionNumberPresetLib(PresetLibraryType type) const
{
    const auto it = m_presetLibs.constFind(type);
    if (it == m_presetLibs.constEnd())
        return std::nullopt;
    return it->second;
}

QString FirmwareRepositoryUniversal::filenamePresetLib(PresetLibraryType type) const
{
    return m_presetLibs.value(type).first;
}

int FirmwareRepositoryUniversal::blDtiByDeviceData(const Zan::DeviceData &deviceData) const
{
    const Zan::DeviceTypeId typeId = Zan::DeviceConfigRepo::deviceTypeId(deviceData);
    if (Dti::isInJovModuleRange(typeId) && typeId != Dti::Kt5 && typeId != Dti::JovModule154)
        return Dti::GenericJovModule.value();
    if (typeId == Dti::KrelAmp || typeId == Dti::Tqro273)
        return Dti::Tqro273.value();
    return typeId.value();
}

std::optional<FirmwareVersionNumber>
FirmwareRepositoryUniversal::highestBootloaderOfLine(int blTypeId, const FirmwareVersionNumber &wanted) const
{
    const QMap<FirmwareVersionNumber, QString> versions = m_bootloaders.value(blTypeId);
    std::optional<FirmwareVersionNumber> highest;
    for (auto it = versions.keyBegin(); it != versions.keyEnd(); ++it) {
        if (Zan::sameVersionLine(*it, wanted))
            highest = *it; // ascending order: the last match is the highest build
    }
    return highest;
}

bool FirmwareRepositoryUniversal::blUpdateRequired(const Zan::DeviceData &deviceData,
                                                   const FirmwareVersionNumber &required,
                                                   const FirmwareVersionNumber &current) const
{
    if (!Zan::sameVersionLine(required, current))
        return true;
    const std::optional<FirmwareVersionNumber> highest = highestBootloaderOfLine(blDtiByDeviceData(deviceData), required);
    return highest && *highest > current;
}

QString FirmwareRepositoryUniversal::blFilename(const Zan::DeviceData &deviceData,
                                                const FirmwareVersionNumber &wanted) const
{
    const int blTypeId = blDtiByDeviceData(deviceData);
    const std::optional<FirmwareVersionNumber> highest = highestBootloaderOfLine(blTypeId, wanted);
    return highest ? m_bootloaders.value(blTypeId).value(*highest) : QString();
}

QByteArray FirmwareRepositoryUniversal::decrypt(const QByteArray &encryptedImage) const
{
    return decryptFirmwareImage(encryptedImage, FwEncryptionPw::value());
}

} // namespace Qel
