/*
 * Checks beam arrays as part of a loaded scenario: how their preset is read, reset from the
 * definition and saved, and how the state of their filters follows later edits. A reset picks the
 * filterset by rule and gives the preset one output per DSP channel, with the filters off. A
 * stored beam record carries a fingerprint of the scenario it was computed for, and reading the
 * state from the preset compares this with the scenario as it is now. From then on, edits of the
 * system or of the listener areas named in the record downgrade the state. Definition changes are
 * reported separately and concern the compatibility of the preset.
 */
#include "qel/scenario/beamloudspeakersystemobject.h"

#include "qel/errors.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/scenariohash.h"
#include "qel/speakers/riggingsummary.h"
#include "support/logcapture.h"
#include "support/loudspeakerscenariofixture.h"
#include "support/persistentobjectaccess.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QDataStream>
#include <QSignalSpy>

namespace {

using namespace Zan::Tags;
using Qel::BeamLoudspeakerSystemObject;
using State = Qel::Kep::FilterState;

const QString BeamArray = QStringLiteral("zelvo.r.array");
const QString BeamBox = QStringLiteral("zelvo.r.beam");
// Addresses of items directly below the device item of the preset. The algorithm, its version and
// the record are separate items, so they can be set independently.
const Zan::TIAddr AlgorithmId{DeviceTag, AlgorithmIdTag};
const Zan::TIAddr AlgorithmVersion{DeviceTag, AlgorithmVersionTag};
const Zan::TIAddr BeamBlob{DeviceTag, BeamBlobTag};

// The stored text of a beam record as the optimiser writes it (a little-endian portable archive of
// record version 1, compressed, Base64) with these area roles and fingerprint; other fields fresh.
QString beamRecordText(const QMap<int, int> &roles, const QByteArray &fingerprint)
{
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // The number of roles is written by hand as 64 bits, followed by the pairs in ascending key
    // order. Streaming the map itself would use Qt's own container layout instead.
    out << quint8(1) << quint32(1) << quint64(roles.size());
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        out << qint32(it.key()) << qint32(it.value());
    out << qint32(0) << qint32(0); // distribution, quality
    out << quint32(1) << qint32(4) << 0.7 << 0.4 << 0.15 << 15.0 << 0.05 << quint8(1) << quint8(0) << quint8(0)
        << quint8(1) << qint32(15) << 100.0 << 0.8 << 0.125 << qint32(0) << quint8(0);
    out << qint32(1) << quint8(1) << qint32(0) << qint32(300) << quint8(0);
    out << quint32(0) << quint8(0) << quint8(0) << quint8(0);
    // Length as 64 bits, then the bare bytes. Streaming the QByteArray would put Qt's own 32-bit
    // length in front of them.
    out << quint64(fingerprint.size());
    out.writeRawData(fingerprint.constData(), fingerprint.size());
    out << qint32(-1);
    // qCompress() puts the uncompressed size in four bytes before the zlib data, so the text
    // decodes with qUncompress() and not with a plain zlib reader. Base64 is pure ASCII, which
    // makes the Latin-1 conversion lossless.
    return QString::fromLatin1(qCompress(archive).toBase64());
}

class BeamSystemTest : public LoudspeakerScenarioTest
{
protected:
    // Null when the system was left out on loading, which one of the tests relies on.
    BeamLoudspeakerSystemObject *beam(int id) const { return device<BeamLoudspeakerSystemObject>(id); }

    // A beam array of n cabinets at (3, 4, 5) aiming 30 degrees, its outputs reset from the definition.
    BeamLoudspeakerSystemObject *resetArray(int n = 2)
    {
        QStringList components;
        for (int k = 0; k < n; ++k)
            components << BeamBox;
        // The position matters to the state test, which later moves the system away from x = 3.
        const int id = addSystem(QStringLiteral("Left"), BeamArray, components, {3, 4, 5}, 30.0, true);
        reload();
        // Fetched after the reload. The reset is skipped if there is no such system; callers then
        // receive null and check for it.
        BeamLoudspeakerSystemObject *system = beam(id);
        if (system)
            system->resetToDefaultFilterset(true);
        return system;
    }

