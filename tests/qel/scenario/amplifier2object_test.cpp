#include "qel/scenario/amplifier2object.h"

#include "qel/preset/fileencryptionpw.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/amp2preset.h"
#include "support/crossoverdefinition.h"
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/scenariomodelsfixture.h"
#include "support/waitfor.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/common/aescrypt.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treetags.h"

#include <QBuffer>
#include <QSignalSpy>

#include <functional>

namespace {

using Qel::Kep::DeviceCategory;
using Source = Qel::AmplifierGenericObject::Source;

class Amplifier2ObjectTest : public ScenarioModelsTest
{
protected:
    Qel::Amplifier2Object *addAmp(const QByteArray &stored)
    {
        const int id = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Krel"), 176, stored);
        manager->reloadModels();
        return device<Qel::Amplifier2Object>(id);
    }

    QByteArray storedPreset() const
    {
        return QByteArray::fromHex(sql(QStringLiteral("SELECT hex(user_preset) FROM dsp")).toLatin1());
    }
};

TEST_F(Amplifier2ObjectTest, SourcesOfOutputs)
{
    Qel::Amplifier2Object *amp =
        addAmp(amp2Preset({Zan::InputAnalog1, Zan::InputAnalog2, Zan::InputAesSum}, {2, 0, 255}));
    ASSERT_NE(amp, nullptr);
    const Zan::TIAddr input0{Zan::DeviceTag, Zan::InputTag, 0};
    const Zan::TIAddr input2{Zan::DeviceTag, Zan::InputTag, 2};
    const struct
    {
        const char *port;
        QVector<Source> sources;
        bool warned;
    } cases[] = {
        {"amp.0", {{input2, Zan::InputAes1}, {input2, Zan::InputAes2}}, false},
        {"amp.1", {{input0, Zan::InputAnalog1}}, false},
        {"amp.2", {}, false}, // an input the preset lacks: its type counts as Off
        {"amp.7", {}, false}, // no such output
        {"hwo.0", {}, true},
        {"amp", {}, true},
        {"amp.x", {}, true},
        {"vm.direct", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port);
        LogCapture log;
        EXPECT_EQ(amp->srcInputsForOutPort(QString::fromLatin1(c.port)), c.sources);
        EXPECT_EQ(log.has(QtWarningMsg, {"Unsupported port type for Amplifier2Object:", "Krel", "/", c.port,
                                         " - not implemented!"}),
                  c.warned)
            << log.text().toStdString();
    }
    EXPECT_EQ(amp->srcHwisForOutPort(QStringLiteral("amp.0")), (QSet<Zan::Inputtype>{Zan::InputAes1, Zan::InputAes2}));
    EXPECT_EQ(amp->itypePreset(), amp->preset());

    EXPECT_EQ(amp->availableOutputs(), (QStringList{"amp.0", "amp.1", "amp.2"}));
    QStringList inputs;
    for (Zan::Inputtype type : Zan::AmplifierCharacteristic(176_dti).availablePhysicalInputs())
        inputs << QStringLiteral("hwi.%1").arg(int(type));
    EXPECT_EQ(amp->availableInputs(), inputs);
    EXPECT_TRUE(amp->isCloneable());
    EXPECT_FALSE(amp->icon().isNull());
}

TEST_F(Amplifier2ObjectTest, OutputsFollowThePresetStructure)
{
    Qel::Amplifier2Object *amp = addAmp(amp2Preset({Zan::InputAnalog1}, {0}));
    EXPECT_EQ(amp->availableOutputs(), QStringList{QStringLiteral("amp.0")});
    amp->preset()->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 2);
    EXPECT_EQ(amp->availableOutputs(), (QStringList{"amp.0", "amp.1"}));
    // Saving prepares (writes the preset back) first.
    amp->forceSave();
}

TEST_F(Amplifier2ObjectTest, PlainStoredPresetIsWrittenBackEncryptedOnceAfterTheLastEdit)
{
    const QByteArray plain = amp2Preset({Zan::InputAnalog1}, {0});
    ASSERT_TRUE(plain.startsWith("<?xml version=\"1.0\""));
    Qel::Amplifier2Object *amp = addAmp(plain);
    ASSERT_NE(amp, nullptr);
    QSignalSpy changes(amp, &Qel::AbstractPersistentObject::somethingChanged);
    const auto count = [&changes](const char *key) {
        int n = 0;
        for (const QList<QVariant> &args : changes)
            n += args.at(0).toString() == QLatin1String(key);
        return n;
    };

    for (int i = 0; i < 10; ++i) {
        amp->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::GainTag}, -double(i + 1), false);
        QTest::qWait(10);
    }
    EXPECT_EQ(count("dsp.user_preset"), 0);
    ASSERT_TRUE(waitFor([&] { return count("dsp.user_preset") > 0; }));
    ASSERT_TRUE(waitFor([&] { return !amp->hasPendingChanges(); }));
    QTest::qWait(150);
    EXPECT_EQ(count("dsp.user_preset"), 1);
    EXPECT_EQ(count("calc.preset_audio"), 10);

    const QByteArray stored = storedPreset();
    EXPECT_FALSE(stored.startsWith("<?xml"));
    const QByteArray decrypted = Zan::AesCrypt::decrypt(stored, Qel::FileEncryptionPw::value());
    EXPECT_TRUE(decrypted.startsWith("<?xml version=\"1.0\""));

    // Renaming is written without being announced as a change of the sound.
    changes.clear();
    amp->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Renamed"), false);
    ASSERT_TRUE(waitFor([&] { return count("dsp.user_preset") == 1; }));
    EXPECT_EQ(count("calc.preset_audio"), 0);

    // The encrypted form reads back like the plain one.
    manager->reloadModels();
    Qel::Amplifier2Object *reread = devices->amplifier2s().value(0);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->preset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString(), QStringLiteral("Renamed"));
}

