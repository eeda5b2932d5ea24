#pragma once

#include "zan/preset/presettypeid.h"

#include <QByteArray>
#include <QObject>
#include <QVector>

#include <memory>

namespace Zan {

class AbstractPresetPreprocessor;
class DPreset;
class DeviceConfigRepo;
class DeviceData;

// The one way between presets and device images: picks the family mapper by preset type id through
// the repository (which must outlive the converter) and splits or merges presets that a device stores
// as several images. Keeps no state between conversions.
class BinaryConverter : public QObject
{
    Q_OBJECT

public:
    explicit BinaryConverter(const DeviceConfigRepo *repository, QObject *parent = nullptr);
    ~BinaryConverter() override;

    QByteArray convertPresetToBinary(const DPreset *preset) const;
    std::unique_ptr<DPreset> buildPresetFromBinary(const QByteArray &image) const;
    QByteArray patchRawPresetName(const QByteArray &image, const QString &name) const;

    // One image per part the preprocessor cuts the preset into (the preset itself when it cuts none).
    QVector<QByteArray> preprocAndConvertPresetToBinary(const DPreset *preset,
                                                        const AbstractPresetPreprocessor *preprocessor,
                                                        const DeviceData &deviceData) const;
    std::unique_ptr<DPreset> buildAndMergePresetFromBinaries(const QVector<QByteArray> &images,
                                                             const AbstractPresetPreprocessor *preprocessor,
                                                             const DeviceData &deviceData) const;

private:
    const DeviceConfigRepo *m_repository;
};

} // namespace Zan
