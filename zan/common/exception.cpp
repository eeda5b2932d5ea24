#include "zan/common/exception.h"

namespace Zan {

Exception::Exception(const QString &message)
    : m_message(message.toUtf8())
{
}

Exception::~Exception() = default;

const char *Exception::what() const noexcept
{
    return m_message.constData();
}

void Exception::raise() const
{
    throw Exception(*this);
}

Exception *Exception::clone() const
{
    return new Exception(*this);
}

namespace {
const QLatin1String ConfigurationFrame("ConfigurationError: Couldn't parse ");
}

ConfigurationError::ConfigurationError(const QString &location, const QString &detail)
    : Exception(QStringLiteral("%1\"%2\": %3").arg(ConfigurationFrame, location, detail))
{
}

QString messageForUser(const QString &message)
{
    return message.startsWith(ConfigurationFrame) ? message.mid(ConfigurationFrame.size()) : message;
}

ConfigFileNotFoundError::ConfigFileNotFoundError(const QString &fileName)
    : ConfigurationError(fileName, QStringLiteral("Failed to open config file"))
{
}

ConfigurationErrorJP::ConfigurationErrorJP(const QString &jsonPath, const QString &message)
    : ConfigurationError(jsonPath, message)
{
}

UnsupportedFormatVersion::UnsupportedFormatVersion(int found, int supported)
    : ConfigurationError(QStringLiteral("config"),
                         QStringLiteral("Found format_version %1, supported is <= %2").arg(found).arg(supported))
{
}

DbSelectFailed::DbSelectFailed(const QString &detail)
    : Exception(QStringLiteral("DB query failed: %1").arg(detail))
{
}

DbTransactionFailed::DbTransactionFailed(const QString &detail)
    : Exception(QStringLiteral("DB transaction failed: %1").arg(detail))
{
}

DuplicateInfoException::DuplicateInfoException(const QString &combinedId, const QString &presetId)
    : Exception(QStringLiteral("Duplicate xoverPrest encountered: %1 (%2)").arg(combinedId, presetId))
    , m_combinedId(combinedId)
    , m_presetId(presetId)
{
}

ExtensionReplaceFailed::ExtensionReplaceFailed(const QString &detail)
    : Exception(QStringLiteral("Failed to replace extension: %1.").arg(detail))
{
}

IllegalCusConValue::IllegalCusConValue(const QString &detail)
    : Exception(QStringLiteral("IllegalCusConValue: %1").arg(detail))
{
}

IllegalDeviceName::IllegalDeviceName(const QString &name)
    : Exception(QStringLiteral("Illegal device name \"%1\".").arg(name))
{
}

IllegalPresetName::IllegalPresetName(const QString &name, const QString &reason)
    : Exception(QStringLiteral("Illegal preset name \"%1\": %2").arg(name, reason))
{
}

NameNotFound::NameNotFound(const QString &name)
    : Exception(QStringLiteral("Name not found \"%1\".").arg(name))
{
}

PresetDescriptionError::PresetDescriptionError(const QString &where, const QString &detail)
    : Exception(QStringLiteral("PresetDescriptionError in %1: %2").arg(where, detail))
{
}

PresetIncompatible::PresetIncompatible(const QString &preset, const QString &device, const QString &reason)
    : Exception(QStringLiteral("Preset \"%1\" is not compatible to Device \"%2\": %3").arg(preset, device, reason))
{
}

PresetListParseFailed::PresetListParseFailed(const QString &detail)
    : Exception(QStringLiteral("Failed to parse preset list: %1").arg(detail))
{
}

PresetLoadFailed::PresetLoadFailed(const QString &fileName)
    : Exception(QStringLiteral("Failed to load preset \"%1\".").arg(fileName))
{
}

PresetSaveFailed::PresetSaveFailed(const QString &fileName, const QString &reason)
    : Exception(reason.isEmpty() ? QStringLiteral("Failed to save preset \"%1\".").arg(fileName)
                                 : QStringLiteral("Failed to save preset \"%1\": %2.").arg(fileName, reason))
{
}

PresetUnprocessingError::PresetUnprocessingError(const QString &preset, const QString &detail)
    : Exception(QStringLiteral("Error unprocessing \"%1\" preset parts: %2").arg(preset, detail))
{
}

SchedulePresetIdxFailed::SchedulePresetIdxFailed(const QString &who)
    : Exception(QStringLiteral("%1 failed to find free PresetIndex").arg(who))
{
}

SplitOffParseFailed::SplitOffParseFailed(qint64 needed, qint64 remaining)
    : Exception(QStringLiteral("Failed parsing binary data: Tried reading %1 bytes, but only %2 bytes left")
                    .arg(needed)
                    .arg(remaining))
{
}

TreeItemAddressError::TreeItemAddressError(const QString &address, const QString &reason)
    : Exception(QStringLiteral("Address \"%1\" invalid: %2").arg(address, reason))
{
}

ChildNotFoundError::ChildNotFoundError(const QString &item, const QString &childTag)
    : TreeItemError(QStringLiteral("ChildNotFoundError: %1 has not enough children named %2").arg(item, childTag))
{
}

FailedChildCreationError::FailedChildCreationError(const QString &item, const QString &child, const QString &reason)
    : TreeItemError(QStringLiteral("FailedChildCreationError: %1 could not create %2: %3").arg(item, child, reason))
{
}

IllegalChildArraySizeError::IllegalChildArraySizeError(int size, const QString &itemTag, const QString &childTag,
                                                       int min, int max)
    : TreeItemError(QStringLiteral("Size %1 forbidden %2 > %3, allowed range is %4..%5")
                        .arg(size)
                        .arg(itemTag, childTag)
                        .arg(min)
                        .arg(max))
{
}

IllegalItemData::IllegalItemData(const QString &value, const QString &typeName, const QString &tag)
    : TreeItemError(QStringLiteral("Illegal data %1 (%2) for item of tag %3.").arg(value, typeName, tag))
{
}

IllegalItemData::IllegalItemData(const QString &reason)
    : TreeItemError(reason)
{
}

TreeItemDataOutOfRange::TreeItemDataOutOfRange(const QString &value, const QString &tag)
    : TreeItemError(QStringLiteral("Illegal value %1 on item of tag %2").arg(value, tag))
{
}

} // namespace Zan
