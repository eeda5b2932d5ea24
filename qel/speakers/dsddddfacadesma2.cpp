/*
 * Shows the presets of the amplifier behind a sync manager together with those of the speaker
 * library. Two signals drive the tree separately: a reset of the library model replaces the
 * library's lists, and a change reported by the sync manager replaces the amplifier's list. Vendor
 * and name are read from the device at each call, so they follow it without a signal.
 */
#include "qel/speakers/dsddddfacadesma2.h"

#include "qel/project/xoverpresetlistmodel.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/device/devicedata.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/devices/device.h"

namespace Qel {

DsdDddFacadeSma2::DsdDddFacadeSma2(const SyncManagerAmp2 *syncManager, const SpeakerLibraryModel *model)
    : m_syncManager(syncManager)
    , m_model(model)
    , m_xpilModel(new XoverPresetListModel(this))
{
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &DsdDddFacadeSma2::updateXpilModelLib);
    if (syncManager)
        connect(syncManager, &SyncManagerAmp2::xoverPresetInfoListChanged, this, &DsdDddFacadeSma2::updateXpilModel);
    // Both signals report later changes only, so the constructor fills both parts of the tree
    // itself.
    updateXpilModel();
    updateXpilModelLib();
}

DsdDddFacadeSma2::~DsdDddFacadeSma2() = default;

Zan::VendorId DsdDddFacadeSma2::vendorId() const
{
    const Zan::Device *device = m_syncManager ? m_syncManager->device() : nullptr;
    return device ? device->deviceData().vendorId() : Zan::VendorId(255);
}

QString DsdDddFacadeSma2::name() const
{
    const Zan::Device *device = m_syncManager ? m_syncManager->device() : nullptr;
    return device ? device->name() : QString();
}

const SpeakerLibrary *DsdDddFacadeSma2::speakerLib() const
{
    return m_model ? m_model->speakerLib() : nullptr;
}

void DsdDddFacadeSma2::updateXpilModelLib()
{
    if (m_model)
        m_xpilModel->setXoverPresetListLib(m_model->speakerLib()->buildXoverPresetInfoLists());
}

void DsdDddFacadeSma2::updateXpilModel()
{
    if (m_syncManager)
        m_xpilModel->setXoverPresetList(m_syncManager->xoverPresetInfoList());
}

} // namespace Qel