    // Stores a beam record computed for the scenario as it is now (or with another fingerprint).
    void storeRecord(BeamLoudspeakerSystemObject *system, const QMap<int, int> &roles, bool fitting = true,
                     int algorithm = 5, int version = 5) const
    {
        // The fingerprint function wants typed roles, while the record text is written from the
        // plain numbers. Both have to come from the same map, or a fitting record would not fit.
        QMap<int, Qel::Mom::AreaType> typed;
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            typed.insert(it.key(), Qel::Mom::AreaType(it.value()));
        // Taken from the scenario at this moment, so changes that enter the fingerprint must be
        // made before the record is stored.
        const std::string hash = Qel::Mom::scenarioHash(*system, typed, *devices->listenerObjectsModel());
        Zan::DPreset *preset = system->preset();
        preset->writeValue(AlgorithmId, algorithm, false);
        preset->writeValue(AlgorithmVersion, version, false);
        // "other" stands for a fingerprint from a different scenario. Storing the record is not
        // the same as evaluating it: tests that need the resulting state call
        // updateFilterStateFromPreset() afterwards.
        preset->writeValue(BeamBlob, beamRecordText(roles, fitting ? QByteArray::fromStdString(hash) : QByteArray("other")), false);
    }

    int addArea() const
    {
        return devices->listenerObjectsModel()->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle);
    }
    Qel::ListenerAreaObject *area(int id) const
    {
        // Goes through the row because the model hands out objects by row, while the tests and the
        // record hold ids.
        auto *listeners = devices->listenerObjectsModel();
        return qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(listeners->rowById(id)));
    }
};