TEST_F(Amplifier2ObjectTest, PendingPresetEditIsPartOfAnImmediateSave)
{
    Qel::Amplifier2Object *amp = addAmp(amp2Preset({Zan::InputAnalog1}, {0}));
    amp->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Now"), false);
    ASSERT_TRUE(manager->forceSaveAllPendingChanges());
    const QByteArray xml = Zan::AesCrypt::decrypt(storedPreset(), Qel::FileEncryptionPw::value());
    EXPECT_TRUE(xml.contains("Now")) << xml.constData();
}

// A preset edit still in the write-back timer is saved inside the transaction of a forced save; when
// another object's save undoes that transaction, the edit must stay pending and reach the file later.
TEST_F(Amplifier2ObjectTest, PendingPresetEditOutlivesAnotherObjectsFailedSave)
{
    struct Door
    {
        const char *name;
        std::function<bool(Qel::DevicesModel *, Qel::ScenarioDbManager *)> save;
    };
    const Door doors[] = {
        {"forced save of everything",
         [](Qel::DevicesModel *, Qel::ScenarioDbManager *manager) { return manager->forceSaveAllPendingChanges(); }},
        {"adding a device",
         [](Qel::DevicesModel *devices, Qel::ScenarioDbManager *) {
             return devices->addAmplifier2(176_dti, 11_uid, 2, Zan::VendorId(49), QStringLiteral("Krel"), {}) > 0;
         }},
    };
    for (const Door &door : doors) {
        SCOPED_TRACE(door.name);
        exec(QStringLiteral("DELETE FROM device WHERE category = ?"), {int(DeviceCategory::Amplifier2)});
        const int first = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("First"), 176, amp2Preset({Zan::InputAnalog1}, {0}));
        const int second = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("Second"), 176, amp2Preset({Zan::InputAnalog1}, {0}));
        manager->reloadModels();
        device<Qel::Amplifier2Object>(first)->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Kept"), false);
        Qel::writeText(*device(second), QStringLiteral("name"), QStringLiteral("Refused"));
        ASSERT_TRUE(device(second)->hasPendingChanges());
        ASSERT_FALSE(device(first)->hasPendingChanges());
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON device WHEN NEW.id = %1 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(second));
        {
            LogCapture log;
            EXPECT_FALSE(door.save(devices, manager.get()));
        }
        exec(QStringLiteral("DROP TRIGGER refuse"));

        EXPECT_TRUE(device(first)->hasPendingChanges());
        ASSERT_TRUE(manager->forceSaveAllPendingChanges());
        const QByteArray stored = QByteArray::fromHex(
            sql(QStringLiteral("SELECT hex(user_preset) FROM dsp JOIN device ON device.dsp_id = dsp.id WHERE device.id = %1").arg(first))
                .toLatin1());
        EXPECT_TRUE(Zan::AesCrypt::decrypt(stored, Qel::FileEncryptionPw::value()).contains("Kept"));
        EXPECT_EQ(sql(QStringLiteral("SELECT name FROM device WHERE id = %1").arg(second)), QStringLiteral("Refused"));
    }
}

// A preset is refused when a played channel refers to a speaker preset no installed file holds; an
// unplayed channel and a channel without reference do not count.
TEST_F(Amplifier2ObjectTest, PresetsReferringToMissingSpeakerPresetsAreRefused)
{
    using CrossoverDefinition::fullId;
    const auto p = [](const char *preset) { return fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QString::fromLatin1(preset)); };
    Qel::Amplifier2Object *amp = addAmp(amp2Preset({Zan::InputAnalog1}, {0}));
    ASSERT_NE(amp, nullptr);
    // Inputs 0 and 1 are played, input 2 is not.
    const auto preset = [](const QVector<CrossoverDefinition::FullId> &refs) {
        QByteArray xml = amp2Preset({Zan::InputAnalog1, Zan::InputAnalog2, Zan::InputAnalog2}, {0, 1});
        QBuffer buffer(&xml);
        auto built = Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository());
        for (int i = 0; i < refs.size(); ++i)
            Qel::Amp2::writeFullId(built.get(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i, Zan::SpeakerPresetRefTag}, refs.at(i));
        return built;
    };
    const QString missing = QStringLiteral("Missing speaker definition");
    EXPECT_EQ(amp->verifyPreset(preset({}).get()), QString());
    EXPECT_EQ(amp->verifyPreset(preset({p("p1")}).get()), missing); // no speaker library at all

    DsdTest::Folder folder;
    Qel::SpeakerLibrary library(projectTestRepository());
    library.parseDsdFile(CrossoverDefinition::write(folder, QStringLiteral("a.cvsd"), QStringLiteral("acme.a"),
                                                    CrossoverDefinition::ddd({p("p1"), p("p2")})));
    manager->addPart(&library);
    struct Case {
        const char *name;
        QVector<CrossoverDefinition::FullId> refs;
        QString answer;
    };
    const Case cases[] = {
        {"both played channels installed", {p("p1"), p("p2")}, QString()},
        {"one played channel missing", {p("p1"), p("p9")}, missing},
        {"missing only on the unplayed channel", {p("p1"), p("p2"), p("p9")}, QString()},
        {"played channel without reference", {p("p1")}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(amp->verifyPreset(preset(c.refs).get()), c.answer) << c.name;
}

} // namespace
