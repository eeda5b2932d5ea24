#pragma once

// A small invented speaker definition with what rigged, clustered and single loudspeaker systems use:
// two cabinets, a hanging frame with pinpoints, number and load limits, a ground stack frame, a
// cluster with two setups and a single speaker. Header only; builds on dsdtestfile.h.
//
//   acme.rig.cabA   20 kg, one input, next pivot (0, 0, -0.4), centre of gravity (-0.1, 0, -0.2);
//                   to cabA at 0, 2 or 4 degrees (load limit 100, rear anchor (-0.3, 0, 0)),
//                   to cabB at 1 or 3 degrees
//   acme.rig.cabB   30 kg, no inputs list, next pivot (0, 0, -0.5), centre (0.1, 0, -0.25);
//                   to cabB at 0 or 5 degrees; nothing may follow it but cabB
//   acme.rig.frame  10 kg hanging frame (category 0), pinpoints x = -0.2, 0, 0.2; at most 4
//                   components below it and 2 of cabB; carries cabA or cabB at 0 degrees
//   acme.rig.ground stack frame (category 1) without pinpoints; carries cabA
//   acme.rig.line     line array of cabA, cabB below frame or ground, 3 components by default
//   acme.rig.cluster  cluster, setups "two" (cabA, cabB tilted 10 degrees) and "one" (cabB)
//   acme.rig.single   single speaker cabB
// and systems the devices model cannot build: acme.rig.noframe (a line array whose frame is unknown),
// acme.rig.stuck (below the ground frame only cabA may hang, but the array allows only cabB) and
// acme.rig.nocab (a single speaker of an unknown cabinet).

#include "support/dsdtestfile.h"

