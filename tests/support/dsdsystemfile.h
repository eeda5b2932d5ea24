/*
 * Builds the JSON description in memory: definition() fills the skeleton from DsdTest::top() with
 * parts made by channel() and setup(), and withSetups() extends such a description. Nothing is
 * written here; DsdTest::Folder::write() turns the result into a file. The parts refer to one
 * another only by id strings ("lim", "~.fs", the component ids), so an id changed in one place has
 * to change wherever it is named.
 */
#pragma once

// A definition file with two components, their DSPs, a limiter, a filterset and one speaker system, for
// the tests of what builds presets or setups from definitions.

#include "support/dsdtestfile.h"

#include <QStringList>
#include <QVector>

namespace DsdSystemFile {

// The filter is either a filter's name or a "$" alias that the setup's filterset resolves. Each
// channel names the limiter "lim", which definition() supplies.
inline QJsonObject channel(const QString &filter)
{
    return QJsonObject{{QStringLiteral("filter"), filter},        {QStringLiteral("limiter"), QStringLiteral("lim")},
                       {QStringLiteral("route"), 0},              {QStringLiteral("dac_out_dbu"), 0},
                       {QStringLiteral("amp_gain"), 20}};
}

inline QJsonObject setup(const QString &id, const QStringList &components)
{
    // One element is made per list entry, so a component listed twice gives two elements, both
    // with the same direction and position.
    QJsonArray elements;
    for (const QString &c : components)
        elements.append(QJsonObject{{QStringLiteral("direction"), QJsonArray{0, 90, 0}},
                                    {QStringLiteral("component_id"), c},
                                    {QStringLiteral("position"), QJsonArray{0, 0, 1}}});
    return QJsonObject{{QStringLiteral("setup_id"), id}, {QStringLiteral("name"), id}, {QStringLiteral("elements"), elements},
                       {QStringLiteral("filterset"), QStringLiteral("~.fs")}};
}

// Component ~.four: one DSP (model 1) of four channels; ~.one: one DSP (model 2) of one channel through
// the alias "$lf", which only the filterset ~.fs maps. System ~.sys (category 4, the DSP type given) has
// the setups "fo" (~.four, ~.one) and "oo" (~.one twice).
inline QJsonObject definition(int dspType, const QString &dsdId = QStringLiteral("acme.line"))
{
    // The "filters" and "measurements" arrays stay empty as top() made them; the arrays for
    // components and systems are replaced further down.
    QJsonObject top = DsdTest::top(dsdId);
    top.insert(QStringLiteral("limiters"), QJsonArray{QJsonObject{{QStringLiteral("limiter_id"), QStringLiteral("lim")},
                                                                  {QStringLiteral("amp_max_power"), 500},
                                                                  {QStringLiteral("speaker_impedance"), 8},
                                                                  {QStringLiteral("bands"), QJsonArray()}}});
    // The map's key is the alias without its "$": a channel with "$lf" finds "lf" here and ends up
    // with "bypass".
    top.insert(QStringLiteral("filtersets"),
               QJsonArray{QJsonObject{{QStringLiteral("filterset_id"), QStringLiteral("~.fs")},
                                      {QStringLiteral("name"), QStringLiteral("fs")},
                                      {QStringLiteral("filtermap"), QJsonObject{{QStringLiteral("lf"), QStringLiteral("bypass")}}}}});
    // Both components name the members "flat.spk" and "cabinet.geom", which Folder::write() adds
    // by default; a caller passing its own member list has to include them.
    QJsonObject four = DsdTest::component(QStringLiteral("~.four"), DsdTest::piston());
    const QJsonObject bypass = channel(QStringLiteral("bypass"));
    four.insert(QStringLiteral("dsps"), QJsonArray{QJsonObject{{QStringLiteral("model_id"), 1},
                                                               {QStringLiteral("channels"), QJsonArray{bypass, bypass, bypass, bypass}}}});
    QJsonObject one = DsdTest::component(QStringLiteral("~.one"), DsdTest::piston());
    one.insert(QStringLiteral("dsps"), QJsonArray{QJsonObject{{QStringLiteral("model_id"), 2},
                                                              {QStringLiteral("channels"), QJsonArray{channel(QStringLiteral("$lf"))}}}});
    top.insert(QStringLiteral("speaker_components"), QJsonArray{four, one});
    top.insert(QStringLiteral("speaker_systems"),
               QJsonArray{QJsonObject{{QStringLiteral("speaker_system_id"), QStringLiteral("~.sys")},
                                      {QStringLiteral("name"), QStringLiteral("Sys")},
                                      {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                                      {QStringLiteral("system_category"), 4},
                                      {QStringLiteral("dsp_type_id"), dspType},
                                      {QStringLiteral("setups"),
                                       QJsonArray{setup(QStringLiteral("fo"), {QStringLiteral("~.four"), QStringLiteral("~.one")}),
                                                  setup(QStringLiteral("oo"), {QStringLiteral("~.one"), QStringLiteral("~.one")})}}}});
    return top;
}


// The definition's first system with these setups added.
inline QJsonObject withSetups(QJsonObject top, const QVector<QJsonObject> &added)
{
    // Qt's JSON getters return copies, so each level is taken out, changed and put back. There
    // must be at least one system, since the first is read without a check.
    QJsonArray systems = top.value(QStringLiteral("speaker_systems")).toArray();
    QJsonObject system = systems.at(0).toObject();
    QJsonArray setups = system.value(QStringLiteral("setups")).toArray();
    for (const QJsonObject &s : added)
        setups.append(s);
    // Written back from the inside out: setups into the system, the system into the array, the
    // array into top. Without any one of these steps the added setups would be lost. The caller's
    // own object stays unchanged, as top was passed by value.
    system.insert(QStringLiteral("setups"), setups);
    systems.replace(0, system);
    top.insert(QStringLiteral("speaker_systems"), systems);
    return top;
}

} // namespace DsdSystemFile
