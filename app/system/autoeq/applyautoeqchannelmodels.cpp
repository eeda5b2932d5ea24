/*
 * Two filters over the DSP channel overview. ChannelAssociatedModel keeps the rows whose channel
 * feeds a speaker associated with the auto EQ object, and ChannelFilterModel hides output rows.
 * The first works in two stages: updateChannels collects device and address pairs in m_channels
 * when the speakers change, and filterAcceptsRow then looks each row up there. Systems whose
 * channels could not all be taken are gathered in m_problemSpeakers.
 */
#include "app/system/autoeq/applyautoeqchannelmodels.h"

#include "app/system/kit/dspchanneloverviewmodel.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/amplifiergenericobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/signalsources.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treetags.h"

#include <algorithm>

// The last step of the address names the kind of node, and the device type's description tells how
// many FIR children such a node may have. An empty address is turned away first because last()
// needs a step; a device type without a description counts as having no FIR.
bool applyAutoEqChannelHasFir(const Qel::DCRUniversal *repository, const Qel::DeviceObject *device,
                              const Zan::TIAddr &address)
{
    if (!repository || !device || address.isEmpty())
        return false;
    const Zan::PresetDescription *description = repository->kepDescriptionByDeviceId(device->deviceTypeId());
    return description && description->nMaxChildren(address.last().first, Zan::FirTag) > 0;
}

ApplyAutoEqWidget::ChannelAssociatedModel::ChannelAssociatedModel(DspChannelOverviewModel *overview,
                                                                  const Qel::DCRUniversal *repository,
                                                                  const Qel::AutoEqObject *autoEq, QObject *parent)
    : QSortFilterProxyModel(parent), m_repository(repository), m_overview(overview), m_autoEq(autoEq)
{
    setSourceModel(overview);
    if (autoEq) {
        connect(autoEq, &Qel::AutoEqObject::somethingChanged, this, [this](const QString &key) {
            if (key == Qel::CalcField::Speakers)
                updateChannels();
        });
        // Changes during a transition are skipped by updateChannels, so its end has to trigger the
        // rebuild.
        if (Qel::ScenarioDbManager *manager = autoEq->dbManager())
            connect(manager, &Qel::ScenarioDbManager::transitionFinished, this, &ChannelAssociatedModel::updateChannels);
    }
    updateChannels();
}

ApplyAutoEqWidget::ChannelAssociatedModel::~ChannelAssociatedModel() = default;

void ApplyAutoEqWidget::ChannelAssociatedModel::updateChannels()
{
    // Without an auto EQ object the channel list stays empty and every row is rejected.
    if (!m_autoEq)
        return;
    if (const Qel::ScenarioDbManager *manager = m_autoEq->dbManager(); manager && manager->isInTransition())
        return;
    // The early returns stand before this call because each beginResetModel needs its
    // endResetModel. The reset spans both the new channel list and the new filter result, so views
    // read them together.
    beginResetModel();
    m_channels.clear();
    m_problemSpeakers.clear();
    Qel::Kep::SourceMap sources; // systems on one amplifier output share its sources
    for (Qel::LoudspeakerSystemObject *system : m_autoEq->associatedSpeakers()) {
        if (system->hasBeamsteering()) {
            // A beamsteering system is itself the device here, with its first input, index 0, as
            // the channel; no amplifier is looked up.
            if (!tryAdd(system, Zan::inputItemAddress(0)))
                m_problemSpeakers.insert(system);
            continue;
        }
        const auto inputs = Qel::Kep::dspInsForSpeaker(system, sources);
        // In address order, so that the list does not follow the set's hashing.
        QVector<QPair<Qel::AmplifierGenericObject *, Zan::TIAddr>> ordered(inputs.cbegin(), inputs.cend());
        std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first->name() < b.first->name() : a.second.steps() < b.second.steps();
        });
        // A system with no inputs at all counts as a problem too.
        bool complete = !ordered.isEmpty();
        // tryAdd stands left of && so that it runs for every input, even after a failure. If the
        // second of three inputs lacks FIR, the first and third are still added and the system is
        // marked as a problem.
        for (const auto &input : ordered)
            complete = tryAdd(input.first, input.second) && complete;
        if (!complete)
            m_problemSpeakers.insert(system);
    }
    invalidateFilter();
    endResetModel();
}

bool ApplyAutoEqWidget::ChannelAssociatedModel::tryAdd(Qel::DeviceObject *device, const Zan::TIAddr &address)
{
    if (m_fir && !applyAutoEqChannelHasFir(m_repository, device, address))
        return false;
    // Two systems on the same input append it twice, which does not matter to containsChannel, as
    // it asks for any match.
    m_channels.append({device, address});
    return true;
}

// Both parts must match, since the same address can occur on several devices.
bool ApplyAutoEqWidget::ChannelAssociatedModel::containsChannel(const Qel::DeviceObject *device,
                                                                const Zan::TIAddr &address) const
{
    return std::any_of(m_channels.cbegin(), m_channels.cend(), [&](const Channel &c) {
        return c.first.data() == device && c.second == address;
    });
}

bool ApplyAutoEqWidget::ChannelAssociatedModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const Qel::DeviceObject *device = m_overview->deviceForRow(sourceRow);
    const Zan::TIAddr address = m_overview->addrForRow(sourceRow);
    if (m_fir && !applyAutoEqChannelHasFir(m_repository, device, address))
        return false;
    return containsChannel(device, address);
}

ApplyAutoEqWidget::ChannelFilterModel::ChannelFilterModel(DspChannelOverviewModel *overview, QObject *parent)
    : QSortFilterProxyModel(parent), m_overview(overview)
{
    setSourceModel(overview);
}

bool ApplyAutoEqWidget::ChannelFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const Zan::TIAddr address = m_overview->addrForRow(sourceRow);
    // Rows without an address stay visible, and testing for them first keeps last() from being
    // called on an empty address.
    return address.isEmpty() || address.last().first != Zan::OutputTag;
}