namespace DsdTest {

inline QJsonObject connection(const QString &to, const QJsonArray &angles)
{
    return QJsonObject{{QStringLiteral("to"), to}, {QStringLiteral("allowed_angles"), angles}};
}

inline QJsonObject riggingDefinition()
{
    QJsonObject cabA = component(QStringLiteral("~.cabA"), piston(2), 2);
    cabA.insert(QStringLiteral("weight"), 20);
    cabA.insert(QStringLiteral("next_pivot"), QJsonArray{0, 0, -0.4});
    cabA.insert(QStringLiteral("gravity_centre"), QJsonArray{-0.1, 0, -0.2});
    cabA.insert(QStringLiteral("inputs"), QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{0}}}});
    QJsonObject toA = connection(QStringLiteral("~.cabA"), QJsonArray{0, 2, 4});
    toA.insert(QStringLiteral("load_limit"), 100);
    toA.insert(QStringLiteral("rear_anchor"), QJsonArray{-0.3, 0, 0});
    cabA.insert(QStringLiteral("connections"), QJsonArray{toA, connection(QStringLiteral("~.cabB"), QJsonArray{1, 3})});

    QJsonObject cabB = component(QStringLiteral("~.cabB"), piston());
    cabB.insert(QStringLiteral("weight"), 30);
    cabB.insert(QStringLiteral("next_pivot"), QJsonArray{0, 0, -0.5});
    cabB.insert(QStringLiteral("gravity_centre"), QJsonArray{0.1, 0, -0.25});
    cabB.insert(QStringLiteral("connections"), QJsonArray{connection(QStringLiteral("~.cabB"), QJsonArray{0, 5})});

    QJsonObject frame = component(QStringLiteral("~.frame"), QJsonObject());
    frame.insert(QStringLiteral("name"), QStringLiteral("Frame"));
    frame.insert(QStringLiteral("weight"), 10);
    frame.insert(QStringLiteral("next_pivot"), QJsonArray{0, 0, -0.1});
    frame.insert(QStringLiteral("gravity_centre"), QJsonArray{0, 0, -0.05});
    frame.insert(QStringLiteral("frame_category"), 0);
    frame.insert(QStringLiteral("pin_points"), QJsonArray{QJsonArray{-0.2, 0, 0}, QJsonArray{0, 0, 0}, QJsonArray{0.2, 0, 0}});
    frame.insert(QStringLiteral("limit"),
                 QJsonObject{{QStringLiteral("number"),
                              QJsonObject{{QStringLiteral("total"), 4}, {QStringLiteral("acme.rig.cabB"), 2}}}});
    frame.insert(QStringLiteral("connections"), QJsonArray{connection(QStringLiteral("~.cabA"), QJsonArray{0}),
                                                           connection(QStringLiteral("~.cabB"), QJsonArray{0})});

    QJsonObject ground = component(QStringLiteral("~.ground"), QJsonObject());
    ground.insert(QStringLiteral("name"), QStringLiteral("Ground"));
    ground.insert(QStringLiteral("frame_category"), 1);
    ground.insert(QStringLiteral("pin_points"), QJsonArray());
    ground.insert(QStringLiteral("connections"), QJsonArray{connection(QStringLiteral("~.cabA"), QJsonArray{0})});

    const QJsonObject line{{QStringLiteral("speaker_system_id"), QStringLiteral("~.line")},
                           {QStringLiteral("name"), QStringLiteral("Line")},
                           {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                           {QStringLiteral("system_category"), 0},
                           {QStringLiteral("n_max_components"), 8},
                           {QStringLiteral("n_default_components"), 3},
                           {QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.cabA"), QStringLiteral("~.cabB")}},
                           {QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.frame"), QStringLiteral("~.ground")}}};
    const auto element = [](const QString &component, double z, double theta) {
        return QJsonObject{{QStringLiteral("component_id"), component},
                           {QStringLiteral("position"), QJsonArray{0, 0, z}},
                           {QStringLiteral("direction"), QJsonArray{0, theta, 0}}};
    };
    const QJsonObject cluster{
        {QStringLiteral("speaker_system_id"), QStringLiteral("~.cluster")},
        {QStringLiteral("name"), QStringLiteral("Cluster")},
        {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
        {QStringLiteral("system_category"), 1},
        {QStringLiteral("setups"),
         QJsonArray{QJsonObject{{QStringLiteral("setup_id"), QStringLiteral("two")},
                                {QStringLiteral("name"), QStringLiteral("Two")},
                                {QStringLiteral("elements"), QJsonArray{element(QStringLiteral("~.cabA"), 0, 0),
                                                                        element(QStringLiteral("~.cabB"), -0.5, 10)}}},
                    QJsonObject{{QStringLiteral("setup_id"), QStringLiteral("one")},
                                {QStringLiteral("name"), QStringLiteral("One")},
                                {QStringLiteral("elements"), QJsonArray{element(QStringLiteral("~.cabB"), 0, 0)}}}}}};
    const QJsonObject single{{QStringLiteral("speaker_system_id"), QStringLiteral("~.single")},
                             {QStringLiteral("name"), QStringLiteral("Single")},
                             {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                             {QStringLiteral("system_category"), 2},
                             {QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.cabB")}}};

    QJsonObject noframe = line;
    noframe.insert(QStringLiteral("speaker_system_id"), QStringLiteral("~.noframe"));
    noframe.insert(QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.gone")});
    QJsonObject stuck = line;
    stuck.insert(QStringLiteral("speaker_system_id"), QStringLiteral("~.stuck"));
    stuck.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.cabB")});
    stuck.insert(QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.ground")});
    QJsonObject nocab = single;
    nocab.insert(QStringLiteral("speaker_system_id"), QStringLiteral("~.nocab"));
    nocab.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.gone")});

    QJsonObject t = top(QStringLiteral("acme.rig"));
    t.insert(QStringLiteral("speaker_components"), QJsonArray{cabA, cabB});
    t.insert(QStringLiteral("frames"), QJsonArray{frame, ground});
    t.insert(QStringLiteral("speaker_systems"), QJsonArray{line, cluster, single, noframe, stuck, nocab});
    return t;
}

} // namespace DsdTest
