/*
 * Keeps a beam-steered system's preset, its database row and the stored state of its beam filters
 * in step. Edits to the system, its components or listener areas downgrade that state, while a
 * changed preset has it derived anew from the beam record and a hash of the scenario. Choosing a
 * filterset writes its id into the preset, rebuilds the outputs through the Kep functions and
 * switches the beam filters off. Compatibility is found by writing the definition's defaults to a
 * clone and comparing it with the real preset. The preset exists only after initPreset, and
 * several methods depend on the filterset id stored in it.
 */
#include "qel/scenario/beamloudspeakersystemobject.h"

#include "qel/beam/beamblobreader.h"
#include "qel/errors.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/logging.h"
#include "qel/preset/designcomparison.h"
#include "qel/scenario/amplifierpreset_p.h"
#include "qel/scenario/connectpresettoobjectdeferred.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/scenariohash.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/filtersetdescription.h"
#include "qel/speakers/filtersetruledescription.h"
#include "qel/speakers/riggingsummary.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace Qel {

using namespace Zan::Tags;
namespace Tah = Zan::TreeItemAddressHelper;

namespace {

// Beam filters of this algorithm are switched off; filters of the current version fit the scenario
// when their record's fingerprint does.
constexpr int AlgorithmOff = 3;
constexpr int CurrentAlgorithmVersion = 5;
// Systems of this category take their filterset from the cluster setup instead of the rigging
// rules.
constexpr int BeamClusterCategory = 4;

const Zan::TIAddr AlgorithmIdAddress{DeviceTag, AlgorithmIdTag};
const Zan::TIAddr AlgorithmVersionAddress{DeviceTag, AlgorithmVersionTag};
const Zan::TIAddr FiltersetIdAddress{DeviceTag, FiltersetIdTag};

// Edits after which computed beam filters no longer fit the system.
const QStringList &invalidatingKeys()
{
    // Built once on first use. A key missing here leaves the filter state alone, so a new field
    // that affects the beam computation has to be added.
    static const QStringList keys = {
        DspField::DeviceTypeId, DspField::ModelId, DspField::VendorId,
        LsField::PosX,         LsField::PosY,    LsField::PosZ,
        LsField::DirPhi,       LsField::ClusterSetup,
        CalcField::NComponentsWoBaseframe, CalcField::BaseSetup,
    };
    return keys;
}

// The integer at the address; fallback without the item.
int readInt(const Zan::DPreset *preset, const Zan::TIAddr &address, int fallback)
{
    // Callers pass -1 as fallback, so a missing algorithm id never equals AlgorithmOff and a
    // missing version counts as older than the current one.
    const Zan::TreeItem *item = Tah::itemOrNull(preset, address);
    return item ? item->data().toInt() : fallback;
}

} // namespace

// A negative dspId means no preset is loaded: m_preset, the context and the timer stay null, which
// is why other methods test for them.
BeamLoudspeakerSystemObject::BeamLoudspeakerSystemObject(DevicesModel *model, const QSqlRecord &record)
    : LoudspeakerSystemObject(model, record)
{
    if (dspId() >= 0)
        initPreset();
}

BeamLoudspeakerSystemObject::~BeamLoudspeakerSystemObject() = default;

// The order matters. The context must exist before updateCtxFromDspDescriptions, which does
// nothing without one, and it is filled before the preset receives it. The compatibility check
// comes last because it needs the loaded preset.
void BeamLoudspeakerSystemObject::initPreset()
{
    qCDebug(lcScenario) << "initPreset on BeamLoudspeaker...";
    m_preset = loadStoredDevicePreset(this, devicesModel()->deviceConfigRepo(), QStringLiteral("Beam"));
    m_context = std::make_shared<VykBin::PresetContext>(deviceTypeId());
    updateCtxFromDspDescriptions(dspDescriptions());
    m_preset->setContext(m_context);
    m_writeBackTimer = connectPresetToObjectDeferred(this, m_preset);
    updatePresetModifiedState();
    updatePresetCompatibility();
}

