#pragma once

// Loudspeaker systems of the invented rigging definition in the shapes their placement and speaker
// distinguish: hanging and standing lines with mount angles, clusters, a single speaker, a line of its
// frame alone, components of a type the library does not know (first, in the middle, the only one) and
// a system without component rows. Written to the rows and read again as after opening a project.

#include "support/loudspeakerfixture.h"

#include "qel/logging.h"
#include "qel/scenario/componenttrafos.h"
#include "qel/speakers/clustersetupdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "support/persistentobjectaccess.h"

#include <QSqlQuery>

#include <vector>

namespace RiggedSystems {

// The chain as it was read before: each component's geometry asked for (its description copied) where
// it is used, the system's description once per property.
inline Qel::Kep::ComponentChain plainChainOf(const Qel::LoudspeakerSystemObject *system)
{
    Qel::Kep::ComponentChain chain;
    chain.systemCategory = system->systemCategory();
    const QVector<Qel::LoudspeakerComponentObject *> components = system->components();
    switch (chain.systemCategory) {
    case 0:
    case 3: {
        chain.stackedUpwards = system->lineArrayDirection() == 1;
        const Qel::FrameDescription base = system->baseFrameDescription();
        QVector<Qel::SystemComponentGeometry> geometries;
        for (const Qel::LoudspeakerComponentObject *c : components)
            geometries.append(c->geometry());
        for (int i = 0; i < components.size(); ++i) {
            Qel::Kep::ChainLink link;
            link.placement = Qel::Kep::placementOf(geometries.at(i));
            link.mountAngleDeg = components.at(i)->mountAngle();
            if (i + 1 < components.size())
                link.pivotToNext = geometries.at(i).pivotForConnectionTo(geometries.at(i + 1), base);
            chain.links.append(link);
        }
        break;
    }
    case 1:
    case 4: {
        const Qel::ClusterSetupDescription setup = system->clusterSetup();
        if (setup.setupId.isEmpty()) {
            qCCritical(Qel::lcScenario) << "ClusterSetup for" << system->name() << "couldn't be identified";
            break;
        }
        for (const Qel::ClusterSetupDescription::Element &e : setup.elements) {
            Qel::Kep::ClusterPlacement p;
            p.placement = Qel::Kep::placementOf(system->speakerLib()->geometryForId(e.componentId));
            p.position = e.position;
            p.phiDeg = e.direction[0];
            p.thetaDeg = e.direction[1];
            p.psiDeg = e.direction[2];
            chain.elements.append(p);
        }
        chain.clusterMountAngleDeg = components.isEmpty() ? 0.0 : components.first()->mountAngle();
        break;
    }
    case 2:
        if (!components.isEmpty()) {
            Qel::Kep::ChainLink link;
            link.placement = Qel::Kep::placementOf(components.first()->geometry());
            link.mountAngleDeg = components.first()->mountAngle();
            chain.links.append(link);
        }
        break;
    default:
        break;
    }
    return chain;
}

} // namespace RiggedSystems

struct RiggedSystemCase
{
    const char *name;
    QString system;            // "line", "cluster" or "single" of acme.rig
    QString setup;             // of a cluster
    QString base;              // a line's base frame, empty: the definition's first frame
    QStringList types;         // component types in row order (of acme.rig); empty: the rows as made
    QVector<double> angles;    // mount angles in row order
    bool withoutRows = false;  // every component row deleted
};

class RiggedSystemsTest : public LoudspeakerTest
{
protected:
    static std::vector<RiggedSystemCase> riggedCases()
    {
        const QString line = QStringLiteral("line");
        const QString ground = QStringLiteral("acme.rig.ground");
        const QString cluster = QStringLiteral("cluster");
        const QString single = QStringLiteral("single");
        return {
            {"hanging line, splayed", line, {}, {}, {"frame", "cabA", "cabA", "cabB"}, {-1.5, 2, 4, 3}},
            {"hanging line, straight", line, {}, {}, {"frame", "cabA", "cabA", "cabA"}, {0, 0, 0, 0}},
            {"standing on the ground frame", line, {}, ground, {"ground", "cabA", "cabA"}, {1, 2, 0.5}},
            {"standing, a cabinet it cannot carry", line, {}, ground, {"ground", "cabB", "cabA"}, {0, 3, 4}},
            {"the frame alone", line, {}, {}, {"frame"}, {2.5}},
            {"a cabinet of unknown type in the middle", line, {}, {}, {"frame", "cabA", "gone", "cabB"}, {0, 2, 4, 1}},
            {"the frame of unknown type", line, {}, {}, {"gone", "cabA", "cabB"}, {0.5, 2, 1}},
            {"a line without rows", line, {}, {}, {}, {}, true},
            {"cluster of two, tilted", cluster, QStringLiteral("two"), {}, {"cabA", "cabB"}, {7, 2}},
            {"cluster of one", cluster, QStringLiteral("one"), {}, {"cabB"}, {-3}},
            {"cluster whose setup is gone", cluster, QStringLiteral("gone"), {}, {"cabA", "cabB"}, {0, 0}},
            {"cluster of an unknown cabinet", cluster, QStringLiteral("two"), {}, {"gone", "cabB"}, {1, 0}},
            {"single, tilted", single, {}, {}, {"cabB"}, {12}},
            {"single of an unknown cabinet", single, {}, {}, {"gone"}, {0}},
            {"single without rows", single, {}, {}, {}, {}, true},
        };
    }

    Qel::LoudspeakerSystemObject *riggedSystem(const RiggedSystemCase &c)
    {
        const QString setup = c.setup == QLatin1String("gone") ? QStringLiteral("two") : c.setup;
        const int id = addSystem(QStringLiteral("acme.rig.") + c.system, setup);
        Qel::LoudspeakerSystemObject *s = system(id);
        if (!s)
            return nullptr;
        if (!c.base.isEmpty())
            Qel::writeText(*s, QStringLiteral("calc.base_setup"), c.base);
        if (!c.types.isEmpty() && c.system == QLatin1String("line"))
            s->setNComponents(c.types.size());
        QVector<int> rows;
        QSqlQuery query(manager->database());
        query.prepare(QStringLiteral("SELECT id FROM line_array_component WHERE device_id = ? ORDER BY id"));
        query.addBindValue(id);
        query.exec();
        while (query.next())
            rows << query.value(0).toInt();
        for (int i = 0; i < rows.size() && i < c.types.size(); ++i)
            exec(QStringLiteral("UPDATE line_array_component SET component_type = ?, mount_angle = ? WHERE id = ?"),
                 {QStringLiteral("acme.rig.") + c.types.at(i), c.angles.value(i), rows.at(i)});
        if (c.withoutRows)
            exec(QStringLiteral("DELETE FROM line_array_component WHERE device_id = ?"), {id});
        if (c.setup == QLatin1String("gone"))
            exec(QStringLiteral("UPDATE device_loudspeaker_system SET cluster_setup = 'gone' WHERE device_id = ?"),
                 {id});
        exec(QStringLiteral("UPDATE device_loudspeaker_system SET pos_x = 1.25, pos_y = -2, pos_z = 6.5, dir_phi = 33, "
                            "gain = -4.5 WHERE device_id = ?"),
             {id});
        manager->reloadModels();
        // The components are read now: their first read computes the statics, which log faults of their own.
        Qel::LoudspeakerSystemObject *read = system(id);
        if (read)
            read->components();
        return read;
    }
};
