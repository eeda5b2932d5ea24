#pragma once

// The input side of a logical-channel amplifier: which inputs feed each channel (the input mix) and the
// input sensitivities. Works on a private copy of the provider's preset; "Save" merges the edited values
// into the live preset and pushes it, "Cancel" or a new live preset leaves it as it was.

#include <QDialog>
#include <QSize>

#include <memory>

class QTabWidget;

namespace Qel {
class PresetProvider;
}
namespace Zan {
class DPreset;
}
namespace ZanGui {
class ExtendedBusyAnimation;
class UiPresetConnector;
} // namespace ZanGui

namespace KrelCon {

class GainSensitivityWidget;
class InputMixWidget;

// Unscaled.
constexpr QSize InputSettingSize(650, 400);

class InputSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    InputSettingsDialog(std::unique_ptr<Qel::PresetProvider> provider, QWidget *parent = nullptr);
    ~InputSettingsDialog() override;

    void accept() override;

    InputMixWidget *inputMix() const { return m_inputMix; }
    GainSensitivityWidget *gains() const { return m_gains; }
    ZanGui::ExtendedBusyAnimation *busyOverlay() const { return m_busy; }
    const Zan::DPreset *workingPreset() const { return m_working.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void init();
    void setBusy(bool busy);
    void reportSyncFailure();

    std::unique_ptr<Qel::PresetProvider> m_provider;
    QTabWidget *m_tabs;
    InputMixWidget *m_inputMix;
    GainSensitivityWidget *m_gains;
    ZanGui::ExtendedBusyAnimation *m_busy;
    std::unique_ptr<Zan::DPreset> m_working;
    ZanGui::UiPresetConnector *m_connector = nullptr;
};

} // namespace KrelCon
