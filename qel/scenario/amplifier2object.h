#pragma once

#include "qel/scenario/amplifiergenericobject.h"

#include <memory>

class QTimer;

namespace Qel {

class DCRUniversal;
class GlobalPresetContext;

// A DSP amplifier of the generation with logical channels. Its stored preset is complete in itself,
// and each output names the input that feeds it.
class Amplifier2Object : public AmplifierGenericObject
{
    Q_OBJECT

public:
    // Throws ScenarioDataInconsistency for a stored preset that cannot be read or does not suit
    // the device type.
    Amplifier2Object(DevicesModel *model, const QSqlRecord &record);
    ~Amplifier2Object() override;

    QStringList availableOutputs() const override;
    QStringList availableInputs() const override;
    QIcon icon() const override;
    bool isCloneable() const override;
    Zan::DPreset *preset() const override;
    // "Missing speaker definition" when a played channel refers to a speaker preset that no file of
    // the devices model's speaker library holds.
    QString verifyPreset(const Zan::DPreset *preset) const override;
    QVector<Source> srcInputsForOutPort(const QString &outPortId) const override;
    const Zan::DPreset *itypePreset() const override;
    // A warning while the row stores no preset: the device plays the preset of a newly added one.
    Warnings warnings() const override;

    // The preset a newly added amplifier of this generation starts from; the caller owns it. Null
    // without a repository.
    static Zan::DPreset *newAmplifierPreset(const DCRUniversal *repository);

    // Hands the context the device's current identity again.
    void updateContextSpec();
    void syncPresetToDb();

protected:
    // Operations of the persistent-object base.
    void prepareForSaving() override;
    QStringList fieldsAffectedBy(const QString &key) const override;

private:
    void initPreset();
    bool hasStoredPreset() const;

    Zan::DPreset *m_preset = nullptr;
    QTimer *m_writeBackTimer = nullptr;
    std::shared_ptr<GlobalPresetContext> m_context;
};

} // namespace Qel
