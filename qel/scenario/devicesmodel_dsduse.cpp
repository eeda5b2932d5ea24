/*
 * Definition ids are turned into sets of text here, so that ids of different kinds can be looked
 * up together. One path asks whether the library still offers what the scenario names: it checks
 * the loudspeaker systems with their components first and the amplifiers' crossover presets last.
 * The other compares an installed definition with its replacement and searches the scenario only
 * for ids that would disappear. Both rely on usesComponentType or the same walk over a system's
 * components, and neither changes the model.
 */
#include "qel/scenario/devicesmodel.h"

#include "qel/logging.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/dsddescription.h"
#include "qel/speakers/speakerlibpresetsearchhelper.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"

#include <QSet>

#include <algorithm>
#include <memory>

// What the scenario takes from the installed speaker definitions: whether they still provide it, and
// whether an update of one file would take it away.

namespace Qel {

namespace {

// System, component and frame ids are distinct C++ types; as text they fit one set type and
// compare directly with the type strings that scenario objects hold.
template <typename Id>
QSet<QString> idTexts(const QList<Id> &ids)
{
    QSet<QString> texts;
    for (const Id &id : ids)
        texts.insert(id.toString());
    return texts;
}

// As Qt prints a set of definition ids, in a stable order.
QString setText(const QSet<QString> &ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    // QSet iterates in an unspecified order, so sorting keeps the text the same for equal sets:
    // {b, a} prints as QSet(DsdId(a), DsdId(b)) and an empty set as QSet().
    std::sort(sorted.begin(), sorted.end());
    for (QString &id : sorted)
        id = QStringLiteral("DsdId(%1)").arg(id);
    return QStringLiteral("QSet(%1)").arg(sorted.join(QStringLiteral(", ")));
}

// Whether a component of the system has one of the types.
bool usesComponentType(const LoudspeakerSystemObject *system, const QSet<QString> &types)
{
    for (int i = 0; i < system->nComponents(); ++i) {
        if (types.contains(system->component(i)->componentTypeId()))
            return true;
    }
    return false;
}

} // namespace

// Without a library both id sets are empty, so the first loudspeaker system already counts as
// missing, while a scenario with neither systems nor crossover presets still returns false.
bool DevicesModel::areDsdsMissing() const
{
    const SpeakerLibrary *library = speakerLib();
    const QSet<QString> systemIds = library ? idTexts(library->systemIds()) : QSet<QString>();
    // Frames belong in this set because a line array stores its frame as an ordinary component
    // row; without them such a system would be reported missing.
    const QSet<QString> componentIds =
        library ? idTexts(library->componentIds()).unite(idTexts(library->frameIds())) : QSet<QString>();
    for (const LoudspeakerSystemObject *system : speakerSystems()) {
        if (!systemIds.contains(system->systemTypeId()))
            return true;
        for (int i = 0; i < system->nComponents(); ++i) {
            if (!componentIds.contains(system->component(i)->componentTypeId()))
                return true;
        }
    }
    // The catalogues are built once, and only when an amplifier plays crossover presets.
    std::unique_ptr<SpeakerLibPresetSearchHelper> search;
    for (const Amplifier2Object *amp : amplifier2s()) {
        const QVector<Amp2::FullId> ids = amp->preset() ? Amp2::xoverPresetIds(amp->preset()) : QVector<Amp2::FullId>();
        if (ids.isEmpty())
            continue;
        // The helper needs a library, so this test has to come before it is built.
        if (!library)
            return true;
        if (!search)
            search = std::make_unique<SpeakerLibPresetSearchHelper>(library);
        if (!search->containsAllPresets(ids))
            return true;
    }
    return false;
}

bool DevicesModel::isSystemInUse(const DsdId::IdType<DsdId::SystemPhantom> &systemId) const
{
    const QVector<LoudspeakerSystemObject *> systems = speakerSystems();
    return std::any_of(systems.cbegin(), systems.cend(),
                       [&](const LoudspeakerSystemObject *s) { return s->systemTypeId() == systemId.toString(); });
}

bool DevicesModel::isComponentInUse(const DsdId::IdType<DsdId::ComponentPhantom> &componentId) const
{
    const QSet<QString> type{componentId.toString()};
    const QVector<LoudspeakerSystemObject *> systems = speakerSystems();
    return std::any_of(systems.cbegin(), systems.cend(),
                       [&](const LoudspeakerSystemObject *s) { return usesComponentType(s, type); });
}

Kep::DsdScenarioConflict DevicesModel::checkForConflicts(const DsdDescription &description) const
{
    const SpeakerLibrary *library = speakerLib();
    if (!library)
        return Kep::DsdScenarioConflict::NoConflict;
    const DsdDescription installed = library->dsdDescriptionByKey(description.dsdId);
    // Only ids that vanish matter: installed {A, B, C} against new {A, C, D} leaves {B}, and the
    // added D causes no conflict.
    const QSet<QString> removedSystems = idTexts(installed.systemIds).subtract(idTexts(description.systemIds));
    const QSet<QString> removedComponents = idTexts(installed.componentIds).subtract(idTexts(description.componentIds));
    const QSet<QString> removedFrames = idTexts(installed.frameIds).subtract(idTexts(description.frameIds));
    if (removedSystems.isEmpty() && removedComponents.isEmpty() && removedFrames.isEmpty())
        return Kep::DsdScenarioConflict::NoConflict;
    qCDebug(lcScenario).noquote() << "DSD update removes systemIds:" << setText(removedSystems)
                                  << ", componentIds:" << setText(removedComponents) << ", frameIds:"
                                  << setText(removedFrames);
    // unite() changes the set it is called on, hence the copy. Components and frames are merged
    // because both appear as component types in a system.
    const QSet<QString> removedTypes = QSet<QString>(removedComponents).unite(removedFrames);
    for (const LoudspeakerSystemObject *system : speakerSystems()) {
        if (removedSystems.contains(system->description().id.toString()) || usesComponentType(system, removedTypes))
            return Kep::DsdScenarioConflict::Unfixable;
    }
    return Kep::DsdScenarioConflict::NoConflict;
}

} // namespace Qel
