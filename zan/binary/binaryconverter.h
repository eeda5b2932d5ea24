#pragma once

#include "zan/common/presettypeid.h"
#include "zan/cuscon/cusconctltype.h"
#include "zan/preset/presetbinaryfilemapperinterface.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

namespace Zan {

class AbstractPresetPreprocessor;
class CusConEqValue;
class DPreset;
class DeviceConfigRepo;
class DeviceData;
struct CusConValue;
struct CusConValues;
struct tCusConCtlValueHeader;

// The one way between presets and device images: picks the family mapper by preset type id through
// the repository (which must outlive the converter) and splits or merges presets that a device stores
// as several images. Also codes custom-controller values in their device form (CusConValueCoding over
// the same repository). Keeps no state between conversions.
class BinaryConverter : public QObject
{
    Q_OBJECT

public:
    explicit BinaryConverter(const DeviceConfigRepo *repository, QObject *parent = nullptr);
    ~BinaryConverter() override;

    QByteArray convertPresetToBinary(const DPreset *preset) const;
    // check: whether a stale partial CRC refuses the image (ImageCheck::Strict) or is only logged.
    std::unique_ptr<DPreset> buildPresetFromBinary(const QByteArray &image, ImageCheck check = ImageCheck::Lenient) const;
    QByteArray patchRawPresetName(const QByteArray &image, const QString &name) const;

    // One image per part the preprocessor cuts the preset into (the preset itself when it cuts none).
    QVector<QByteArray> preprocAndConvertPresetToBinary(const DPreset *preset,
                                                        const AbstractPresetPreprocessor *preprocessor,
                                                        const DeviceData &deviceData) const;
    std::unique_ptr<DPreset> buildAndMergePresetFromBinaries(const QVector<QByteArray> &images,
                                                             const AbstractPresetPreprocessor *preprocessor,
                                                             const DeviceData &deviceData) const;

    // Custom-controller values; see CusConValueCoding for the forms and the failure behaviour.
    QByteArray convertCusConValuesToBinary(const QVector<CusConValue> &values) const;
    QByteArray convertCusConValuesToBinaryPlusHeader(const CusConValues &values) const;
    QByteArray convertSingleValueToBinary(const CusConValue &value) const;
    QByteArray convertCusConEqValueToBinary(const CusConEqValue &eq) const;
    std::optional<QVector<CusConValue>> buildCusConValuesFromBinary(const QByteArray &bytes) const;
    std::optional<CusConValues> buildCusConValuesFromBinaryPlusHeader(const QByteArray &bytes) const;
    std::optional<QVariant> trySplitOffSingleCusConValue(QByteArray &bytes, CusConCtlType type,
                                                         PresetTypeId presetTypeId);
    std::optional<QVariant> checkHeaderAndReadEqParametric(const tCusConCtlValueHeader &header,
                                                           QByteArray &remaining) const;
    std::optional<QVariant> readEqParametric(QByteArray &remaining, int nBands) const;
    CusConEqValue splitOffCusConEqValue(QByteArray &remaining, int nBands) const;

private:
    const DeviceConfigRepo *m_repository;
};

} // namespace Zan
