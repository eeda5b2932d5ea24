#pragma once

#include "app/designer/pages/abstractconfigurationwidget.h"

class LimiterEditor;

namespace Zan {
class AmplifierCharacteristic;
}

// The "Limiter" page: one limiter panel per real output, told about device type changes; its copy
// button copies every output's load impedance, limiter type and limiter items.
class LimiterConfigurationWidget : public AbstractConfigurationWidget
{
    Q_OBJECT

public:
    explicit LimiterConfigurationWidget(PresetManager *manager, QWidget *parent = nullptr);

    QString title() const override;
    LimiterEditor *limiterEditor(int output) const { return m_limiterEditors.value(output); }

protected:
    QString copyActionText() const override;
    void fillOutputGroupWidget(QWidget *container, int output) override;
    void reloadOutput(int output) override;
    void copyToPreset(Zan::DPreset *target) override;
    bool showsRealOutputsOnly() const override { return true; }

private:
    void onDeviceTypeChanged();

    const Zan::AmplifierCharacteristic *m_amplifierCharacteristic;
    QList<LimiterEditor *> m_limiterEditors;
};
