#pragma once

// The add-channel wizard of the logical-channel amplifiers: pick a channel's speaker preset, then its name,
// colour, outputs and input mix. It works on a copy of the provider's preset; only Finish hands the copy
// back, in one step, and the provider pushes it on. One wizard adds a channel with default settings,
// changes the speaker preset of a channel, or adds one that starts as a copy of a prototype channel; the
// variants decide where the presets come from and what may be dropped.

#include "qel/sync/spprsel.h"
#include "zan/device/dsdid.h"
#include "zan/preset/tiaddr.h"

#include <QWizard>

#include <memory>

namespace Qel {
class PresetProvider;
class XoverPresetListModel;
class XoverPresetMimeData;
} // namespace Qel
namespace Zan {
class DPreset;
}
namespace ZanGui {
class ExtendedBusyAnimation;
}

namespace KrelCon {

class WizardPagePreset;
class WizardPageRouting;
class XoverPresetFinder;

class AddChannelWizardBase : public QWizard
{
    Q_OBJECT
public:
    ~AddChannelWizardBase() override;

    void accept() override;
    void setBusy(bool busy, const QString &explanation);
    // Valid once the wizard is accepted: the channel it created or changed.
    Zan::TIAddr channelAddr() const { return m_channelAddr; }
    // The preset has no room for another channel: a box said so, and the wizard is not to be opened.
    bool isRefused() const { return m_refused; }

    const Zan::DPreset *workingCopy() const { return m_working.get(); }
    WizardPagePreset *presetPage() const { return m_presetPage; }
    WizardPageRouting *routingPage() const { return m_routingPage; }

protected:
    AddChannelWizardBase(std::unique_ptr<Qel::PresetProvider> provider, Qel::XoverPresetListModel *model,
                         QWidget *parent);
    // Once, from the variant's constructor.
    void init(XoverPresetFinder *finder, const Qel::SpPrSel::Mode &mode);

    virtual bool isXpmdDropSupported() const = 0;
    virtual bool isFileDropSupported(const QString &fileName) const = 0;
    virtual void onFileDropped(const QString &fileName) = 0;
    virtual void onXpmdDropped(const Qel::XoverPresetMimeData *data) = 0;
    virtual void uploadSpeakerPresetsIfNeeded(const DsdId::IdType<DsdId::DsdPhantom> &definition, int presetId) = 0;

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    Qel::PresetProvider *provider() const { return m_provider.get(); }
    Qel::XoverPresetListModel *presetListModel() const { return m_model; }
    bool isAccepting() const { return m_accepting; }

private:
    std::unique_ptr<Qel::PresetProvider> m_provider;
    Qel::XoverPresetListModel *m_model;
    ZanGui::ExtendedBusyAnimation *m_busy;
    WizardPagePreset *m_presetPage = nullptr;
    WizardPageRouting *m_routingPage = nullptr;
    std::unique_ptr<Zan::DPreset> m_working;
    Zan::TIAddr m_channelAddr;
    bool m_accepting = false;
    bool m_refused = false;
};

} // namespace KrelCon
