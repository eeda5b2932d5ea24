#pragma once

// Second page of the add-channel wizard: name and colour of the channel, its outputs and the input mix, on
// the wizard's working copy; defaults come from the chosen speaker preset.

#include "zan/device/xoverpresetinfoprovider.h"
#include "zan/preset/tiaddr.h"

#include <QPointer>
#include <QWizardPage>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Qel {
class XoverPresetListModel;
}
namespace Zan {
class DPreset;
}
namespace ZanGui {
class ColourButton;
class UiPresetConnector;
} // namespace ZanGui

namespace KrelCon {

class InputMixWidget;
class OutputConfigurationWidget;

class WizardPageRouting : public QWizardPage
{
    Q_OBJECT
public:
    WizardPageRouting(Zan::DPreset *working, const Zan::TIAddr &channel, const Qel::XoverPresetListModel *model,
                      bool defaultMode, bool danteAvailable, QWidget *parent = nullptr);
    ~WizardPageRouting() override;

    void initializePage() override;
    void cleanupPage() override;
    bool isComplete() const override;
    // Writes outputs, input mix and pending values into the working copy, orders the channels by their first
    // outputs and returns the channel's address after that.
    Zan::TIAddr commit();

    void onOutputConfigurationChanged();
    void onPresetValueChanged(const Zan::TIAddr &address);
    void initPresetDefaultValues(const Zan::XoverPresetInfoProvider::Info &info);

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QLabel *presetNameLabel() const { return m_presetName; }
    OutputConfigurationWidget *outputConfiguration() const { return m_outputs; }
    InputMixWidget *inputMix() const { return m_inputMix; }

signals:
    void presetChangeRequested();

private:
    Zan::DPreset *m_working;
    const Qel::XoverPresetListModel *m_model;
    Zan::TIAddr m_channel;
    QPointer<ZanGui::UiPresetConnector> m_connector; // a child of the working copy, which may go first
    bool m_defaultMode;
    bool m_active = false;
    QLineEdit *m_nameEdit;
    ZanGui::ColourButton *m_colourButton;
    QLabel *m_presetName;
    QPushButton *m_changePreset;
    OutputConfigurationWidget *m_outputs;
    InputMixWidget *m_inputMix;
};

} // namespace KrelCon