// One bad preset must not stop the scenario from loading: the system is skipped and a warning
// names it.
TEST_F(BeamSystemTest, AStoredPresetThatIsNotTheSystemsLeavesTheSystemOut)
{
    struct Case
    {
        const char *name;
        QByteArray preset;
        QString detail;
    };
    const Case cases[] = {
        {"unreadable", QByteArray("<not a preset"), QStringLiteral("Beam Preset Left invalid")},
        {"amplifier preset", projectTestRepository()->createEmptyXmlPreset(6501), QStringLiteral("Unexpected Preset Type 6501 in Left")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is set up and torn down by hand around each case, so that the system of one
        // case is not loaded again in the next.
        SetUp();
        const int id = addSystem(QStringLiteral("Left"), BeamArray, {BeamBox}, {}, 0.0, true, c.preset);
        // Started just before the reload, so that it collects the messages of loading.
        LogCapture log;
        EXPECT_NO_THROW(reload());
        EXPECT_TRUE(log.has(QtWarningMsg, {qPrintable(QStringLiteral("Found inconsistent project data: ") + c.detail)}))
            << log.text().toStdString();
        EXPECT_EQ(beam(id), nullptr);
        TearDown();
    }
}

// Follows one array from its fresh preset through reset and saving, then compares it with a longer
// array.
TEST_F(BeamSystemTest, OutputsFollowTheDefinitionAndTheFiltersetRules)
{
    const int id = addSystem(QStringLiteral("Left"), BeamArray, {BeamBox, BeamBox}, {}, 0.0, true);
    reload();
    BeamLoudspeakerSystemObject *system = beam(id);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(devices->beamArrays(), QVector<BeamLoudspeakerSystemObject *>{system});
    EXPECT_EQ(system->nDsps(), 2);
    // Four channels per cabinet: 2 x 4 = 8 here, and 8 x 4 = 32 for the long array at the end.
    EXPECT_EQ(system->nDspChannels(), 8);
    EXPECT_EQ(system->multiComponentModelIds(), (QVector<quint16>{1, 1}));
    // A new preset still has a single output, so it does not match the definition until the reset
    // has rebuilt it.
    EXPECT_EQ(system->verifyPreset(system->preset()), QStringLiteral("Unexpected number of channels: got 1, expected 8"));
    EXPECT_FALSE(system->validateExtras());

    QSignalSpy changes(system, &Qel::AbstractPersistentObject::somethingChanged);
    system->resetToDefaultFilterset(true);
    EXPECT_EQ(system->currentFiltersetId().toString(), QStringLiteral("zelvo.r.long"));
    EXPECT_EQ(Qel::readText(*system, QStringLiteral("calc.filterset")).toString(), QStringLiteral("zelvo.r.long"));
    EXPECT_TRUE(changes.contains({QStringLiteral("calc.filterset")}));
    EXPECT_EQ(Zan::TreeItemAddressHelper::nOutputs(system->preset()), 8);
    EXPECT_TRUE(system->validateExtras());
    // A reset writes the defaults of the definition, not an optimised beam, so the filters count
    // as off.
    EXPECT_EQ(system->filterStateDb(), int(State::Off));
    EXPECT_TRUE(system->isPresetDsdCompatible());

    // Once more without a change of filterset: rebuilt, but no report of the filterset.
    changes.clear();
    system->resetToDefaultFilterset(false);
    EXPECT_FALSE(changes.contains({QStringLiteral("calc.filterset")}));

    // The preset reaches its row after the write-back delay.
    ASSERT_TRUE(manager->forceSaveAllPendingChanges());
    reload();
    // The object is looked up again by id, since the reload has read the scenario anew.
    EXPECT_EQ(Zan::TreeItemAddressHelper::nOutputs(beam(id)->preset()), 8);
    EXPECT_EQ(beam(id)->currentFiltersetId().toString(), QStringLiteral("zelvo.r.long"));

    // Eight cabinets call for the other filterset.
    BeamLoudspeakerSystemObject *eight = resetArray(8);
    EXPECT_EQ(eight->currentFiltersetId().toString(), QStringLiteral("zelvo.r.short"));
    EXPECT_EQ(Zan::TreeItemAddressHelper::nOutputs(eight->preset()), 32);
}

// First the state as read from the preset, then its change through edits of the system.
TEST_F(BeamSystemTest, FilterStateFollowsTheRecordAndTheEdits)
{
    BeamLoudspeakerSystemObject *system = resetArray();
    ASSERT_NE(system, nullptr);
    const int a = addArea();

    struct Case
    {
        const char *name;
        bool withRecord;
        bool fitting;
        int algorithm;
        int version;
        // The stored state and the one read through calc.filter_state_eff can differ: a record by
        // an older algorithm version still fits its scenario, so UpToDate is stored, and its age
        // shows only in the effective state.
        State stored;
        State effective;
    };
    // The cases run on the same system and each sets what it needs. "filters off" has a fitting
    // record and is still Off, so the algorithm id outranks the record.
    const Case cases[] = {
        {"fitting record", true, true, 5, 5, State::UpToDate, State::UpToDate},
        {"older algorithm", true, true, 5, 4, State::UpToDate, State::OldAlgorithm},
        {"another scenario", true, false, 5, 5, State::NotReproducible, State::NotReproducible},
        {"filters off", true, true, 3, 5, State::Off, State::Off},
        {"no record", false, true, 5, 5, State::NotReproducible, State::NotReproducible},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withRecord) {
            storeRecord(system, {{a, 0}}, c.fitting, c.algorithm, c.version);
        } else {
            // The record of the previous case is still in the preset, so this case has to remove
            // it. The version stays at 5 from before.
            system->preset()->writeValue(AlgorithmId, c.algorithm, false);
            system->preset()->writeValue(BeamBlob, QString(), false);
        }
        system->updateFilterStateFromPreset();
        EXPECT_EQ(system->filterStateDb(), int(c.stored));
        EXPECT_EQ(Qel::readText(*system, QStringLiteral("calc.filter_state_eff")).toInt(), int(c.effective));
    }

    // The last case left no record, so a fitting one is stored again to start the edits from
    // UpToDate.
    storeRecord(system, {{a, 0}});
    system->updateFilterStateFromPreset();
    ASSERT_EQ(system->filterStateDb(), int(State::UpToDate));
    // A change of gain leaves the computed filters valid; a move of the system does not.
    Qel::writeText(*system, QStringLiteral("ls.gain"), -2.0);
    EXPECT_EQ(system->filterStateDb(), int(State::UpToDate));
    Qel::writeText(*system, QStringLiteral("ls.pos_x"), 3.5);
    EXPECT_EQ(system->filterStateDb(), int(State::NeedRecompute));
    Qel::writeText(*system, QStringLiteral("ls.pos_x"), 4.0);
    // A further move leaves the state where it is.
    EXPECT_EQ(system->filterStateDb(), int(State::NeedRecompute));
}

