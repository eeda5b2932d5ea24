#pragma once

// What the benchmarks over a stored scenario of built-in loudspeakers share: the program's repository and
// speaker library, a logical-channel amplifier's preset, and rows for systems and routes written as a
// project stores them. The caller makes the Qt application first.

#include "qel/preset/dcruniversal.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treetags.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace bench {

inline const Qel::DCRUniversal *projectTestRepository()
{
    static const Qel::DCRUniversal *instance =
        new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    return instance;
}

// A logical-channel amplifier's preset: inputs Analog1 (playing the RK top's crossover preset) and
// AES1, four outputs playing the preset's channel 0 of input 0.
inline QByteArray ampPreset()
{
    using Provider = Zan::XoverPresetInfoProvider;
    std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(4001));
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, 2);
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 4);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::InputTypeTag}, int(Zan::InputAnalog1), false);
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::InputTypeTag}, int(Zan::InputAes1), false);
    Qel::Amp2::writeFullId(preset.get(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::SpeakerPresetRefTag},
                           Qel::Amp2::FullId(Provider::ProductLineId(QStringLiteral("zelvo.rk")),
                                             Provider::ComponentId(QStringLiteral("top")), Provider::PresetId(QStringLiteral("std"))));
    for (int o = 0; o < 4; ++o) {
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::InputRefTag}, 0, false);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::SpeakerComponentChannelIdTag}, 0, false);
    }
    return Zan::PresetXmlWriter::presetToXml(preset.get());
}

inline Qel::SpeakerLibrary *library()
{
    static Qel::SpeakerLibrary *instance = [] {
        auto *l = new Qel::SpeakerLibrary(projectTestRepository());
        for (const char *file : {"General.cvsd", "m-range.cvsd", "rk-range.cvsd"})
            l->parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
        return l;
    }();
    return instance;
}

// An empty temporary scenario over the library, with the program's simulated models.
inline Qel::ScenarioDbManager::Ptr simulatedScenario()
{
    return Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, [](Qel::ScenarioDbManager &m) {
        m.addPart(library());
        Qel::buildSimulatedScenarioModels(m);
    });
}

// A statement with its values; the row id it inserted.
inline QVariant run(QSqlQuery &query, const QString &statement, const QVariantList &values = {})
{
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    }
    return query.lastInsertId();
}

// A loudspeaker system of the given components at (x, 0, 8 m), aimed along +x.
inline int addSystem(QSqlQuery &q, const QString &name, const QString &type, const QStringList &components, double x, int autoEq)
{
    const int id = run(q, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (1, ?, NULL)"), {name}).toInt();
    run(q, QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                          "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                          "VALUES (?, ?, ?, 0, 8, 0, 0, 0, 0, NULL, 0, ?, 0)"),
        {id, type, x, autoEq});
    for (const QString &component : components)
        run(q, QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                              "filter_setting) VALUES (?, ?, 0, 0, 0)"),
            {id, component});
    return id;
}

// A high-level connection from a device port to another.
inline void route(QSqlQuery &q, int out, const QString &outPort, int in, const QString &inPort)
{
    run(q, QStringLiteral("INSERT INTO routing (out_device_id, out_port_id, in_device_id, in_port_id, connection_type) "
                          "VALUES (?, ?, ?, ?, 'hilevel')"),
        {out, outPort, in, inPort});
}

} // namespace bench