void BeamLoudspeakerSystemObject::syncPresetToDb()
{
    if (m_preset)
        writeDevicePreset(this, m_preset);
}

// An active timer means that preset edits have not reached the row yet. They are written now so
// that the save includes them, and stopping the timer avoids a second write of the same edits.
void BeamLoudspeakerSystemObject::prepareForSaving()
{
    LoudspeakerSystemObject::prepareForSaving();
    if (m_writeBackTimer && m_writeBackTimer->isActive()) {
        m_writeBackTimer->stop();
        syncPresetToDb();
    }
}

// Only UpToDate is downgraded. Filters that are Off or NotReproducible keep their state, since an
// edit does not turn them into something to recompute.
void BeamLoudspeakerSystemObject::prepareSetting(const QString &key, const QVariant &value)
{
    LoudspeakerSystemObject::prepareSetting(key, value);
    if (filterStateDb() == int(Kep::FilterState::UpToDate) && invalidatingKeys().contains(key))
        setFilterState(Kep::FilterState::NeedRecompute);
}

// The filterset is read from the preset, the one place this class keeps it; other names go to the
// base class.
QVariant BeamLoudspeakerSystemObject::getCalculated(const QString &name) const
{
    if (name == QLatin1String(CalcField::Filterset.column()))
        return currentFiltersetId().toString();
    return LoudspeakerSystemObject::getCalculated(name);
}

// Setting the filterset is more than storing a value: it rebuilds all outputs and leaves the beam
// filters off.
QSet<QString> BeamLoudspeakerSystemObject::setCalculated(const QString &name, const QVariant &value)
{
    if (name == QLatin1String(CalcField::Filterset.column())) {
        setFilterset(FiltersetId(value.toString()));
        return {};
    }
    return LoudspeakerSystemObject::setCalculated(name, value);
}

// Refines the stored state without changing it. Only UpToDate is compared with the algorithm
// version: with 5 as current, 4 or a missing version reports OldAlgorithm and 6 reports
// NewAlgorithm, while 5 stays UpToDate.
int BeamLoudspeakerSystemObject::filterStateEff() const
{
    if (!m_preset)
        return int(Kep::FilterState::Uninitialized);
    const int stored = filterStateDb();
    if (stored != int(Kep::FilterState::UpToDate))
        return stored;
    const int version = readInt(m_preset, AlgorithmVersionAddress, -1);
    if (version < CurrentAlgorithmVersion)
        return int(Kep::FilterState::OldAlgorithm);
    if (version > CurrentAlgorithmVersion)
        return int(Kep::FilterState::NewAlgorithm);
    return stored;
}

bool BeamLoudspeakerSystemObject::isPresetDsdCompatible() const
{
    return m_presetDsdCompatible;
}

// The export needs a setup with an id, a box type and an internal filter; one empty value rules it
// out.
bool BeamLoudspeakerSystemObject::hasXglcExport() const
{
    const ClusterSetupDescription setup = clusterSetup();
    return !setup.setupId.isEmpty() && !setup.xglcBoxType.isEmpty() && !setup.xglcInternalFilter.isEmpty();
}

Zan::DPreset *BeamLoudspeakerSystemObject::preset() const
{
    return m_preset;
}

QVector<quint16> BeamLoudspeakerSystemObject::multiComponentModelIds() const
{
    return Kep::modelIds(dspDescriptions());
}

// An empty string means that the preset fits. Only the output count is checked, against the
// channels of the current components: 12 outputs for 16 channels gives the message with both
// numbers.
QString BeamLoudspeakerSystemObject::verifyPreset(const Zan::DPreset *preset) const
{
    const int got = Tah::nOutputs(preset);
    const int expected = nDspChannels();
    if (got == expected)
        return QString();
    return QCoreApplication::translate("Qel::BeamLoudspeakerSystemObject", "Unexpected number of channels: got %1, expected %2")
        .arg(got)
        .arg(expected);
}

void BeamLoudspeakerSystemObject::notifyPresetChange()
{
    updateFilterStateFromPreset();
}

