#pragma once

#include "qel/scenario/amplifiergenericobject.h"
#include "zan/device/presetinfolist.h"

#include <memory>

class QTimer;

namespace Zan {
class AmplifierCharacteristic;
}

namespace Qel {

class DbManager;
class UserPresetContext;

// A first-generation DSP amplifier. Its stored preset is a user preset: a patch over a base preset
// that the DSP definition of the amplifier model holds at the position the user preset names.
class AmplifierObject : public AmplifierGenericObject
{
    Q_OBJECT

public:
    // The kinds of output port the class serves.
    static const QStringList OutPortTypes;

    // Throws ScenarioDataInconsistency for a stored preset that cannot be read or does not suit
    // the device type.
    AmplifierObject(DevicesModel *model, const QSqlRecord &record);
    ~AmplifierObject() override;

    QStringList availableOutputs() const override;
    QStringList availableInputs() const override;
    QIcon icon() const override;
    bool isCloneable() const override;
    Zan::DPreset *preset() const override;
    QVector<Source> srcInputsForOutPort(const QString &outPortId) const override;
    const Zan::DPreset *itypePreset() const override;

    // The DSP definition of the amplifier model in the scenario's library; null when not installed.
    DbManager *dspDefinition() const;
    const Zan::DPreset *basePreset() const;
    Zan::PresetInfoList::Index activeBasePresetIndex() const;
    // Nothing when the index is the current one.
    void setActiveBasePreset(const Zan::PresetInfoList::Index &index);
    // The user preset is adapted on a copy, which replaces it only when every step succeeded.
    void setActiveBasePresetInternal(const Zan::PresetInfoList::Index &index);
    // A new base preset for the position of the index; null (logged) without definition or such a
    // position.
    std::unique_ptr<Zan::DPreset> makeBaseForIndex(const Zan::PresetInfoList::Index &index) const;
    void updateContextBasePreset();
    // The base preset with the user preset's patch applied; null without base or when patching fails.
    std::unique_ptr<Zan::DPreset> buildPatchedPreset() const;
    bool validatePresetCompat() const;
    void syncPresetToDb();
    // The position of the type among the model's physical inputs; -1 when it has none such, 0
    // (with a warning) without definition.
    int inputPosByHwInput(Zan::Inputtype type) const;

protected:
    // Operations of the persistent-object base.
    void prepareForSaving() override;
    QVariant getCalculated(const QString &name) const override;

private:
    void initPreset();
    // The amplifier data of the definition; null, with a warning, without one.
    const Zan::AmplifierCharacteristic *characteristic(const DbManager *definition) const;

    Zan::DPreset *m_preset = nullptr;
    QTimer *m_writeBackTimer = nullptr;
    std::shared_ptr<UserPresetContext> m_context;
};

} // namespace Qel
