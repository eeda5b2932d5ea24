#include "zan/protocol/firmwarerepository.h"

#include "zan/common/logging.h"
#include "zan/device/devicedata.h"
#include "zan/protocol/firmwarefilerules.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace Zan {

namespace {

constexpr int MinNamePieces = 3;
const QString BootloaderMark = QStringLiteral("bl");

} // namespace

FirmwareRepository::FirmwareRepository(const QString &folder, bool acceptFwu, QObject *parent)
    : QObject(parent), dir(folder), acceptFwu(acceptFwu), deviceKey([](const DeviceData &d) { return int(d.typeId().value()); })
{
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files)
        addToIndex(file);
}

void FirmwareRepository::addToIndex(const QFileInfo &file)
{
    const QStringList pieces = file.completeBaseName().split(QLatin1Char('-'), Qt::KeepEmptyParts);
    const QString suffix = file.suffix();
    const bool suffixAccepted = suffix == QLatin1String("sfwu") || (acceptFwu && suffix == QLatin1String("fwu"));
    if (pieces.size() < MinNamePieces || !suffixAccepted) {
        qCCritical(Zan::lcProtocol) << "Firmware file" << file.fileName()
                    << "misses at least one part of naming scheme \"<name>-<typeId>-<version>.sfwu\". Ignoring.";
        return;
    }
    const QString versionText = pieces.at(pieces.size() - 1).trimmed();
    QString typeText = pieces.at(pieces.size() - 2).trimmed();
    const bool bootloader = typeText.endsWith(BootloaderMark);
    if (bootloader)
        typeText.chop(BootloaderMark.size());

    bool typeOk = false;
    const int typeId = typeText.toInt(&typeOk, 10);
    const FirmwareVersionNumber version(versionText);
    if (!typeOk || hasNegativePart(version)) {
        qCCritical(Zan::lcProtocol) << "Firmware file" << file.fileName()
                    << "doesn't obey naming scheme \"<name>-<typeId>-<version>.sfwu\". Ignoring.";
        return;
    }
    if (!liesInsideFolder(dir, file)) {
        qCCritical(Zan::lcProtocol) << "Firmware file" << file.fileName() << "lies outside the firmware folder. Ignoring.";
        return;
    }

    if (bootloader) {
        qCDebug(Zan::lcProtocol) << "Indexing bootloader file" << file.fileName() << "(Version:" << version.toString()
                                 << ", typeId:" << typeId << ")";
        blFilenames.insert(qMakePair(typeId, version), file.absoluteFilePath());
        blVersions.insert(typeId, version);
        return;
    }
    if (fwFilenames.contains(typeId)) {
        qCWarning(Zan::lcProtocol) << "Found surplus firmware file for typeId" << typeId
                   << "... using the one with highest version number";
        if (fwVersions.value(typeId) > version)
            return;
    }
    qCDebug(Zan::lcProtocol) << "Indexing firmware file" << file.fileName() << "(Version:" << version.toString()
                             << ", typeId:" << typeId << ")";
    fwFilenames.insert(typeId, file.absoluteFilePath());
    fwVersions.insert(typeId, version);
}

FirmwareVersionNumber FirmwareRepository::versionNumber(const DeviceData &deviceData) const
{
    return fwVersions.value(deviceKey(deviceData));
}

QString FirmwareRepository::filename(const DeviceData &deviceData) const
{
    return fwFilenames.value(deviceKey(deviceData));
}

QList<FirmwareVersionNumber> FirmwareRepository::matchingBootloaders(const DeviceData &deviceData,
                                                                     const FirmwareVersionNumber &required) const
{
    QList<FirmwareVersionNumber> matches;
    for (const FirmwareVersionNumber &v : blVersions.values(deviceKey(deviceData))) {
        if (sameVersionLine(v, required))
            matches.append(v);
    }
    return matches;
}

// Only an upgrade to a file that exists: a device whose bootloader is newer than every matching
// file, or for which no file exists, is not sent to an upload that cannot happen or would
// downgrade it.
bool FirmwareRepository::blUpdateRequired(const DeviceData &deviceData, const FirmwareVersionNumber &required,
                                          const FirmwareVersionNumber &current) const
{
    const QList<FirmwareVersionNumber> matches = matchingBootloaders(deviceData, required);
    return std::any_of(matches.cbegin(), matches.cend(),
                       [&current](const FirmwareVersionNumber &v) { return v > current; });
}

QString FirmwareRepository::blFilename(const DeviceData &deviceData, const FirmwareVersionNumber &required) const
{
    const QList<FirmwareVersionNumber> matches = matchingBootloaders(deviceData, required);
    if (matches.isEmpty())
        return QString();
    return blFilenames.value(qMakePair(deviceKey(deviceData), matches.first()));
}

} // namespace Zan