// A different number of components means a different number of outputs, so they are rebuilt.
// Passing false keeps the current filterset unless the system has rules, which may select another
// for the new rigging.
void BeamLoudspeakerSystemObject::adaptToComponentNumber()
{
    resetToDefaultFilterset(false);
}

bool BeamLoudspeakerSystemObject::validateExtras() const
{
    return verifyPreset(m_preset).isEmpty();
}

// The key is ignored: a change to any component property makes up-to-date filters due for
// recomputation.
void BeamLoudspeakerSystemObject::notifyComponentChange(const QString &)
{
    if (filterStateDb() == int(Kep::FilterState::UpToDate))
        setFilterState(Kep::FilterState::NeedRecompute);
}

// Derives the state from the preset's contents alone, whatever state was stored before. The tests
// run from no preset, through switched off and no usable record, to the hash comparison.
void BeamLoudspeakerSystemObject::updateFilterStateFromPreset()
{
    if (!m_preset) {
        setFilterState(Kep::FilterState::Uninitialized);
        return;
    }
    updatePresetCompatibility();
    // Off is decided before the record is read, so a beam record left in the preset does not
    // matter while the filters are switched off.
    if (readInt(m_preset, AlgorithmIdAddress, -1) == AlgorithmOff) {
        setFilterState(Kep::FilterState::Off);
        return;
    }
    const std::optional<Mom::BeamBlob> record = Kep::tryExtractMomBeamBlob(m_preset);
    const ListenerObjectsModel *listeners = devicesModel()->listenerObjectsModel();
    if (!record || !listeners) {
        setFilterState(Kep::FilterState::NotReproducible);
        return;
    }
    // The hash is taken over the present scenario with the area roles from the record, so it can
    // equal the recorded one only if the same roles still lead to the same input.
    const std::string hash = Mom::scenarioHash(*this, record->areaTypeMap, *listeners);
    setFilterState(QByteArray::fromStdString(hash) == record->scenarioHash ? Kep::FilterState::UpToDate
                                                                            : Kep::FilterState::NotReproducible);
}

void BeamLoudspeakerSystemObject::notifyAreaChange(const ListenerAreaObject *area)
{
    // NeedRecompute is let through as well as UpToDate, because removing an area must still be
    // able to lower it to NotReproducible. The other states do not depend on areas.
    const int stored = filterStateDb();
    if (!area || (stored != int(Kep::FilterState::UpToDate) && stored != int(Kep::FilterState::NeedRecompute)))
        return;
    // Both remaining states imply a beam record in the preset. If it cannot be read, the area
    // roles are unknown and the filters can no longer be traced to a scenario.
    const std::optional<Mom::BeamBlob> record = Kep::tryExtractMomBeamBlob(m_preset);
    if (!record) {
        qCWarning(lcScenario) << "In" << name() << ": BeamBlob unreadable despite state" << stored;
        setFilterState(Kep::FilterState::NotReproducible);
        return;
    }
    // An area that is absent from the record or marked Ignore had no part in the computation, so
    // its change has no effect on the filters.
    const auto role = record->areaTypeMap.constFind(area->myId());
    if (role == record->areaTypeMap.constEnd() || role.value() == Mom::Ignore)
        return;
    // An edited area can be computed again with the recorded roles, but a removed one leaves the
    // record pointing at an area that is gone.
    setFilterState(area->isRemoved() ? Kep::FilterState::NotReproducible : Kep::FilterState::NeedRecompute);
}

BeamLoudspeakerSystemObject::FiltersetId BeamLoudspeakerSystemObject::currentFiltersetId() const
{
    const Zan::TreeItem *item = Tah::itemOrNull(m_preset, FiltersetIdAddress);
    return item ? FiltersetId(item->data().toString()) : FiltersetId();
}

// Without a speaker library the result is a default-constructed description, not an error.
FiltersetDescription BeamLoudspeakerSystemObject::currentFilterset() const
{
    const SpeakerLibrary *library = speakerLib();
    return library ? library->filtersetForId(currentFiltersetId()) : FiltersetDescription();
}

