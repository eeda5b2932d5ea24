/*
 * Turns the JSON object of one speaker system into a value and answers questions about it with the
 * help of the library it points to. Construction reads the common keys, then those of the
 * category, and for beam steering also gathers the filtersets and validates them against the
 * components or setups. Ids are stored as the file names them; the accessors filter or resolve
 * them in the library on each call, so their answers follow its current content. The library is
 * not owned and has to outlive the description; a default-constructed one has none, which the
 * accessors check for.
 */
#include "qel/speakers/speakersystemdescription.h"

#include "qel/speakers/filtersetdescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "zan/common/exception.h"
#include "zan/device/globalid.h"
#include "zan/device/jsonobjwithpath.h"

namespace Qel {

namespace {

template <typename Tag>
QList<DsdId::IdType<Tag>> readIds(const Zan::JsonObjWithPath &json, const QString &key,
                                  const DsdId::IdType<DsdId::DsdPhantom> &dsdId)
{
    QList<DsdId::IdType<Tag>> ids;
    // Ids are made global with the id of the defining file before they are stored; file order and
    // repetitions are kept.
    for (const QString &text : json.parseStringList(key))
        ids.append(DsdId::IdType<Tag>(DsdId::globalizeIdText(text, dsdId.toString())));
    return ids;
}

[[noreturn]] void fail(const QString &location, const QString &message)
{
    throw Zan::ConfigurationError(location, message);
}

} // namespace

SpeakerSystemDescription::SpeakerSystemDescription(const Zan::JsonObjWithPath &json,
                                                   const DsdId::IdType<DsdId::DsdPhantom> &fileId,
                                                   const DsdId::IdType<DsdId::SystemPhantom> &systemId,
                                                   const SpeakerLibrary *lib)
    : dsdId(fileId)
    , name(json.parseString(QStringLiteral("name")))
    , id(systemId)
    , manufacturer(json.parseString(QStringLiteral("manufacturer")))
    , systemCategory(json.parseInt(QStringLiteral("system_category")))
    , library(lib)
{
    switch (systemCategory) {
    case 0:
    case 3:
        // Both counts fall back to 1. A file with a maximum of 12 and a default of 4 passes, while
        // one that gives only the default of 4 fails, because 1 < 4.
        nMaxComponents = json.tryParseInt(QStringLiteral("n_max_components"), 1);
        nDefaultComponents = json.tryParseInt(QStringLiteral("n_default_components"), 1);
        if (nMaxComponents < nDefaultComponents)
            fail(QStringLiteral("n_default_components"), QStringLiteral("must be <= n_max_components"));
        frameIds = readIds<DsdId::ComponentPhantom>(json, QStringLiteral("frame_ids"), dsdId);
        componentIds = readIds<DsdId::ComponentPhantom>(json, QStringLiteral("component_ids"), dsdId);
        break;
    case 1:
    case 4: {
        const Zan::JsonArrWithPath array = json.parseArray(QStringLiteral("setups"));
        for (const Zan::JsonObjWithPath &setup : array.asObjVector())
            setups.append(ClusterSetupDescription(setup, dsdId, library));
        if (setups.isEmpty())
            throw Zan::ConfigurationErrorJP(array.path().toString(), QStringLiteral("Define at least one setup"));
        break;
    }
    case 2:
        componentIds = readIds<DsdId::ComponentPhantom>(json, QStringLiteral("component_ids"), dsdId);
        break;
    default:
        break;
    }
    // Categories without beam steering end here, unknown numbers included. Their dspTypeId and
    // filterset lists keep the initial values, even if a cluster setup names a filterset.
    if (!hasBeamsteering())
        return;

    const QList<FiltersetId> defined = library->filtersetIds();
    dspTypeId = json.parseDti(QStringLiteral("dsp_type_id"));
    isFlyingRoutedFromBottom = json.tryParseBoolean(QStringLiteral("is_flying_routed_from_bottom"), false);

    // The order of the next three steps matters: the explicit list, then the rules, then the
    // setups. Whatever is appended first becomes defaultFiltersetId().
    if (json.object().contains(QStringLiteral("filterset_ids"))) {
        filtersetIds = readIds<DsdId::FiltersetPhantom>(json, QStringLiteral("filterset_ids"), dsdId);
        for (const FiltersetId &f : qAsConst(filtersetIds)) {
            if (!defined.contains(f))
                fail(QStringLiteral("filterset_ids"), QStringLiteral("undefined filterset_id ") + f.toString());
        }
    }
    if (json.object().contains(QStringLiteral("filterset_rules"))) {
        if (systemCategory != 3)
            fail(QStringLiteral("speaker_system"),
                 QStringLiteral("filterset_rules unsupported for category %1").arg(systemCategory));
        for (const Zan::JsonObjWithPath &r : json.parseArray(QStringLiteral("filterset_rules")).asObjVector()) {
            const FiltersetRuleDescription rule(r);
            if (!defined.contains(rule.filtersetId))
                throw Zan::ConfigurationErrorJP(r.path().toString(),
                                                QStringLiteral("undefined filterset_id ") + rule.filtersetId.toString());
            // Only the id list is free of repeats from here. With filterset_ids [A] and rules for
            // B, A, B, filtersetIds becomes [A, B] while filtersetRules keeps three entries in
            // file order.
            if (!filtersetIds.contains(rule.filtersetId))
                filtersetIds.append(rule.filtersetId);
            filtersetRules.append(rule);
        }
    }
    // Has an effect for category 4 only, as category 3 reads no setups. A setup may leave its
    // filterset empty.
    for (const ClusterSetupDescription &setup : qAsConst(setups)) {
        if (!setup.filtersetId.isEmpty() && !filtersetIds.contains(setup.filtersetId))
            filtersetIds.append(setup.filtersetId);
    }

    // Validation comes last because it needs the finished filtersetIds. Component ids the library
    // does not hold are tolerated as long as one usable component remains.
    if (systemCategory == 3) {
        if (allowedComponentIds().isEmpty())
            fail(QStringLiteral("speaker_system"), QStringLiteral("System %1 has no components defined").arg(id.toString()));
        validateFiltersetsForAllowedComponents();
    } else {
        // Incomplete setups do not fail the system while at least one is complete, and they are
        // not validated.
        const auto complete = clusterSetupIdsComplete();
        if (complete.isEmpty())
            fail(QStringLiteral("speaker_system"),
                 QStringLiteral("System %1 has no complete setup defined").arg(id.toString()));
        for (const auto &setupId : complete)
            clusterSetup(setupId).validateFiltersets(*this, library);
    }
}

bool SpeakerSystemDescription::hasBeamsteering() const
{
    return systemCategory == 3 || systemCategory == 4;
}

bool SpeakerSystemDescription::hasRigging() const
{
    return systemCategory == 0 || systemCategory == 3;
}

QList<SpeakerSystemDescription::ComponentId> SpeakerSystemDescription::allowedComponentIds() const
{
    QList<ComponentId> ids;
    for (const ComponentId &c : componentIds) {
        // Without a library no id can be confirmed, so the list is empty rather than unfiltered.
        if (library && library->containsComponent(c))
            ids.append(c);
    }
    return ids;
}

QList<SpeakerSystemDescription::ComponentId> SpeakerSystemDescription::allowedFrameIds() const
{
    QList<ComponentId> ids;
    for (const ComponentId &f : frameIds) {
        if (library && library->containsFrame(f))
            ids.append(f);
    }
    return ids;
}

QVector<SpeakerComponentDescription> SpeakerSystemDescription::allowedComponents() const
{
    QVector<SpeakerComponentDescription> components;
    if (!library)
        return components;
    // Going through allowedComponentIds() means that componentForId() is asked only for ids the
    // library holds.
    for (const ComponentId &c : allowedComponentIds())
        components.append(library->componentForId(c));
    return components;
}

QList<DsdId::IdType<DsdId::ClusterSetupPhantom>> SpeakerSystemDescription::clusterSetupIdsComplete() const
{
    QList<DsdId::IdType<DsdId::ClusterSetupPhantom>> ids;
    for (const ClusterSetupDescription &setup : setups) {
        if (library && setup.isComplete(library))
            ids.append(setup.setupId);
    }
    return ids;
}

ClusterSetupDescription
SpeakerSystemDescription::clusterSetup(const DsdId::IdType<DsdId::ClusterSetupPhantom> &setupId) const
{
    for (const ClusterSetupDescription &setup : setups) {
        if (setup.setupId == setupId)
            return setup;
    }
    // No match yields a default-constructed setup, not an error; with repeated ids the first one
    // wins.
    return ClusterSetupDescription();
}

SystemComponentGeometry SpeakerSystemDescription::geometryForId(const ComponentId &componentId) const
{
    return library ? library->geometryForId(componentId) : SystemComponentGeometry();
}

bool SpeakerSystemDescription::hasFiltersets() const
{
    return !filtersetIds.isEmpty();
}

bool SpeakerSystemDescription::hasFiltersetRules() const
{
    // For clusters the filterset named by a setup takes the place of rules, and the first setup
    // alone decides the answer.
    if (!setups.isEmpty())
        return !setups.first().filtersetId.isEmpty();
    return !filtersetRules.isEmpty();
}

SpeakerSystemDescription::FiltersetId SpeakerSystemDescription::defaultFiltersetId() const
{
    return filtersetIds.isEmpty() ? FiltersetId() : filtersetIds.first();
}

QVector<FiltersetDescription> SpeakerSystemDescription::filtersets() const
{
    QVector<FiltersetDescription> result;
    // The result has the length and order of filtersetIds, so both can be walked by the same
    // index; without a library the entries are default descriptions.
    for (const FiltersetId &f : filtersetIds)
        result.append(library ? library->filtersetForId(f) : FiltersetDescription());
    return result;
}

Zan::VendorId SpeakerSystemDescription::vendorId() const
{
    // 255 stands for no vendor, the same value that verifyFile() rejects as incompatible.
    return library ? library->dsdDescriptionByKey(dsdId).vendorId : Zan::VendorId(255);
}

void SpeakerSystemDescription::validateFiltersetsForAllowedComponents()
{
    QSet<DsdId::Filter> aliases;
    for (const SpeakerComponentDescription &component : allowedComponents()) {
        // The aliases add up over all components before any filterset is checked. If one component
        // uses alias a and another b, a filterset that defines only a fails, even if it would suit
        // the first component alone.
        aliases.unite(component.aliasesInUse());
        // A system may do without filtersets only while none of its allowed components uses an
        // alias.
        if (!aliases.isEmpty() && filtersetIds.isEmpty())
            fail(QStringLiteral("speaker_system"),
                 QStringLiteral("Using comp %1 without defining filtersets").arg(component.geometry.id.toString()));
    }
    for (const FiltersetDescription &f : filtersets()) {
        if (!f.definesAliases(aliases))
            fail(QStringLiteral("filterset"), QStringLiteral("filterset %1 misses required alias").arg(f.id.toString()));
    }
}

} // namespace Qel
