/*
 * Binds a logical-channel amplifier of the scenario to its device and decides which sync state the
 * pair is in. A sync starts the factory library upload if one is due, then carries the name and
 * the preset in the chosen directions. Afterwards the sync manager's link reports drive the state
 * through onSyncerStateChanged, which compares the areas once the link is in sync. The m_syncing
 * flag makes the handlers here ignore signals raised by this object's own writes, and a running
 * library upload holds the state back until it ends.
 */
#include "qel/mapping/mappedamplifier2.h"

#include "qel/logging.h"
#include "qel/mapping/mirroring_p.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/designcomparison.h"
#include "qel/preset/hwfeatureflaginfo.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/dsdpresetlibfacade.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibpresetsearchhelper.h"
#include "qel/sync/presetlibuploadrequest.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/common/exception.h"
#include "zan/devices/abstractrequest.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"
#include "zan/devices/deviceidentity.h"

#include <QMetaEnum>
#include <QScopedValueRollback>

namespace Qel {

namespace {

using Link = AbstractSyncManager::LinkState;
using State = Kep::SyncState;

} // namespace

MappedAmplifier2::MappedAmplifier2(Amplifier2Object *amplifier, const ScenarioConfiguration *configuration,
                                   DeviceMapper *mapper)
    : MirroredMappedDevice(amplifier, mapper), m_amplifier(amplifier), m_configuration(configuration)
{
}

MappedAmplifier2::~MappedAmplifier2() = default;

Amplifier2Object *MappedAmplifier2::databaseAmp() const
{
    return m_amplifier;
}

PresetLibUploadRequest *MappedAmplifier2::presetLibUpload() const
{
    return m_presetLibUpload;
}

Zan::AbstractRequest *MappedAmplifier2::presetWrite() const
{
    return m_presetWrite;
}

bool MappedAmplifier2::isPresetLibUpToDate() const
{
    // A null library is passed on when there is no configuration. Without a bound device the
    // answer is true, so updatePresetLibIfNecessary stops before it dereferences the device.
    const DsdPresetLibFacade *library = m_configuration ? m_configuration->defaultDsdPresetLib() : nullptr;
    return !physicalDevice() || !Kep::isPresetLibUpdateAvailable(physicalDevice(), library, nullptr);
}

bool MappedAmplifier2::isAreaInSync(int area) const
{
    // An unbound device counts as out of sync in each area, even the library area, although
    // isPresetLibUpToDate alone would answer true then.
    if (!m_amplifier || !physicalDevice())
        return false;
    switch (area) {
    case PresetArea:
        return Kep::isIdenticalWithRespectToKep(databasePreset(), physicalPreset());
    case PresetLibArea:
        return isPresetLibUpToDate();
    default:
        return m_amplifier->name() == physicalDevice()->name();
    }
}

bool MappedAmplifier2::takesDefinitionPresetLib() const
{
    const Zan::Device *device = physicalDevice();
    return device && DCRUniversal::presetLibraryType(device->deviceData()) == Kep::DefinitionPresetLibraryType;
}

QString MappedAmplifier2::presetLibVersionTxtDevice() const
{
    // A device without the definitions' factory library has nothing to compare: its report (255,
    // "invalid") is not a fault to mend.
    if (!takesDefinitionPresetLib())
        return presetLibVersionString(std::nullopt);
    const Zan::PresetListSyncer *pls = physicalPls();
    const std::optional<quint8> version = pls ? pls->presetLibVersion() : std::nullopt;
    return presetLibVersionString(version ? std::optional<int>(*version) : std::nullopt);
}

QString MappedAmplifier2::presetLibVersionTxtKep() const
{
    // The same test as for the device's text, so that both sides turn to the placeholder together
    // and never show a version against none.
    if (!takesDefinitionPresetLib())
        return presetLibVersionString(std::nullopt);
    const DsdPresetLibFacade *library = m_configuration ? m_configuration->defaultDsdPresetLib() : nullptr;
    return presetLibVersionString(library ? library->version() : std::nullopt);
}

MappedAmplifier2::PhysicalPresetState MappedAmplifier2::physicalPresetState() const
{
    const Zan::DPreset *devicePreset = physicalPreset();
    // The preset object can exist before its content has been read, so the link of the active
    // preset must be in sync before its crossover ids are worth looking up.
    if (!m_syncer || !devicePreset
        || m_syncer->currentLinkStateForCategory(AbstractSyncManager::ActivePreset) != Link::InSync)
        return Unreadable;
    const SpeakerLibPresetSearchHelper search(m_configuration ? m_configuration->speakerLib() : nullptr);
    return search.containsAllPresets(Amp2::xoverPresetIds(devicePreset)) ? Usable : MissingSpeakerPresets;
}

void MappedAmplifier2::sync(Kep::SyncDirection name, Kep::SyncDirection preset)
{
    if (!m_amplifier || !m_syncer)
        return;
    // Restores the former value on every way out, so the nested use in syncPresetUpInternal cannot
    // clear a flag set further up.
    const QScopedValueRollback<bool> guard(m_syncing, true);
    setState(State::Syncing);
    // Goes first so that m_presetLibUpload is already set when the end of this method decides
    // about InSync.
    updatePresetLibIfNecessary();
    name == Kep::SyncDirection::ToDevice ? syncNameToDevice() : syncNameToApplication();
    // Unlike the name, which is skipped when it agrees, the preset is carried in either direction
    // without comparing first.
    preset == Kep::SyncDirection::ToDevice ? syncPresetUpInternal_() : syncPresetToApplication();
    // Link reports that arrived during this method were dropped because of m_syncing, so a sync
    // with nothing left to transfer has to be concluded here. Otherwise the state stays Syncing
    // until a later report or the end of the upload.
    if (m_syncer->currentLinkState() == Link::InSync && !m_presetLibUpload)
        setState(State::InSync);
}

void MappedAmplifier2::updatePresetLibIfNecessary()
{
    if (!m_syncer || !m_configuration || isPresetLibUpToDate())
        return;
    const DsdPresetLibFacade *library = m_configuration->defaultDsdPresetLib();
    Zan::Device *device = physicalDevice();
    DsdPresetLibFacade::UpdateInfo update;
    try {
        // Building the update may throw. The library then stays as it is, and a surrounding sync
        // still goes on with the name and the preset.
        update = library->buildUpdateInfoForDevice(m_syncer->xoverPresetInfoList(),
                                                   Zan::deviceSpecMini(device->deviceData(), device->deviceDataExtension()));
    } catch (const Zan::Exception &e) {
        qCWarning(lcMapping).noquote() << "No factory library update for" << name() << ":" << e.what();
        return;
    }
    auto *request =
        new PresetLibUploadRequest(update.presets, update.slotsToErase, update.mappingData, update.versionInfo, device);
    // Set before the request is registered, so that a state report raised by registering it is
    // already held back by onSyncerStateChanged.
    m_presetLibUpload = request;
    m_syncer->registerExternalSyncRequest(request, 10);
    // Forgotten as soon as it ends: a request that failed may live on unfinished, which would keep the
    // state from following the links.
    const auto ended = [this] {
        m_presetLibUpload = nullptr;
        // Must follow the reset above, because onSyncerStateChanged returns early while an upload
        // is set. It catches up on the link changes ignored meanwhile.
        onSyncerStateChanged();
    };
    connect(request, &Zan::AbstractRequest::finished, this, ended);
    connect(request, &Zan::AbstractRequest::failed, this, ended);
}

void MappedAmplifier2::syncPresetToApplication()
{
    // Taken over whether or not the two differ.
    Zan::DPreset *devicePreset = physicalPreset();
    if (devicePreset && databasePreset())
        databasePreset()->copyStateFrom(devicePreset, true);
}

void MappedAmplifier2::syncPresetUpInternal_()
{
    Zan::DPreset *devicePreset = physicalPreset();
    if (!m_syncer || !devicePreset || !databasePreset())
        return;
    // Collects each absent id once. If the preset uses A, B and A again and the device holds only
    // B, the list becomes just A.
    QVector<Amp2::FullId> missing;
    const Zan::XoverPresetInfoList &onDevice = m_syncer->xoverPresetInfoList();
    for (const Amp2::FullId &id : Amp2::xoverPresetIds(databasePreset())) {
        if (onDevice.info(id).presetId.isEmpty() && !missing.contains(id))
            missing << id;
    }
    int submitted = 0;
    if (!missing.isEmpty() && m_configuration) {
        const SpeakerLibPresetSearchHelper search(m_configuration->speakerLib());
        for (const std::unique_ptr<Zan::DPreset> &preset : search.findPresets(missing)) {
            // A preset the speaker library could not supply is skipped, and the scenario preset is
            // still written below.
            if (!preset)
                continue;
            qCDebug(lcMapping).noquote() << "Uploading necessary xover preset:"
                                         << preset->readValue(Zan::TIAddr{Zan::Tags::DeviceTag, Zan::Tags::NameTag}).toString();
            m_syncer->presetListSyncer()->submitNewPreset(preset.get(), false, true);
            ++submitted;
        }
    }
    // The device's crossover list is fetched again only if something was submitted: with two ids
    // missing and one found, submitted is 1 and the list is reread.
    if (submitted > 0) {
        if (auto *amp2Pls = qobject_cast<Zan::PresetListSyncerAmp2 *>(m_syncer->presetListSyncer()))
            amp2Pls->resyncXoverList();
    }
    // The sync manager sends its own preset object, so the scenario's values have to be copied
    // into it before the write starts.
    devicePreset->copyStateFrom(databasePreset(), false);
    m_presetWrite = m_syncer->syncPresetToDevice();
}

void MappedAmplifier2::syncPresetUpInternal()
{
    const QScopedValueRollback<bool> guard(m_syncing, true);
    syncPresetUpInternal_();
}

void MappedAmplifier2::notifySyncerInSync()
{
    deriveFromAreas();
}

void MappedAmplifier2::deriveFromAreas()
{
    // A link in sync only means that the device has been read and written. If the names still
    // differ, for example, the result is ReadyToSync and not InSync.
    setState(areAllAreasInSync() ? State::InSync : State::ReadyToSync);
}

void MappedAmplifier2::onSyncerStateChanged()
{
    // An unreachable device stays Offline: its sync manager keeps reporting its links going out of step,
    // which is no reason to offer a sync.
    if (m_syncing || !m_amplifier || !m_syncer || m_presetLibUpload || state() == State::Offline)
        return;
    const Link link = m_syncer->currentLinkState();
    qCDebug(lcMapping) << "Amp2Syncer state changed to" << Mapping::keyOf(link) << "while we're" << Mapping::keyOf(state());
    switch (link) {
    case Link::InSync:
        notifySyncerInSync();
        break;
    case Link::Syncing:
        // A transfer begun by sync or by mirroring keeps its Syncing state; from any other state
        // the same report means that the device is being read.
        if (state() != State::Syncing)
            setState(State::FetchingState);
        break;
    case Link::OutOfSync:
        setState(State::SyncLost);
        break;
    case Link::Unreadable:
        setState(State::Inconsistent);
        break;
    }
}

void MappedAmplifier2::onPhDevDataChanged()
{
    if (!m_syncing && isMirroring())
        syncNameToApplication();
}

void MappedAmplifier2::onPhDevActivePresetChanged()
{
    if (m_syncing)
        return;
    qCDebug(lcMapping).noquote() << "phDevActivePresetChanged:" << name();
    // Only an agreement already reached is checked again. In the other states the link reports
    // decide.
    if (state() == State::InSync)
        deriveFromAreas();
}

void MappedAmplifier2::syncDbDevChangeToPh(const QString &key)
{
    if (!m_syncing && isMirroring() && key == QLatin1String("name"))
        syncNameToDevice();
}

void MappedAmplifier2::mirrorToDevice(const Zan::TIAddr &address)
{
    // Syncing still counts as mirroring, so further edits made before the device has caught up are
    // sent as well. The state returns to InSync through deriveFromAreas once the link reports it.
    setState(State::Syncing);
    MirroredMappedDevice::mirrorToDevice(address);
}

} // namespace Qel
