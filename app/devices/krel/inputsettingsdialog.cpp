/*
 * Edits input routing and gains on a clone of the provider's preset and merges a fixed set of
 * addresses back on Save. Showing the dialog leads to init, either at once or after a fetch that
 * locks the dialog meanwhile. init builds the clone and the connector on top of it and fills both
 * tabs from them. accept runs the other way: widgets into the clone, chosen values into a fresh
 * copy of the live preset, that copy into the live preset, then the push. The connector is tied to
 * the clone, so it has to be deleted whenever the clone is replaced.
 */
#include "app/devices/krel/inputsettingsdialog.h"

#include "app/common/prompter.h"
#include "app/devices/krel/gainsensitivitywidget.h"
#include "app/devices/krel/inputmixwidget.h"
#include "app/logging.h"
#include "qel/preset/channelconsistency.h"
#include "qel/sync/presetprovider.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace KrelCon {
namespace {

// The only values Save copies into the live preset.
const Zan::TIBAddr &writeBackAddresses()
{
    // Built on the first call and reused by later ones. A value edited in a tab but not listed
    // here stays in the working copy and is lost on Save.
    static const Zan::TIBAddr addresses = [] {
        Zan::TIBAddr batch;
        for (const Zan::Tag &tag : {Zan::AnalogGainTag, Zan::AesGainTag, Zan::UltimoGainTag, Zan::FallbackToAesTag,
                                    Zan::FallbackToAnalogTag})
            batch << Zan::TIAddr{Zan::DeviceTag, tag};
        // The wildcard stands for the item below the input node, so the input type of each channel
        // is covered without naming the channels.
        batch << Zan::TIBAddr{Zan::TIAddr{Zan::DeviceTag, Zan::InputTag}, Zan::TIBAddr::Wildcard{},
                              Zan::InputTypeTag};
        return batch;
    }();
    return addresses;
}

} // namespace

InputSettingsDialog::InputSettingsDialog(std::unique_ptr<Qel::PresetProvider> provider, QWidget *parent)
    : QDialog(parent),
      m_provider(std::move(provider)),
      m_tabs(new QTabWidget(this)),
      m_inputMix(new InputMixWidget(this)),
      m_gains(new GainSensitivityWidget(this)),
      m_busy(new ZanGui::ExtendedBusyAnimation(QStringLiteral("://resources/busy.gif"), this))
{
    const ZanGui::Scaler scaler;
    setWindowTitle(tr("Input Settings"));
    setFixedSize(scaler.size(InputSettingSize));

    auto *save = new QPushButton(tr("Save"), this);
    save->setProperty("vid4_style", QStringLiteral("accent"));
    save->setDefault(true);
    save->setFixedWidth(scaler.px(95));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setFixedWidth(scaler.px(80));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    m_tabs->addTab(m_inputMix, tr("Input Mix"));
    m_tabs->addTab(m_gains, tr("Gain Sensitivity"));
    m_busy->setExplanation(tr("Synchronising..."));
    m_inputMix->setDanteAvailable(m_provider->hasDante());

    connect(save, &QPushButton::clicked, this, &InputSettingsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &InputSettingsDialog::reject);
}

// The working preset goes before the provider; the connector, a child, before both.
InputSettingsDialog::~InputSettingsDialog()
{
    // Left to the base class, the connector would be deleted after the members and so outlive the
    // preset it was built on.
    delete m_connector;
    m_working.reset();
}

void InputSettingsDialog::showEvent(QShowEvent *event)
{
    if (m_provider->state() == Qel::PresetProvider::Current) {
        init();
    } else {
        setBusy(true);
        // The callbacks may run after the dialog is gone; the guarded pointer is null by then and
        // they return without touching it.
        QPointer<InputSettingsDialog> self(this);
        m_provider->fetch(
            [self] {
                if (!self)
                    return;
                self->setBusy(false);
                self->init();
            },
            [self] {
                if (!self)
                    return;
                self->setBusy(false);
                self->reportSyncFailure();
            });
    }
    QDialog::showEvent(event);
}

void InputSettingsDialog::init()
{
    Zan::DPreset *live = m_provider->preset();
    // The old connector refers to the old clone, so it goes before reset() frees that clone.
    delete m_connector;
    m_connector = nullptr;
    m_working.reset(live->clone());
    Qel::Amp2::stripUnusedChannels(m_working.get(), Zan::TIAddr());
    m_connector = new ZanGui::UiPresetConnector(m_working.get(), this);
    // init runs again on a later show; without the disconnect, each run would add one more
    // connection to close.
    disconnect(live, nullptr, this, nullptr);
    connect(live, &Zan::DPreset::presetChanged, this, &QWidget::close);
    m_gains->init(m_connector, m_working.get());
    m_inputMix->readPreset(m_working.get());
    // Comes last, once the gain boxes have been set up on the connector and the grid has read the
    // clone.
    m_connector->updateUiFromPreset();
}

void InputSettingsDialog::accept()
{
    if (!m_working) // nothing read yet: there is nothing to save
        return;
    // Grid and gain boxes both have to be in the working copy before copyValuesB reads it below.
    m_inputMix->writeToPreset(m_working.get());
    m_connector->submitPassiveBoxValues();
    const auto gain = [this](const Zan::Tag &tag) { return m_working->readValue(Zan::TIAddr{Zan::DeviceTag, tag}).toDouble(); };
    qCDebug(lcApp) << "Setting gains" << "analog:" << gain(Zan::AnalogGainTag) << "," << "aes:"
                   << gain(Zan::AesGainTag) << "," << "dante:" << gain(Zan::UltimoGainTag);

    Zan::DPreset *live = m_provider->preset();
    // From here on the dialog changes the live preset itself; a presetChanged raised by that must
    // not close it halfway through.
    disconnect(live, nullptr, this, nullptr);
    // The merge starts from the live preset rather than the working copy, so values outside the
    // write-back list keep their present live state.
    const std::unique_ptr<Zan::DPreset> merged(live->clone());
    Qel::Amp2::stripUnusedChannels(merged.get(), Zan::TIAddr());
    Zan::TreeItemAddressHelper::copyValuesB(m_working.get(), merged.get(), writeBackAddresses());
    Qel::Amp2::completeAndOrderChannelsByOutput(merged.get());
    // The live preset takes over the finished result in one step, after the channels have been
    // completed and ordered, and before push() is called on the provider.
    live->copyStateFrom(merged.get(), false);
    m_provider->push();
    QDialog::accept();
}

void InputSettingsDialog::setBusy(bool busy)
{
    m_busy->setBusy(busy);
    // Disabling the dialog disables its children too, so Save and the tabs cannot be used during a
    // fetch.
    setEnabled(!busy);
}

void InputSettingsDialog::reportSyncFailure()
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Critical;
    box.title = tr("Sync Failure");
    box.text = m_provider->state() == Qel::PresetProvider::Unavailable ? tr("Application failed to read device state.")
                                                                        : tr("Application failed to obtain device state.");
    box.buttons = {{tr("Close"), Prompter::Role::Reject}};
    Prompter::current().show(this, box);
    close();
}

} // namespace KrelCon
