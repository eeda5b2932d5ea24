#include "zan/binary/binaryconverter.h"

#include "zan/binary/cusconvaluecoding.h"
#include "zan/binary/genericbinaryfile.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/preset/abstractpresetpreprocessor.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"

#include <vector>

namespace Zan {

namespace {

PresetTypeId presetTypeIdOfImage(const QByteArray &image)
{
    return GenericBinaryFile(image).fileBlock().presetTypeId();
}

// Releases the parts on return, also when a conversion throws.
struct DeferredRelease
{
    QList<DPreset *> parts;
    ~DeferredRelease()
    {
        for (DPreset *part : parts)
            part->deleteLater();
    }
};

} // namespace

BinaryConverter::BinaryConverter(const DeviceConfigRepo *repository, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
{
}

BinaryConverter::~BinaryConverter() = default;

QByteArray BinaryConverter::convertPresetToBinary(const DPreset *preset) const
{
    const PresetTypeId id = preset->presetTypeId();
    const auto mapper = m_repository->buildBinaryMapperForPresetTypeId(id);
    if (!mapper)
        throw TreeExportFailure(QStringLiteral("Unsupported PTI for binary export: %1").arg(id));
    return mapper->presetToBinary(preset);
}

std::unique_ptr<DPreset> BinaryConverter::buildPresetFromBinary(const QByteArray &image, ImageCheck check) const
{
    const PresetTypeId id = presetTypeIdOfImage(image);
    const auto mapper = m_repository->buildBinaryMapperForPresetTypeId(id);
    if (!mapper)
        throw TreeImportFailure(QStringLiteral("Preset has unsupported type id: %1").arg(id));
    return mapper->binaryToPreset(image, check);
}

QByteArray BinaryConverter::patchRawPresetName(const QByteArray &image, const QString &name) const
{
    const PresetTypeId id = presetTypeIdOfImage(image);
    const auto mapper = m_repository->buildBinaryMapperForPresetTypeId(id);
    if (!mapper)
        throw TreeImportFailure(QStringLiteral("Patch name failed: PTI %1 unsupported").arg(id));
    return mapper->patchPresetName(image, name);
}

QVector<QByteArray> BinaryConverter::preprocAndConvertPresetToBinary(const DPreset *preset,
                                                                     const AbstractPresetPreprocessor *preprocessor,
                                                                     const DeviceData &deviceData) const
{
    DeferredRelease release{preprocessor->process(preset, deviceData)};
    if (release.parts.isEmpty())
        return {convertPresetToBinary(preset)};
    QVector<QByteArray> images;
    images.reserve(release.parts.size());
    for (const DPreset *part : qAsConst(release.parts))
        images.append(convertPresetToBinary(part));
    return images;
}

std::unique_ptr<DPreset> BinaryConverter::buildAndMergePresetFromBinaries(const QVector<QByteArray> &images,
                                                                          const AbstractPresetPreprocessor *preprocessor,
                                                                          const DeviceData &deviceData) const
{
    std::vector<std::unique_ptr<DPreset>> built;
    QList<DPreset *> parts;
    for (const QByteArray &image : images) {
        built.push_back(buildPresetFromBinary(image));
        parts.append(built.back().get());
    }
    DPreset *merged = preprocessor->unprocess(parts, deviceData);
    for (std::unique_ptr<DPreset> &own : built) {
        if (own.get() == merged)
            return std::move(own);
    }
    return std::unique_ptr<DPreset>(merged);
}

QByteArray BinaryConverter::convertCusConValuesToBinary(const QVector<CusConValue> &values) const
{
    return CusConValueCoding(m_repository).convertCusConValuesToBinary(values);
}

QByteArray BinaryConverter::convertCusConValuesToBinaryPlusHeader(const CusConValues &values) const
{
    return CusConValueCoding(m_repository).convertCusConValuesToBinaryPlusHeader(values);
}

QByteArray BinaryConverter::convertSingleValueToBinary(const CusConValue &value) const
{
    return CusConValueCoding(m_repository).convertSingleValueToBinary(value);
}

QByteArray BinaryConverter::convertCusConEqValueToBinary(const CusConEqValue &eq) const
{
    return CusConValueCoding(m_repository).convertCusConEqValueToBinary(eq);
}

std::optional<QVector<CusConValue>> BinaryConverter::buildCusConValuesFromBinary(const QByteArray &bytes) const
{
    return CusConValueCoding(m_repository).buildCusConValuesFromBinary(bytes);
}

std::optional<CusConValues> BinaryConverter::buildCusConValuesFromBinaryPlusHeader(const QByteArray &bytes) const
{
    return CusConValueCoding(m_repository).buildCusConValuesFromBinaryPlusHeader(bytes);
}

std::optional<QVariant> BinaryConverter::trySplitOffSingleCusConValue(QByteArray &bytes, CusConCtlType type,
                                                                      PresetTypeId presetTypeId)
{
    return CusConValueCoding(m_repository).trySplitOffSingleCusConValue(bytes, type, presetTypeId);
}

std::optional<QVariant> BinaryConverter::checkHeaderAndReadEqParametric(const tCusConCtlValueHeader &header,
                                                                        QByteArray &remaining) const
{
    return CusConValueCoding(m_repository).checkHeaderAndReadEqParametric(header, remaining);
}

std::optional<QVariant> BinaryConverter::readEqParametric(QByteArray &remaining, int nBands) const
{
    return CusConValueCoding(m_repository).readEqParametric(remaining, nBands);
}

CusConEqValue BinaryConverter::splitOffCusConEqValue(QByteArray &remaining, int nBands) const
{
    return CusConValueCoding(m_repository).splitOffCusConEqValue(remaining, nBands);
}

} // namespace Zan