// The id must be written first: the rebuild reads it back through currentFiltersetId to resolve
// the channels' filters. In the reverse order the outputs would get the previous filterset's
// filters.
void BeamLoudspeakerSystemObject::setFilterset(const FiltersetId &id)
{
    if (!m_preset)
        return;
    Tah::tryWrite(m_preset, FiltersetIdAddress, id.toString());
    adaptAndResetPresetOutputs();
}

bool BeamLoudspeakerSystemObject::hasFiltersetRules() const
{
    return description().hasFiltersetRules();
}

// Beam clusters have their filterset fixed by the chosen setup; for other systems the rules are
// evaluated on the current rigging.
BeamLoudspeakerSystemObject::FiltersetId BeamLoudspeakerSystemObject::getFiltersetIdByRules() const
{
    if (systemCategory() == BeamClusterCategory)
        return clusterSetup().filtersetId;
    return findFiltersetByRules(riggingSummary());
}

// Rules take precedence over useDefault, and the default is used only if the system has
// filtersets. Otherwise the id stays and only the outputs are rebuilt. Each branch therefore ends
// in one rebuild, with the beam filters off.
void BeamLoudspeakerSystemObject::resetToDefaultFilterset(bool useDefault)
{
    const FiltersetId before = currentFiltersetId();
    const SpeakerSystemDescription system = description();
    if (system.hasFiltersetRules())
        setFilterset(getFiltersetIdByRules());
    else if (useDefault && system.hasFiltersets())
        setFilterset(system.defaultFiltersetId());
    else
        adaptAndResetPresetOutputs();
    // The signal depends on the id alone; a rebuild with the same filterset does not report a
    // filterset change.
    if (currentFiltersetId() != before)
        emit somethingChanged(CalcField::Filterset);
}

// Answers whether the preset still matches what the definition would produce today. No preset, a
// filterset other than the one the rules give, or missing DSP descriptions all count as
// incompatible.
bool BeamLoudspeakerSystemObject::calculatePresetCompatibility() const
{
    if (!m_preset)
        return false;
    if (hasFiltersetRules() && currentFiltersetId() != getFiltersetIdByRules())
        return false;
    // The defaults are written to a clone, so that the check neither overwrites the user's preset
    // nor triggers its write-back. The unique_ptr frees the clone on every return path.
    const std::unique_ptr<Zan::DPreset> clone(m_preset->clone());
    try {
        // FIR realisation is left out here, unlike in adaptAndResetPresetOutputs, so the clone
        // carries the plain filters.
        setDsdDefaultsOnPreset(clone.get(), false);
    } catch (const ScenarioDataInconsistency &) {
        return false;
    }
    return Kep::isCompatibleWithRespectToKep(clone.get(), m_preset);
}

void BeamLoudspeakerSystemObject::updatePresetCompatibility()
{
    setPresetDsdCompatible(calculatePresetCompatibility());
}

// Announces changes only. The flag starts as true, so the first check after loading emits a signal
// only for an incompatible preset.
void BeamLoudspeakerSystemObject::setPresetDsdCompatible(bool compatible)
{
    if (compatible == m_presetDsdCompatible)
        return;
    m_presetDsdCompatible = compatible;
    emit presetDsdCompatibilityChanged(compatible);
}

// One affected component is enough, because the check covers the whole system; returning at once
// avoids repeating it for further matches.
void BeamLoudspeakerSystemObject::notifyDsdChange(const QList<ComponentId> &componentIds)
{
    for (const LoudspeakerComponentObject *component : components()) {
        if (componentIds.contains(ComponentId(component->componentTypeId()))) {
            updatePresetCompatibility();
            return;
        }
    }
}

// Both conditions are needed: direction 0 alone, or the flag alone, keeps the DSPs in component
// order.
bool BeamLoudspeakerSystemObject::isDspOrderInverted() const
{
    return lineArrayDirection() == 0 && description().isFlyingRoutedFromBottom;
}

