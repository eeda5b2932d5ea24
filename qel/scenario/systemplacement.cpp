/*
 * Gathers from a loudspeaker system what is needed to place its components, as a ComponentChain,
 * and has the transforms computed from that. The short componentChainOf reads the system and hands
 * over to the long one, which fills links for arrays and single speakers or elements for clusters.
 * componentTrafosForRigging builds no chain: it goes from a setup's cluster elements straight to
 * clusterTrafos. The height functions at the end work apart from the chain and only add up
 * component heights.
 */
#include "qel/scenario/systemplacement.h"

#include "qel/logging.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/speakers/speakersystemsetup.h"

#include <vector>

namespace Qel::Kep {

namespace {

// These numbers are matched against the description's systemCategory, so changing one would send
// systems into the wrong branch of the switch in componentChainOf.
enum SystemCategory { LineArray = 0, Cluster = 1, Single = 2, BeamLineArray = 3, BeamCluster = 4 };

// LoudspeakerComponentObject::category of a type the library does not know.
constexpr int UnknownType = 2;

// A component's geometry; an unknown type's is empty, logged as LoudspeakerComponentObject::geometry logs it.
const SystemComponentGeometry &geometryOrNone(const PlacedComponent &component, const SystemComponentGeometry &none)
{
    // Returns a reference to either argument's geometry, so both the component's geometry and none
    // have to outlive the use of the result.
    if (component.geometry)
        return *component.geometry;
    qCWarning(lcScenario) << "Geometry requested for unknown LCO category";
    return none;
}

QVector<ClusterPlacement> clusterPlacements(const ClusterSetupDescription &setup, const SpeakerLibrary *library)
{
    // Built in a std::vector: GCC's -O2 flow analysis takes QVector's shared empty block for the
    // destination of these writes and warns of an overflow that cannot happen.
    std::vector<ClusterPlacement> elements(std::size_t(setup.elements.size()));
    // Without a library every element still gets its position and direction, only with the
    // placement of an empty geometry, so the result has one entry per setup element either way.
    for (int i = 0; i < setup.elements.size(); ++i) {
        const ClusterSetupDescription::Element &e = setup.elements[i];
        ClusterPlacement &p = elements[std::size_t(i)];
        p.placement = placementOf(library ? library->geometryForId(e.componentId) : SystemComponentGeometry());
        p.position = e.position;
        p.phiDeg = e.direction[0];
        p.thetaDeg = e.direction[1];
        p.psiDeg = e.direction[2];
    }
    return QVector<ClusterPlacement>(elements.begin(), elements.end());
}

} // namespace

ComponentChain componentChainOf(const LoudspeakerSystemObject *system)
{
    const QVector<LoudspeakerComponentObject *> components = system->components();
    const SpeakerLibrary *library = system->speakerLib();
    // Each geometry copied once, into storage that never moves.
    std::vector<SystemComponentGeometry> geometries(std::size_t(components.size()));
    QVector<PlacedComponent> placed(components.size());
    for (int i = 0; i < components.size(); ++i) {
        const LoudspeakerComponentObject *c = components.at(i);
        // An unknown type skips the library lookup and keeps its null geometry, but its mount
        // angle is still taken, so placed stays in step with the components index by index.
        if (c->category() != UnknownType) {
            geometries[std::size_t(i)] = library->geometryForId(SpeakerLibrary::ComponentId(c->componentTypeId()));
            placed[i].geometry = &geometries[std::size_t(i)];
        }
        placed[i].mountAngleDeg = c->mountAngle();
    }
    return componentChainOf(system, system->description(), system->baseFrameDescription(), placed);
}

ComponentChain componentChainOf(const LoudspeakerSystemObject *system, const SpeakerSystemDescription &description,
                                const FrameDescription &base, const QVector<PlacedComponent> &components)
{
    ComponentChain chain;
    chain.systemCategory = description.systemCategory;
    // Stands in for every unknown geometry and is pointed to by the list built for arrays, so it
    // has to live as long as the whole switch.
    const SystemComponentGeometry none;
    switch (chain.systemCategory) {
    case LineArray:
    case BeamLineArray: {
        // Without rigging an array stands on its base; a hanging base frame has category 0.
        chain.stackedUpwards = !description.hasRigging() || base.frameCategory != 0;
        // Resolved once per component before the links are built: an inner component is read twice
        // below, for its own link and as the next one of its predecessor, and calling
        // geometryOrNone there would log an unknown type twice.
        QVector<const SystemComponentGeometry *> geometries;
        geometries.reserve(components.size());
        for (const PlacedComponent &c : components)
            geometries.append(&geometryOrNone(c, none));
        chain.links.reserve(components.size());
        for (int i = 0; i < components.size(); ++i) {
            ChainLink link;
            link.placement = placementOf(*geometries.at(i));
            link.mountAngleDeg = components.at(i).mountAngleDeg;
            // The pivot depends on both neighbours and the base frame. Three components give
            // pivots for 0 to 1 and 1 to 2; the last link keeps its default.
            if (i + 1 < components.size())
                link.pivotToNext = geometries.at(i)->pivotForConnectionTo(*geometries.at(i + 1), base);
            chain.links.append(link);
        }
        break;
    }
    case Cluster:
    case BeamCluster: {
        const ClusterSetupDescription setup =
            description.clusterSetup(DsdId::IdType<DsdId::ClusterSetupPhantom>(system->clusterSetupId()));
        // An empty setup id marks a failed lookup. The chain is then returned with its category
        // set but without elements.
        if (setup.setupId.isEmpty()) {
            qCCritical(lcScenario) << "ClusterSetup for" << system->name() << "couldn't be identified";
            break;
        }
        chain.elements = clusterPlacements(setup, system->speakerLib());
        // A cluster has one mount angle for the whole, read from its first component; the angles
        // of the others are not used.
        chain.clusterMountAngleDeg = components.isEmpty() ? 0.0 : components.first().mountAngleDeg;
        break;
    }
    case Single:
        // Only the first component counts here, and it needs no pivot as nothing follows it. A
        // system without components gives a chain without links.
        if (!components.isEmpty()) {
            ChainLink link;
            link.placement = placementOf(geometryOrNone(components.first(), none));
            link.mountAngleDeg = components.first().mountAngleDeg;
            chain.links.append(link);
        }
        break;
    default:
        break;
    }
    return chain;
}

QVector<Zan::AffineTransformation> componentTrafos(const LoudspeakerSystemObject *system)
{
    return componentTrafos(componentChainOf(system));
}

QVector<Zan::AffineTransformation> componentTrafosForRigging(const SpeakerSystemSetup &setup)
{
    // No setup is looked up here, so a missing library is what counts as an unidentified cluster;
    // the result is then empty.
    if (!setup.library) {
        const QString name = setup.system.name.isEmpty() ? QStringLiteral("-- unknown --") : setup.system.name;
        qCCritical(lcScenario) << "ClusterSetup for" << name << "couldn't be identified";
        return {};
    }
    // No mount angle: the cluster formula with angle 0, which flips none of the tilts.
    return clusterTrafos(clusterPlacements(setup.clusterSetup, setup.library), 0.0);
}

double maxTotalHeight(const LoudspeakerSystemObject *system)
{
    double height = 0.0;
    for (const LoudspeakerComponentObject *c : system->components())
        height += c->geometry().height();
    return height;
}

// Works from the setup's component descriptions, so no scenario objects are needed; without
// components the height is 0.
double maxTotalHeight(const SpeakerSystemSetup &setup)
{
    double height = 0.0;
    for (int i = 0; i < setup.nComponents(); ++i)
        height += setup.componentDesc(i).geometry.height();
    return height;
}

double highestZSpeaker(const LoudspeakerSystemObject *system)
{
    const double z = system->getByLsColId(LoudspeakerSystemObject::PosZCol).toDouble();
    // Direction 1 builds upwards from the system's position: z 1.0 with four components of 0.5
    // gives 3.0. In other cases the position itself is taken as the highest point, here 1.0.
    return system->lineArrayDirection() == 1 ? z + maxTotalHeight(system) : z;
}

} // namespace Qel::Kep
