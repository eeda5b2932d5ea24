/*
 * Parses one cluster setup from JSON and checks it against the speaker library. The constructor
 * resolves the ids relative to the definition they come from, fills in element names from the
 * library and refuses a filterset the library doesn't hold. Whether the components exist and
 * whether the filtersets define the aliases they need are separate questions, answered by
 * isComplete and validateFiltersets, which the constructor doesn't call.
 */
#include "qel/speakers/clustersetupdescription.h"

#include "qel/speakers/definitionranges.h"
#include "qel/speakers/filtersetdescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/common/exception.h"
#include "zan/device/globalid.h"
#include "zan/device/jsonobjwithpath.h"

namespace Qel {

ClusterSetupDescription::ClusterSetupDescription(const Zan::JsonObjWithPath &json,
                                                 const DsdId::IdType<DsdId::DsdPhantom> &dsdId,
                                                 const SpeakerLibrary *library)
{
    setupId = DsdId::IdType<DsdId::ClusterSetupPhantom>(json.parseString(QStringLiteral("setup_id")));
    filtersetId = DsdId::IdType<DsdId::FiltersetPhantom>(
        DsdId::globalizeIdText(json.tryParseString(QStringLiteral("filterset"), QString()), dsdId.toString()));
    name = json.parseString(QStringLiteral("name"));
    xglcBoxType = json.tryParseString(QStringLiteral("xglc_box_type"), QString());
    xglcInternalFilter = json.tryParseString(QStringLiteral("xglc_internal_filter"), QString());
    xglcFrame = json.tryParseString(QStringLiteral("xglc_frame"), QString());

    for (const Zan::JsonObjWithPath &e : json.parseArray(QStringLiteral("elements")).asObjVector()) {
        Element element;
        const QVector<double> direction = e.parseFloatVector(QStringLiteral("direction"));
        // The three at() calls below need this many values. Numbers after the third are ignored.
        if (direction.size() < 3)
            throw Zan::ConfigurationError(QStringLiteral("direction"),
                                          QStringLiteral("needs three elements (phi, theta, psi)"));
        element.direction = {{direction.at(0), direction.at(1), direction.at(2)}};
        element.componentId = DsdId::parseGlobalId<DsdId::ComponentPhantom>(e, QStringLiteral("component_id"), dsdId,
                                                                            DsdId::NoCheck);
        // The component's own name is the fallback for an element without an element_name, so the
        // component is looked up for each element, named or not.
        const QString componentName = library->componentForId(element.componentId).geometry.name;
        element.elementName = e.tryParseString(QStringLiteral("element_name"), componentName);
        element.position = DefinitionRanges::withinBounds(e, QStringLiteral("position"), e.parsePoint(QStringLiteral("position")));
        elements.append(element);
    }

    // A setup may leave its filterset out. An empty id therefore passes here, and
    // validateFiltersets then turns to the filtersets of the system.
    if (!filtersetId.isEmpty() && !library->containsFilterset(filtersetId))
        throw Zan::ConfigurationError(QStringLiteral("setups"),
                                      QStringLiteral("undefined filterset_id ") + filtersetId.toString());
}

// A setup without elements counts as complete, since no element fails the test.
bool ClusterSetupDescription::isComplete(const SpeakerLibrary *library) const
{
    for (const Element &e : elements) {
        if (!library->containsComponent(e.componentId))
            return false;
    }
    return true;
}

void ClusterSetupDescription::validateFiltersets(const SpeakerSystemDescription &system,
                                                 const SpeakerLibrary *library) const
{
    // With a filterset of its own the setup is checked against that one alone, otherwise against
    // each filterset of the system.
    const QVector<FiltersetDescription> filtersets =
        filtersetId.isEmpty() ? system.filtersets() : QVector<FiltersetDescription>{library->filtersetForId(filtersetId)};
    QSet<DsdId::Filter> aliases;
    for (const Element &e : elements) {
        // Components the library lacks add no aliases, so this check can pass for an incomplete
        // setup. isComplete is what detects those.
        if (library->containsComponent(e.componentId))
            aliases.unite(library->componentForId(e.componentId).aliasesInUse());
    }
    // With no filterset at all the loop below would have nothing to test and would let unresolved
    // aliases through. A setup whose components use no aliases needs no filterset.
    if (!aliases.isEmpty() && filtersets.isEmpty())
        throw Zan::ConfigurationError(QStringLiteral("setups"),
                                      QStringLiteral("Setup %1 needs to define filterset").arg(setupId.toString()));
    for (const FiltersetDescription &f : filtersets) {
        // Each candidate has to define the whole union of aliases, not just those of a single
        // element, so one incomplete filterset of the system is enough to fail the setup.
        if (!f.definesAliases(aliases))
            throw Zan::ConfigurationError(QStringLiteral("filterset"),
                                          QStringLiteral("filterset %1 misses required alias").arg(f.id.toString()));
    }
}

} // namespace Qel
