#pragma once

#include "zan/device/vendorid.h"
#include "zan/preset/deviceconfigrepo.h"

#include <QDir>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace Zan {
class BinaryConverter;
class DeviceData;
class FirmwareVersionNumber;
class ModelConfigRepo;
class PresetDescription;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

// The program's device configuration repository: the built-in preset descriptions by preset type,
// the binary mappers and preprocessors, and what each device type and firmware supports. Built once
// at start-up; read-only afterwards.
class DCRUniversal : public Zan::DeviceConfigRepo
{
    Q_OBJECT

public:
    // File names relative to the folder given to the constructor, in reading order.
    struct FaxFnams
    {
        QString base = QStringLiteral("system_base.fax");
        QString dsp = QStringLiteral("dsp.fax");
        QString dsp1 = QStringLiteral("dsp1.fax");
        QString dsp2 = QStringLiteral("dsp2.fax");
        QString dspUser = QStringLiteral("dsp_user.fax");
        QString virtualMatrix = QStringLiteral("virtual_matrix.fax");
        QString vyk = QStringLiteral("vyk.fax");
        QString tqro = QStringLiteral("tqro.fax");
        QString dspAmpXover = QStringLiteral("dsp_amp_xover.fax");
        QString dspAmpGlobal = QStringLiteral("dsp_amp_global.fax");
        QString modelConfig = QStringLiteral("model_config.json"); // may be empty
    };

    // Throws the description and model configuration readers' errors.
    DCRUniversal(const QDir &dir, const FaxFnams &names, QObject *parent = nullptr);
    ~DCRUniversal() override;

    const Zan::PresetDescription *configByPresetTypeId(Zan::PresetTypeId presetTypeId) const override;
    std::unique_ptr<Zan::PresetBinaryFileMapperInterface>
    buildBinaryMapperForPresetTypeId(Zan::PresetTypeId presetTypeId) const override;
    const Zan::AbstractPresetPreprocessor *presetPreprocessor(Zan::DeviceTypeId deviceTypeId) const override;

    const Zan::PresetDescription *defaultDescriptionByDeviceId(Zan::DeviceTypeId dti) const;
    const Zan::PresetDescription *kepDescriptionByDeviceId(Zan::DeviceTypeId dti) const;
    // Preset XML of an empty preset of the type; throws Zan::Exception for an unknown type.
    QByteArray createEmptyXmlPreset(Zan::PresetTypeId presetTypeId) const;
    // Display name of a device type; empty for an unknown type.
    QString deviceNameByTypeId(Zan::DeviceTypeId dti) const;
    // Whether presets of one device type fit the other: both have the same developer preset type.
    bool isConversionPossible(Zan::DeviceTypeId a, Zan::DeviceTypeId b) const;
    Zan::BinaryConverter *binaryConverter() const { return m_converter; }
    const Zan::ModelConfigRepo *modelConfigRepo() const { return m_modelConfig.get(); }

    // By device type id.
    static Zan::PresetTypeId developerPresetIdByDeviceId(Zan::DeviceTypeId dti);
    static Zan::PresetTypeId kepPresetIdByDeviceId(Zan::DeviceTypeId dti);
    static int presetStructureForDti(Zan::DeviceTypeId dti);
    static bool hasHwVersions(Zan::DeviceTypeId dti);
    static bool isJovHardware(Zan::DeviceTypeId dti);
    static bool usesJovHardwareFeatures(Zan::DeviceTypeId dti);
    static int inputFirSize(Zan::DeviceTypeId dti);
    static double latencyShiftFirstComponent(Zan::DeviceTypeId dti);
    static QRegularExpression deviceNameRegExpForDti(Zan::DeviceTypeId dti);
    static QRegularExpression presetNameRegExpForDti(Zan::DeviceTypeId dti);

    // By a device's record.
    static bool usesLongSerial(const Zan::DeviceData &device);
    static bool isReadingUserPresetsBroken(const Zan::DeviceData &device);
    static bool hasEditableLimiters(const Zan::DeviceData &device);
    static bool hasV2FWU(const Zan::DeviceData &device);
    static bool hasLiveModeStereoLinkCmd(const Zan::DeviceData &device);
    static bool supportsIdentifyCmd(const Zan::DeviceData &device);
    static bool supportsEraseCusConCmd(const Zan::DeviceData &device);
    static bool supportsResetLiveDataCmd(const Zan::DeviceData &device);
    static bool hasFWVariantIdentification(const Zan::DeviceData &device);
    static bool hasSaneDeviceDataNotification(const Zan::DeviceData &device);
    static bool hasPresetListBasePreset(const Zan::DeviceData &device);
    static bool hasCusConSupport(const Zan::DeviceData &device);
    static bool hasPresetReorderSupport(const Zan::DeviceData &device);
    static bool hasReadOnlyPresetLib(const Zan::DeviceData &device);
    static bool hasHardcodedKepSupport(const Zan::DeviceSpecMini &spec);
    static int inputSelectMechanism(const Zan::DeviceData &device);
    static int presetStructure(const Zan::DeviceData &device);
    static std::optional<int> presetLibraryType(const Zan::DeviceData &device);
    static QRegularExpression presetNameRegExpForDevice(const Zan::DeviceData &device);

private:
    std::unique_ptr<Zan::ModelConfigRepo> m_modelConfig;
    std::array<std::unique_ptr<Zan::PresetDescription>, 9> m_descriptions; // family files 1 to 9
    // Index 0 for devices storing one image per preset, index 1 for devices split into components.
    std::pair<std::unique_ptr<Zan::AbstractPresetPreprocessor>, std::unique_ptr<Zan::AbstractPresetPreprocessor>>
        m_preprocessors;
    Zan::BinaryConverter *m_converter = nullptr;
};

} // namespace Qel
