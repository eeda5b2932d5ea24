#pragma once

// A temporary scenario with the built-in speaker definitions registered, and helpers that add
// loudspeaker systems and speaker groups by SQL, as a stored project holds them.

#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/scenariomodelsfixture.h"
#include "support/projecttestsupport.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"

#include <QStringList>
#include <QVector3D>

#include <memory>

class LoudspeakerScenarioTest : public ScenarioModelsTest
{
protected:
    static constexpr int BeamDeviceType = 273; // its presets carry the filterset id
    static constexpr Zan::PresetTypeId BeamPresetType = 252;

    void SetUp() override
    {
        library = std::make_unique<Qel::SpeakerLibrary>(projectTestRepository());
        for (const char *file : {"General.cvsd", "m-range.cvsd", "r-range.cvsd", "rk-range.cvsd"})
            library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
        setUpWith(nullptr, [this](Qel::ScenarioDbManager &m) {
            m.addPart(library.get());
            Qel::buildScenarioModels(m);
        });
    }

    void TearDown() override
    {
        manager.reset(); // before the library its objects ask
        ScenarioModelsTest::TearDown();
    }

    static QByteArray emptyBeamPreset() { return projectTestRepository()->createEmptyXmlPreset(BeamPresetType); }

    // A system of that type with one component row per entry; beam-steered ones get a dsp row with
    // the preset given. Call reload() after adding.
    int addSystem(const QString &name, const QString &systemType, const QStringList &components,
                  const QVector3D &pos = {}, double dirPhiDeg = 0.0, bool beam = false,
                  const QByteArray &preset = emptyBeamPreset(), const QVariant &clusterSetup = QVariant()) const
    {
        const int id = beam ? addDspDevice(Qel::Kep::DeviceCategory::SpeakerSystem, name, BeamDeviceType, preset)
                            : addPlainDevice(int(Qel::Kep::DeviceCategory::SpeakerSystem), name);
        exec(QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                            "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                            "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, ?, 0, NULL, 0)"),
             {id, systemType, pos.x(), pos.y(), pos.z(), dirPhiDeg, clusterSetup});
        for (const QString &component : components)
            exec(QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                                "filter_setting) VALUES (?, ?, 0, 0, 0)"),
                 {id, component});
        return id;
    }

    int addGroup(const QVector<int> &memberIds) const
    {
        const int id = addPlainDevice(int(Qel::Kep::DeviceCategory::SpeakerGroup), QStringLiteral("Selection"));
        for (int member : memberIds)
            exec(QStringLiteral("INSERT INTO device_group_devices (group_id, member_id) VALUES (?, ?)"), {id, member});
        return id;
    }

    void reload() const { manager->reloadModels(); }

    std::unique_ptr<Qel::SpeakerLibrary> library;
};