TEST_F(BeamSystemTest, ListenerAreasTheRecordUsesInvalidateTheFilters)
{
    BeamLoudspeakerSystemObject *system = resetArray();
    ASSERT_NE(system, nullptr);
    const int sound = addArea();
    const int ignored = addArea();
    const int other = addArea();
    // Role 0 makes the first area part of the computation, and role 2 marks the second as ignored.
    // The third does not appear in the record at all.
    storeRecord(system, {{sound, 0}, {ignored, 2}});
    system->updateFilterStateFromPreset();
    ASSERT_EQ(system->filterStateDb(), int(State::UpToDate));

    // None of these three edits touches the result: a new name is not geometry, and the moved
    // areas are ignored or unknown to the record.
    Qel::writeText(*area(sound), QStringLiteral("name"), QStringLiteral("Stalls"));
    Qel::writeText(*area(ignored), QStringLiteral("rect.pos_x"), 12.0);
    Qel::writeText(*area(other), QStringLiteral("rect.pos_x"), 12.0);
    EXPECT_EQ(system->filterStateDb(), int(State::UpToDate));

    Qel::writeText(*area(sound), QStringLiteral("rect.pos_x"), 12.0);
    // The same move that had no effect on the other two areas counts here because the record uses
    // this one.
    EXPECT_EQ(system->filterStateDb(), int(State::NeedRecompute));
    // Its removal reaches the arrays through the manager's notice.
    area(sound)->remove();
    // This goes further than NeedRecompute: the record names an area that no longer exists, so its
    // scenario cannot be restored by recomputing with the same areas.
    EXPECT_EQ(system->filterStateDb(), int(State::NotReproducible));

    // Filters that are off stay off.
    system->setFilterState(State::Off);
    const int last = addArea();
    // The record fits and uses the new area, so the move below would lead to NeedRecompute if the
    // filters were on.
    storeRecord(system, {{last, 0}}, true, 5, 5);
    system->setFilterState(State::Off);
    Qel::writeText(*area(last), QStringLiteral("rect.pos_x"), 2.0);
    EXPECT_EQ(system->filterStateDb(), int(State::Off));
}

// Compatibility is kept as a stored result and is worked out again when a definition that the
// system uses has changed.
TEST_F(BeamSystemTest, DefinitionChangesRecheckThePreset)
{
    BeamLoudspeakerSystemObject *system = resetArray();
    ASSERT_NE(system, nullptr);
    QSignalSpy compatibility(system, &Qel::DeviceObject::presetDsdCompatibilityChanged);
    // The other filterset is not the one the rules choose.
    Zan::TreeItemAddressHelper::tryWrite(system->preset(), Zan::TIAddr{DeviceTag, FiltersetIdTag}, QStringLiteral("zelvo.r.short"));
    // The calculation already sees the wrong filterset, while the stored result is still true, as
    // the next check shows.
    EXPECT_FALSE(system->calculatePresetCompatibility());
    // A notice about a component that is not in this array must not trigger a recheck.
    system->notifyDsdChange({BeamLoudspeakerSystemObject::ComponentId(QStringLiteral("zelvo.m.a"))});
    EXPECT_TRUE(system->isPresetDsdCompatible());
    system->notifyDsdChange({BeamLoudspeakerSystemObject::ComponentId(BeamBox)});
    EXPECT_FALSE(system->isPresetDsdCompatible());
    // A single signal over both notices, so the unrelated one stayed silent. Its argument is the
    // new compatibility.
    ASSERT_EQ(compatibility.count(), 1);
    EXPECT_EQ(compatibility.first().first().toBool(), false);
    // The reset goes back to the filterset that the rules choose and also renews the stored
    // result, without another notice.
    system->resetToDefaultFilterset(true);
    EXPECT_TRUE(system->isPresetDsdCompatible());
}

} // namespace