// Always in component order; the inversion is applied later by the Kep functions, so doing it here
// as well would cancel it out.
QVector<SpeakerComponentDescription> BeamLoudspeakerSystemObject::componentDescriptions() const
{
    QVector<SpeakerComponentDescription> descriptions;
    for (const LoudspeakerComponentObject *component : components())
        descriptions << component->speakerDescription();
    return descriptions;
}

QVector<BeamLoudspeakerSystemObject::DspPlus> BeamLoudspeakerSystemObject::dspDescriptions() const
{
    return Kep::dspDescriptions(componentDescriptions(), isDspOrderInverted());
}

int BeamLoudspeakerSystemObject::nDsps() const
{
    return dspDescriptions().size();
}

int BeamLoudspeakerSystemObject::nDspChannels() const
{
    return Kep::nDspChannels(dspDescriptions());
}

// Resolved anew on each call, so the result follows the current components, library and filterset.
Kep::DspChannels BeamLoudspeakerSystemObject::dspChannels() const
{
    return Kep::dspChannels(dspDescriptions(), speakerLib(), currentFiltersetId(), name());
}

double BeamLoudspeakerSystemObject::dspLatencyForChannel(int i) const
{
    return Kep::dspLatencyForChannel(i, dspDescriptions(), description().dspTypeId);
}

QVector<Kep::ChannelMappingEntry> BeamLoudspeakerSystemObject::channelMapping(bool sorted) const
{
    return Kep::channelMapping(componentDescriptions(), isDspOrderInverted(), sorted);
}

std::vector<Mom::CfsPtrPlus> BeamLoudspeakerSystemObject::buildFlatOutFilters() const
{
    const Kep::DspChannels channels = dspChannels();
    // Without a preset both descriptions are null, and gain and DAC level stay unrounded.
    const Kep::OutputItemGrid grid{m_preset ? m_preset->itemDescriptionByTag(ExtGainTag) : nullptr,
                                   m_preset ? m_preset->itemDescriptionByTag(MaxVTag) : nullptr};
    return Kep::buildFlatOutFilters(channels, dspDescriptions(), description().dspTypeId, grid,
                                    Zan::AmplifierCharacteristic(deviceTypeId()));
}

// The rounding grid comes from the given preset, but the filterset id comes from the system's own.
// A clone therefore gets the defaults of the current filterset. dspChannels throws before anything
// is written, so a failure there leaves the given preset untouched.
void BeamLoudspeakerSystemObject::setDsdDefaultsOnPreset(Zan::DPreset *preset, bool firize) const
{
    const Kep::DspChannels channels = dspChannels();
    const Kep::OutputItemGrid grid{preset->itemDescriptionByTag(ExtGainTag), preset->itemDescriptionByTag(MaxVTag)};
    const std::vector<Mom::CfsPtrPlus> stacks = Kep::buildFlatOutFilters(
        channels, dspDescriptions(), description().dspTypeId, grid, Zan::AmplifierCharacteristic(deviceTypeId()));
    Kep::writeDsdDefaultsToPreset(preset, stacks, channels.channels, firize, deviceSpecMini());
}

// The outputs are replaced first. If that throws, the filter state, context and compatibility flag
// keep their values.
void BeamLoudspeakerSystemObject::adaptAndResetPresetOutputs()
{
    if (!m_preset)
        return;
    setDsdDefaultsOnPreset(m_preset, true);
    setFilterState(Kep::FilterState::Off);
    // The component count may have changed, so the context's channel division has to follow the
    // new outputs.
    updateCtxFromDspDescriptions(dspDescriptions());
    // The outputs have just been written from the definition, so the flag is set directly, without
    // a clone and comparison.
    setPresetDsdCompatible(true);
}

void BeamLoudspeakerSystemObject::updateCtxFromDspDescriptions(const QVector<DspPlus> &dsps)
{
    // There is no context until initPreset has run, and then there is nothing to update.
    if (m_context)
        Kep::updateCtxFromDspDescriptions(*m_context, dsps);
}

} // namespace Qel
