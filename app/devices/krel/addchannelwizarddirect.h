#pragma once

// The add-channel wizard of a connected amplifier: besides picking and configuring, it uploads presets to the
// amplifier (pasted, dropped as presets or as a definition or DDD file, and the library preset chosen at the
// finish), deletes user presets from it after a confirmation, and closes when the amplifier's active preset
// leaves the in-sync state.

#include "app/devices/krel/addchannelwizardbase.h"
#include "zan/device/vendorid.h"
#include "zan/device/xoverpresetinfoprovider.h"

#include <QVector>

namespace Qel {
class DbManager;
class DCRUniversal;
class DsdDddFacade;
class ProjectSettings;
class SpeakerLibAsDbManager;
class SyncManagerAmp2;
} // namespace Qel

namespace KrelCon {

class AddChannelWizardDirect : public AddChannelWizardBase
{
    Q_OBJECT
public:
    AddChannelWizardDirect(Qel::SyncManagerAmp2 *manager, const Qel::SpPrSel::Mode &mode,
                           std::shared_ptr<Qel::DsdDddFacade> facade, const Qel::DCRUniversal *repository,
                           QWidget *parent = nullptr);
    ~AddChannelWizardDirect() override;

    void onDeleteRequested(const QVector<Zan::XoverPresetInfoProvider::Info> &records);
    void onLinkStateChanged();
    // A project of this family's vendor and type; any other is refused with a box. Null settings count as
    // missing ones.
    bool mayUseProject(const Qel::ProjectSettings *settings);
    bool mayUseProject(Zan::VendorId vendorId, int deviceTypeId, const QString &modelName);
    std::unique_ptr<Qel::SpeakerLibAsDbManager> openDsdInternal(const QString &fileName);
    std::unique_ptr<Qel::DbManager> openDddInternal(const QString &fileName);

    bool isFileDropSupported(const QString &fileName) const override;
    void onFileDropped(const QString &fileName) override;

protected:
    bool isXpmdDropSupported() const override { return true; }
    void onXpmdDropped(const Qel::XoverPresetMimeData *data) override;
    void uploadSpeakerPresetsIfNeeded(const DsdId::IdType<DsdId::DsdPhantom> &definition, int presetId) override;

private:
    Qel::SyncManagerAmp2 *m_manager;
    const Qel::DCRUniversal *m_repository;
    std::shared_ptr<Qel::DsdDddFacade> m_facade;
};

} // namespace KrelCon
