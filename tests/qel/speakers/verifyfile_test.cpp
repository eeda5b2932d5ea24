/*
 * Runs SpeakerLibraryModel::verifyFile over archives and checks the state, reason, library and
 * conflicts that come back. Most cases start from a JSON definition, change one thing in it, write
 * it as an archive into a source folder and hand the path to verify(), which waits for the future
 * and flattens it into an Outcome. Where the answer depends on what is already loaded, a file is
 * first copied into the model's folder and the model rescans. Several tests also check whether the
 * future was finished on return, which separates the checks made during the call from a
 * measurement load that ends later.
 */
#include "qel/speakers/speakerlibrarymodel.h"

#include "qel/speakers/dsddescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/crossoverdefinition.h"
#include "support/dsdsystemfile.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <functional>
#include <memory>

using Qel::SpeakerLibraryModel;
using State = Qel::Kep::DsdFileState;
using Dsd = SpeakerLibraryModel::Dsd;

namespace {

// What a verification future ended with, copied out so that the tests need not touch the future
// again. The result stays default constructed when the future was cancelled or did not hold
// exactly one result, so cancelled has to be looked at before a state is trusted to mean
// something.
struct Outcome
{
    // Sampled right after verifyFile returned, before any waiting.
    bool atOnce = false;
    bool cancelled = false;
    SpeakerLibraryModel::VerifyResult result;
};

// Starts a verification and waits for its end. A wait that runs out is recorded as a test failure,
// but the function goes on and returns an Outcome with the default result, so the checks of the
// caller still run.
Outcome verify(const SpeakerLibraryModel &model, const QString &file)
{
    Outcome outcome;
    const QFuture<SpeakerLibraryModel::VerifyResult> future = model.verifyFile(file);
    // Has to be read before the wait: afterwards an answer given during the call and one from the
    // background look the same.
    outcome.atOnce = future.isFinished();
    EXPECT_TRUE(waitFor([&] { return future.isFinished(); }));
    outcome.cancelled = future.isCanceled();
    // A future that was cancelled or never delivered holds no result, and result() would then
    // block or fail. The count check leaves the default result in place instead.
    if (!outcome.cancelled && future.resultCount() == 1)
        outcome.result = future.result();
    return outcome;
}

// A component (~.cab, with one DSP of one channel) whose radiator waits for a measurement; the
// measurement "broken" names a folder the file does not hold, so its load fails in the background.
QJsonObject measuredDefinition(const QString &measurement)
{
    QJsonObject top = DsdSystemFile::definition(257);
    QJsonObject element = DsdTest::piston();
    element.insert(QStringLiteral("type"), QStringLiteral("measured"));
    element.insert(QStringLiteral("measurement"), measurement);
    QJsonObject cab = DsdTest::component(QStringLiteral("~.cab"), element);
    cab.insert(QStringLiteral("dsps"), QJsonArray{QJsonObject{{QStringLiteral("model_id"), 3},
                                                             {QStringLiteral("channels"), QJsonArray{DsdSystemFile::channel(QStringLiteral("bypass"))}}}});
    // Replaces the components of the base definition, so the cab is the one component left to
    // build.
    top[QStringLiteral("speaker_components")] = QJsonArray{cab};
    // A system of the base definition could still name a component replaced above, and a file
    // whose system names one of its own components that it lacks is unreadable. With an empty list
    // the measurement alone decides the state.
    top.remove(QStringLiteral("speaker_systems"));
    top.insert(QStringLiteral("speaker_systems"), QJsonArray());
    // Both entries ask for horizontal steps of 90 degrees at the vertical angle 0, which has to
    // agree with the files measuredMembers() adds.
    const auto entry = [](const QString &id, const QString &dir) {
        return QJsonObject{{QStringLiteral("measurement_id"), id}, {QStringLiteral("symmetry"), QStringLiteral("axial")},
                           {QStringLiteral("spk_dir"), dir}, {QStringLiteral("measurement_voltage"), 1},
                           {QStringLiteral("angle_step_h_deg"), 90}, {QStringLiteral("angle_v_deg"), 0}};
    };
    // The entries differ in id and folder: "m" is filled by measuredMembers(), "none" has no
    // files. Both are listed whichever one the radiator uses, and a file using "ax" verifies
    // although "broken" stands beside it.
    top.insert(QStringLiteral("measurements"), QJsonArray{entry(QStringLiteral("ax"), QStringLiteral("m")),
                                                          entry(QStringLiteral("broken"), QStringLiteral("none"))});
    return top;
}

// Base members plus one .spk file per horizontal angle. The loop runs through 0, 90 and 180,
// padded to three digits, and so gives m/V000H000.spk, m/V000H090.spk and m/V000H180.spk. A change
// of the step here needs the same change of angle_step_h_deg in measuredDefinition().
QVector<Qel::DsdMember> measuredMembers()
{
    QVector<Qel::DsdMember> members = DsdTest::baseMembers();
    for (int h = 0; h <= 180; h += 90)
        members.append({QStringLiteral("m/V000H%1.spk").arg(h, 3, 10, QLatin1Char('0')), DsdTest::spk(1, 9)});
    return members;
}

// Gives each test a fresh temporary data folder with a model on top and a separate place for
// source files. The helpers build the archives; a test decides whether a file is merely verified
// or also installed first.
class VerifyFileTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QJsonObject &top, const QVector<Qel::DsdMember> &members = DsdTest::baseMembers())
    {
        return sources.write(name, top, members);
    }
    // Differs from the default definition in id and version alone, so when two such files get
    // different states, the reason can only be one of these two.
    QString versioned(const QString &name, const QString &dsdId, int version)
    {
        QJsonObject top = DsdTest::top(dsdId);
        top[QStringLiteral("version")] = version;
        return write(name, top);
    }
    // Puts a file into the installed folder, past the model's own checks, and rescans.
    void install(const QString &file, const QString &name)
    {
        // mkpath also succeeds when the folder exists already, so a test may install several
        // files. The callers pass the dsd id as name, without the .cvsd suffix of the source.
        QDir(data.path()).mkpath(QStringLiteral("speaker_library"));
        // QFile::copy does not overwrite, so installing twice under one name fails here. A failed
        // ASSERT leaves this helper only: the calling test goes on, with a model that has not
        // rescanned.
        ASSERT_TRUE(QFile::copy(file, data.filePath(QStringLiteral("speaker_library/") + name)));
        model->rescan();
    }

    // A well-formed zip whose single member is no definition. Opening the archive works, so the
    // failure has to come from the search for the description.
    QString noDescription()
    {
        const QString path = sources.path(QStringLiteral("nodescription.cvsd"));
        QuaZip zip(path);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile member(&zip);
        EXPECT_TRUE(member.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("other.txt"))));
        member.write("x");
        // The member is closed before the archive that holds it, the order QuaZip expects.
        member.close();
        zip.close();
        return path;
    }
    // Plain text under the suffix of an archive, so the content and not the name has to give it
    // away. The QFile closes and flushes when it goes out of scope on return, before a caller can
    // verify the path.
    QString notAZip()
    {
        const QString path = sources.path(QStringLiteral("text.cvsd"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no archive");
        return path;
    }
    // A file whose factory library lists a checksum its preset does not have.
    QString badFactoryLibrary()
    {
        QJsonObject top = DsdTest::top();
        // index_file is a path inside the archive and must equal the member name under which the
        // index is added below. The preset lies in the same folder under the name its changelog
        // entry gives in fnam.
        top.insert(QStringLiteral("extra_preset_libs"),
                   QJsonArray{QJsonObject{{QStringLiteral("dsp_type_id"), 176}, {QStringLiteral("model_ids"), QJsonArray{5}},
                                          {QStringLiteral("index_file"), QStringLiteral("lib/index.json")}}});
        const QJsonObject change{{QStringLiteral("fnam"), QStringLiteral("a.xml")}, {QStringLiteral("change"), QStringLiteral("add")},
                                 {QStringLiteral("checksum"), QString(32, QLatin1Char('0'))}, {QStringLiteral("id"), QStringLiteral("a")}};
        const QJsonObject index{{QStringLiteral("changelog"),
                                 QJsonArray{QJsonObject{{QStringLiteral("lib_version"), 1}, {QStringLiteral("presets"), QJsonArray{change}}}}}};
        const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(4001));
        return write(QStringLiteral("badlib.cvsd"), top,
                     DsdTest::baseMembers() + QVector<Qel::DsdMember>{{QStringLiteral("lib/index.json"), QJsonDocument(index).toJson()},
                                                                      {QStringLiteral("lib/a.xml"), projectTestRepository()->createEmptyXmlPreset(4001)}});
    }
    // ~.one in a setup without filterset, in a system without default filterset: its alias resolves
    // nowhere, which reading the file already refuses.
    QString unresolvedAlias()
    {
        QJsonObject top = DsdSystemFile::definition(257);
        QJsonObject setup = DsdSystemFile::setup(QStringLiteral("o"), {QStringLiteral("~.one")});
        setup.remove(QStringLiteral("filterset"));
        // Qt's JSON classes hand out copies, so a change has to be carried back up by hand: the
        // setup into the system, the system into top. Leaving out one of these steps would lose
        // the edit without an error, and the file would verify.
        QJsonObject system = top[QStringLiteral("speaker_systems")].toArray().first().toObject();
        system[QStringLiteral("setups")] = QJsonArray{setup};
        top[QStringLiteral("speaker_systems")] = QJsonArray{system};
        return write(QStringLiteral("alias.cvsd"), top);
    }

    // Declared before the model so that it is destroyed after it: members go in reverse order, and
    // the model works in this folder.
    QTemporaryDir data;
    DsdTest::Folder sources;
    // Held by pointer so that a test can destroy the model while a verification is still pending,
    // as ModelGoneFirst does.
    std::unique_ptr<SpeakerLibraryModel> model = std::make_unique<SpeakerLibraryModel>(QDir(data.path()), projectTestRepository());
};

// Every way a file can fail, each with its state and whether the result carries the library.
TEST_F(VerifyFileTest, FailuresAreStatesOfTheResult)
{
    struct Case {
        const char *name;
        QString file;
        State state;
        // The state does not tell whether there is a library. Incompatible comes without one for
        // format 4 and with one for vendor 255; Unreadable comes without one for the unresolved
        // alias and with one for the bad factory library. Code that uses the library has to test
        // the pointer.
        bool withLibrary;
        // Only the failing measurement expects a future still open on return. It ends in
        // Unreadable like other broken files, just later.
        bool atOnce;
    };
    QJsonObject format4 = DsdTest::top();
    format4[QStringLiteral("format_version")] = 4;
    const Case cases[] = {
        {"missing file", sources.path(QStringLiteral("missing.cvsd")), State::FileNotFound, false, true},
        {"no archive", notAZip(), State::Unreadable, false, true},
        {"archive without description", noDescription(), State::Unreadable, false, true},
        {"format 4", write(QStringLiteral("f4.cvsd"), format4), State::Incompatible, false, true},
        {"vendor 255", write(QStringLiteral("v255.cvsd"), DsdTest::top(QStringLiteral("acme.line"), 255)), State::Incompatible, true, true},
        {"DSP settings that do not fit the system's preset", write(QStringLiteral("fit.cvsd"), DsdSystemFile::definition(176)),
         State::Incompatible, true, true},
        {"filter alias that resolves nowhere", unresolvedAlias(), State::Unreadable, false, true},
        {"bad factory library", badFactoryLibrary(), State::Unreadable, true, true},
        {"radiator whose measurement fails to load", write(QStringLiteral("broken.cvsd"), measuredDefinition(QStringLiteral("broken")), measuredMembers()),
         State::Unreadable, true, false},
    };
    // Compared with the listing after the loop: verifying must not leave a file in the installed
    // folder. If the folder does not exist, the list is simply empty.
    const QStringList before = QDir(data.filePath(QStringLiteral("speaker_library"))).entryList(QDir::Files);
    for (const Case &c : cases) {
        // A capture per case, so that a message about an earlier file cannot satisfy the check for
        // this one.
        LogCapture log;
        const Outcome outcome = verify(*model, c.file);
        EXPECT_FALSE(outcome.cancelled) << c.name;
        EXPECT_EQ(outcome.result.state, c.state) << c.name << "\n" << log.text().toStdString();
        EXPECT_EQ(bool(outcome.result.speakerLib), c.withLibrary) << c.name;
        EXPECT_EQ(outcome.atOnce, c.atOnce) << c.name;
        EXPECT_TRUE(outcome.result.conflicts.isEmpty()) << c.name;
        // Every failure says why, for the install dialog to show.
        EXPECT_FALSE(outcome.result.reason.isEmpty()) << c.name;
        const QByteArray file = c.file.toUtf8();
        EXPECT_TRUE(log.has(QtDebugMsg, {"Verifying", file.constData()})) << c.name;
    }
    EXPECT_EQ(QDir(data.filePath(QStringLiteral("speaker_library"))).entryList(QDir::Files), before);
}

// The states are named from the side of the installed file, which has version 3: a new version 4
// replaces an older one, 3 an equal one and 2 a newer one. For acme.other nothing is installed, so
// there is nothing to replace and the state is Okay.
TEST_F(VerifyFileTest, VersionAgainstTheLoadedFileOfTheSameId)
{
    install(versioned(QStringLiteral("installed.cvsd"), QStringLiteral("acme.line"), 3), QStringLiteral("acme.line"));
    struct Case {
        QString dsdId;
        int version;
        State state;
    };
    const Case cases[] = {
        {QStringLiteral("acme.line"), 4, State::ReplacesOlderVersion},
        {QStringLiteral("acme.line"), 3, State::ReplacesEqualVersion},
        {QStringLiteral("acme.line"), 2, State::ReplacesNewerVersion},
        {QStringLiteral("acme.other"), 1, State::Okay},
    };
    for (const Case &c : cases) {
        LogCapture log;
        // The version goes into the file name, and no two cases share a version, so each source is
        // a file of its own.
        const Outcome outcome = verify(*model, versioned(QStringLiteral("new%1.cvsd").arg(c.version), c.dsdId, c.version));
        // Without components nothing waits.
        EXPECT_TRUE(outcome.atOnce) << c.version;
        EXPECT_EQ(outcome.result.state, c.state) << c.version;
        // An ASSERT because the next check dereferences the library.
        ASSERT_TRUE(outcome.result.speakerLib) << c.version;
        // For acme.line this shows that the result's library describes the new file: version 4 is
        // expected here while the model still holds 3.
        EXPECT_EQ(outcome.result.speakerLib->dsdDescriptionByKey(Dsd(c.dsdId)).version, c.version);
        if (c.dsdId == QStringLiteral("acme.line")) {
            EXPECT_TRUE(log.has(QtDebugMsg, {"v 3 installed, new dsd v", QByteArray::number(c.version).constData()})) << log.text().toStdString();
        }
    }
    // The model's own library is untouched.
    EXPECT_EQ(model->speakerLib()->dsdDescriptionByKey(Dsd(QStringLiteral("acme.line"))).version, 3);
    // A key that is not loaded is answered with an empty description, so the empty id is the sign
    // that verifying acme.other did not load it into the model.
    EXPECT_TRUE(model->speakerLib()->dsdDescriptionByKey(Dsd(QStringLiteral("acme.other"))).dsdId.isEmpty());
}

// A loaded file that stopped part-way is replaced by any version.
TEST_F(VerifyFileTest, LoadedFileThatStoppedPartWayIsOlder)
{
    QJsonObject broken = DsdTest::top();
    // Higher than the 2 of the file verified below. Compared by number, that file would count as
    // replacing a newer version.
    broken[QStringLiteral("version")] = 9;
    // A component with nothing but an id. Loading gets as far as the description of the file and
    // then stops, so the description exists while loadComplete stays false.
    broken[QStringLiteral("speaker_components")] = QJsonArray{QJsonObject{{QStringLiteral("component_id"), QStringLiteral("~.x")}}};
    install(write(QStringLiteral("broken.cvsd"), broken), QStringLiteral("acme.line"));
    const Qel::DsdDescription loaded = model->speakerLib()->dsdDescriptionByKey(Dsd(QStringLiteral("acme.line")));
    // Both are preconditions. If nothing had been loaded under this id the state would be Okay,
    // and a complete load of version 9 would give ReplacesNewerVersion, so either way the last
    // check would fail for a misleading reason.
    ASSERT_FALSE(loaded.dsdId.isEmpty());
    ASSERT_FALSE(loaded.loadComplete);
    EXPECT_EQ(verify(*model, versioned(QStringLiteral("v2.cvsd"), QStringLiteral("acme.line"), 2)).result.state, State::ReplacesOlderVersion);
}

// The radiators are built before the result comes; a component that no system holds is not tested
// for its DSP settings, with a warning per DSP entry.
TEST_F(VerifyFileTest, ComponentsAreBuiltAndTheirDspsTried)
{
    const Outcome full = verify(*model, write(QStringLiteral("full.cvsd"), DsdSystemFile::definition(257)));
    EXPECT_FALSE(full.cancelled);
    EXPECT_EQ(full.result.state, State::Okay);
    ASSERT_TRUE(full.result.speakerLib);
    EXPECT_EQ(full.result.speakerLib->componentIds().size(), 2);

    // The same two components, but no system around them. Their DSP settings can be tried only
    // within a system, so the trial is skipped with one warning for each of the two DSP entries,
    // and the file still counts as Okay.
    QJsonObject loose = DsdSystemFile::definition(257);
    loose[QStringLiteral("speaker_systems")] = QJsonArray();
    // Created after the first verification, so the count of two covers the loose file alone.
    LogCapture log;
    const Outcome outcome = verify(*model, write(QStringLiteral("loose.cvsd"), loose));
    EXPECT_EQ(outcome.result.state, State::Okay);
    EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("Unable to test settings for DSP on")).size(), 2) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, {"Unable to test settings for DSP on", "acme.line.four", "as there's not Beamsteering system defined for the component"}));

    // The counterpart to the failing measurement in FailuresAreStatesOfTheResult: the files exist,
    // so the same wait ends in Okay.
    const Outcome measured = verify(*model, write(QStringLiteral("ax.cvsd"), measuredDefinition(QStringLiteral("ax")), measuredMembers()));
    EXPECT_FALSE(measured.atOnce);
    EXPECT_EQ(measured.result.state, State::Okay);
}

// A piston radius of -0.1, 0 or 1e308, a filter at -100 Hz or 1e308 Hz, positions of ±1e308 verified as
// installable (and gave NaN or infinite responses once used). The definition is unreadable, the value named.
TEST_F(VerifyFileTest, NumbersADefinitionCannotMeanMakeItUnreadable)
{
    // Sets one key of the radiator of the first component, ~.four, and leaves the rest of a
    // definition that verifies as it is. A refusal can then only come from that key.
    const auto withElement = [](const char *key, const QJsonValue &value) {
        QJsonObject top = DsdSystemFile::definition(257);
        QJsonArray components = top[QStringLiteral("speaker_components")].toArray();
        QJsonObject four = components.at(0).toObject();
        QJsonObject element = four[QStringLiteral("element")].toObject();
        element[QLatin1String(key)] = value;
        four[QStringLiteral("element")] = element;
        components.replace(0, four);
        top[QStringLiteral("speaker_components")] = components;
        return top;
    };
    // The component ~.four through the filter "x" of the given frequency.
    const auto withFilter = [&withElement](const char *strategy, double freqHz) {
        QJsonObject top = withElement("filter", QJsonArray{QStringLiteral("x")});
        QJsonObject filter{{QStringLiteral("filter_id"), QStringLiteral("x")}, {QStringLiteral("strategy"), QLatin1String(strategy)},
                           {QStringLiteral("type"), 0}, {QStringLiteral("freq"), freqHz}};
        // Each strategy gets the keys it needs besides the frequency, with harmless values, so
        // that the frequency is the one number left to object to.
        if (QLatin1String(strategy) == QLatin1String("iir")) {
            filter.insert(QStringLiteral("char"), QStringLiteral("butterworth"));
            filter.insert(QStringLiteral("order"), 2);
        } else {
            filter.insert(QStringLiteral("gain"), -3);
            filter.insert(QStringLiteral("q"), 1);
        }
        top[QStringLiteral("filters")] = QJsonArray{filter};
        return top;
    };
    // A position can also stand in an element of a setup, apart from the radiator that withElement
    // edits. Only x varies: 3 gives the position [3, 0, 1].
    const auto withSetupPosition = [](double x) {
        QJsonObject top = DsdSystemFile::definition(257);
        QJsonObject setup = DsdSystemFile::setup(QStringLiteral("far"), {QStringLiteral("~.four")});
        QJsonArray elements = setup[QStringLiteral("elements")].toArray();
        QJsonObject element = elements.at(0).toObject();
        element[QStringLiteral("position")] = QJsonArray{x, 0, 1};
        elements.replace(0, element);
        setup[QStringLiteral("elements")] = elements;
        return DsdSystemFile::withSetups(top, {setup});
    };
    const struct
    {
        const char *name;
        QJsonObject top;
        // Accepted values stand beside the refused ones, so that a range drawn too tight fails as
        // well as a missing one: a radius of 0.1 or 10 verifies, one of 0 or 1e308 does not.
        State state;
    } cases[] = {
        {"radius 0.1", withElement("radius", 0.1), State::Okay},
        {"radius 10", withElement("radius", 10.0), State::Okay},
        {"radius -0.1", withElement("radius", -0.1), State::Unreadable},
        {"radius 0", withElement("radius", 0.0), State::Unreadable},
        {"radius 1e308", withElement("radius", 1e308), State::Unreadable},
        {"position 12 m", withElement("position", QJsonArray{0, 12, -1}), State::Okay},
        {"position 1e308", withElement("position", QJsonArray{1e308, 0, 0}), State::Unreadable},
        {"position -1e308", withElement("position", QJsonArray{0, 0, -1e308}), State::Unreadable},
        {"direction 1e308", withElement("direction", QJsonArray{0, 1e308, 0}), State::Unreadable},
        {"iir at 100 Hz", withFilter("iir", 100), State::Okay},
        {"iir at -100 Hz", withFilter("iir", -100), State::Unreadable},
        {"iir at 1e308 Hz", withFilter("iir", 1e308), State::Unreadable},
        {"eq at 0 Hz", withFilter("eq", 0), State::Unreadable},
        {"eq at 1e308 Hz", withFilter("eq", 1e308), State::Unreadable},
        {"setup element 3 m off", withSetupPosition(3), State::Okay},
        {"setup element 1e308 m off", withSetupPosition(1e308), State::Unreadable},
        {"setup element -1e308 m off", withSetupPosition(-1e308), State::Unreadable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The distance to the start of the array is the index of the case and gives the names
        // 0.cvsd, 1.cvsd and so on. The loop variable must stay a reference, since a copy would
        // not lie in the array.
        const Outcome outcome = verify(*model, write(QStringLiteral("%1.cvsd").arg(&c - cases), c.top));
        EXPECT_EQ(outcome.result.state, c.state) << log.text().toStdString();
        // The state alone could also come from a slip in the edited definition. The range message
        // shows that the number was the cause.
        if (c.state == State::Unreadable) {
            EXPECT_TRUE(log.has(QtDebugMsg, {"outside allowed range"})) << log.text().toStdString();
        }
    }
}

// Weights, impedances, delays, gains, limiters, voltages, points and versions that mean nothing (−20 kg,
// 1e308 Ω, −1.5 ms, a Q of 0, −800 W into 0 Ω, −1 V, "x" for a coordinate, version −1) and a system naming
// a component its file lacks verified as installable. Each is refused with its place and value in the
// result's reason; its neighbours inside the range verify.
TEST_F(VerifyFileTest, MeaninglessNumbersAreRefusedWithTheirNameAndValue)
{
    using Edit = std::function<void(QJsonObject &top)>;
    // Lets an edit work on one object of an array and writes the changed copies back into the
    // parent. Calls can be nested: dspChannel goes through components, dsps and channels, and each
    // level stores its copy once the inner edit has returned. The index has to exist, because
    // replace() takes existing positions only.
    const auto inArray = [](QJsonObject &object, const char *key, int index, const std::function<void(QJsonObject &)> &edit) {
        QJsonArray array = object[QLatin1String(key)].toArray();
        QJsonObject item = array.at(index).toObject();
        edit(item);
        array.replace(index, item);
        object[QLatin1String(key)] = array;
    };
    // The returned Edit runs later, when the loop reaches its case, so it captures key and value
    // by copy. The key is a bare pointer and therefore has to be a string literal. The inner
    // lambda may capture by reference, as it is finished before inArray returns.
    const auto component = [inArray](const char *key, const QJsonValue &value) -> Edit {
        return [=](QJsonObject &top) { inArray(top, "speaker_components", 0, [&](QJsonObject &c) { c[QLatin1String(key)] = value; }); };
    };
    const auto element = [inArray](const char *key, const QJsonValue &value) -> Edit {
        return [=](QJsonObject &top) {
            inArray(top, "speaker_components", 0, [&](QJsonObject &c) {
                QJsonObject e = c[QStringLiteral("element")].toObject();
                e[QLatin1String(key)] = value;
                c[QStringLiteral("element")] = e;
            });
        };
    };
    const auto dspChannel = [inArray](const char *key, const QJsonValue &value) -> Edit {
        return [=](QJsonObject &top) {
            inArray(top, "speaker_components", 0, [&](QJsonObject &c) {
                inArray(c, "dsps", 0, [&](QJsonObject &d) { inArray(d, "channels", 0, [&](QJsonObject &ch) { ch[QLatin1String(key)] = value; }); });
            });
        };
    };
    // Limiters stand in an array at the top of the definition, not inside the component, hence the
    // shorter path. The base definition has to hold at least one.
    const auto limiter = [inArray](const char *key, const QJsonValue &value) -> Edit {
        return [=](QJsonObject &top) { inArray(top, "limiters", 0, [&](QJsonObject &l) { l[QLatin1String(key)] = value; }); };
    };
    // The component ~.four through a DSP-less simulation filter "x" of the strategy and keys given.
    const auto filter = [element](const char *strategy, const QJsonObject &keys) -> Edit {
        return [=](QJsonObject &top) {
            // element() only returns an Edit; the second pair of parentheses applies it to this
            // definition, which makes the component refer to filter "x".
            element("filter", QJsonArray{QStringLiteral("x")})(top);
            QJsonObject f{{QStringLiteral("filter_id"), QStringLiteral("x")}, {QStringLiteral("strategy"), QLatin1String(strategy)}};
            // Merged after filter_id and strategy, so a key of the same name would replace them.
            for (auto it = keys.begin(); it != keys.end(); ++it)
                f.insert(it.key(), it.value());
            // Sets the whole array, so "x" is at position 0, the place that the expected reasons
            // name as filters[0].
            top[QStringLiteral("filters")] = QJsonArray{f};
        };
    };
    const auto eq = [filter](double gainDb, double q) {
        return filter("eq", {{QStringLiteral("type"), 0}, {QStringLiteral("freq"), 1000}, {QStringLiteral("gain"), gainDb}, {QStringLiteral("q"), q}});
    };
    const auto gainDelay = [filter](double gainDb, double delayMs) {
        return filter("gain_delay", {{QStringLiteral("gain_db"), gainDb}, {QStringLiteral("delay_ms"), delayMs}});
    };
    const auto top = [](const char *key, const QJsonValue &value) -> Edit {
        return [=](QJsonObject &t) { t[QLatin1String(key)] = value; };
    };
    // Adds a system without setups that names one component. The id decides how it is judged:
    // "~.nothere" becomes acme.line.nothere, belongs to this file and must be defined in it, while
    // other.line.cab belongs to another file and its absence here is no error.
    const auto plainSystem = [](const QString &componentId) -> Edit {
        return [=](QJsonObject &t) {
            QJsonArray systems = t[QStringLiteral("speaker_systems")].toArray();
            systems.append(QJsonObject{{QStringLiteral("speaker_system_id"), QStringLiteral("~.plain")},
                                       {QStringLiteral("name"), QStringLiteral("Plain")},
                                       {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                                       {QStringLiteral("system_category"), 0},
                                       {QStringLiteral("frame_ids"), QJsonArray()},
                                       {QStringLiteral("component_ids"), QJsonArray{componentId}}});
            t[QStringLiteral("speaker_systems")] = systems;
        };
    };
    constexpr double Huge = 1e308;
    // Reasons are fragments looked for in the whole text, most of them the JSON path with the
    // value. Power and impedance are checked in two ways: impedance 0 is refused because the
    // product with the power is 0, while -8 and -400 have the positive product 3200 and would pass
    // that rule, so the range of the power has to catch them.
    const struct
    {
        const char *name;
        Edit edit;
        const char *reason; // null: verifies
    } cases[] = {
        {"weight -20 kg", component("weight", -20), "speaker_components[0].weight\": Value -20 outside allowed range."},
        {"weight 1e308 kg", component("weight", Huge), "weight\": Value 1e+308 outside allowed range."},
        {"weight 0 kg", component("weight", 0), nullptr},
        {"weight 10 t", component("weight", 10000), nullptr},
        {"impedance 1e308", element("impedance", Huge), "element.impedance\": Value 1e+308 outside allowed range."},
        {"impedance 0", element("impedance", 0), "max_power_aes times impedance must be greater than 0"},
        {"impedance and power negative", [&](QJsonObject &t) { element("impedance", -8)(t); element("max_power_aes", -400)(t); },
         "max_power_aes\": Value -400 outside allowed range."},
        {"impedance 1000", element("impedance", 1000), nullptr},
        {"max_power_aes -1", element("max_power_aes", -1), "max_power_aes times impedance must be greater than 0"},
        {"max_power_aes 1e308", element("max_power_aes", Huge), "max_power_aes\": Value 1e+308 outside allowed range."},
        {"delay -1.5 ms", gainDelay(0, -1.5), "filters[0].delay_ms\": Value -1.5 outside allowed range."},
        {"delay 0 ms", gainDelay(0, 0), nullptr},
        {"delay 10 s", gainDelay(0, 10000), nullptr},
        {"gain_db 1e308", gainDelay(Huge, 1), "gain_db\": Value 1e+308 outside allowed range."},
        {"gain_db -100", gainDelay(-100, 1), nullptr},
        {"EQ gain 1e308", eq(Huge, 1), "filters[0].gain\": Value 1e+308 outside allowed range."},
        {"EQ gain +100", eq(100, 1), nullptr},
        {"EQ Q 0", eq(-3, 0), "filters[0].q\": Value 0 outside allowed range."},
        {"EQ Q 100", eq(-3, 100), nullptr},
        {"limiter -800 W", limiter("amp_max_power", -800), "limiters[0].amp_max_power\": Value -800 outside allowed range."},
        {"limiter into 0 ohm", limiter("speaker_impedance", 0), "speaker_impedance\": Value 0 outside allowed range."},
        {"limiter 100 kW into 1000 ohm", [&](QJsonObject &t) { limiter("amp_max_power", 1e5)(t); limiter("speaker_impedance", 1000)(t); }, nullptr},
        {"amplifier gain 1e308 dB", dspChannel("amp_gain", Huge), "amp_gain\": Value 1e+308 outside allowed range."},
        {"DAC level -100 dBu", dspChannel("dac_out_dbu", -100), nullptr},
        {"pivot 1e308", component("next_pivot", QJsonArray{0, 0, Huge}), "next_pivot\": Value 1e+308 outside allowed range."},
        {"pivot \"x\"", component("next_pivot", QJsonArray{0, QStringLiteral("x"), 0}), "next_pivot\": Expecting an array with 3 coordinates."},
        {"reference point \"NaN\"", component("reference_point", QJsonArray{QStringLiteral("NaN"), 0, 0}),
         "reference_point\": Expecting an array with 3 coordinates."},
        {"reference point 1e308", component("reference_point", QJsonArray{Huge, 0, 0}), "reference_point\": Value 1e+308 outside allowed range."},
        {"reference point 10 km", component("reference_point", QJsonArray{-10000, 0, 10000}), nullptr},
        {"version -1", top("version", -1), "speaker_library::$.version\": Value -1 outside allowed range."},
        {"version 1.5", top("version", 1.5), "speaker_library::$.version\": Value 1.5 outside allowed range."},
        {"version 0", top("version", 0), nullptr},
        {"a system naming a missing component", plainSystem(QStringLiteral("~.nothere")),
         "The speaker system \"acme.line.plain\" names \"acme.line.nothere\", which the file does not define."},
        {"a system naming another file's component", plainSystem(QStringLiteral("other.line.cab")), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since an Edit changes the definition in place and the edits
        // must not add up.
        QJsonObject definition = DsdSystemFile::definition(257);
        c.edit(definition);
        LogCapture log;
        const Outcome outcome = verify(*model, write(QStringLiteral("n%1.cvsd").arg(&c - cases), definition));
        if (!c.reason) {
            EXPECT_EQ(outcome.result.state, State::Okay) << outcome.result.reason.toStdString() << log.text().toStdString();
            continue;
        }
        EXPECT_EQ(outcome.result.state, State::Unreadable) << log.text().toStdString();
        EXPECT_TRUE(outcome.result.reason.contains(QLatin1String(c.reason))) << outcome.result.reason.toStdString();
        // The reason is shown to a user, so the name of the internal error type must not appear in
        // it.
        EXPECT_FALSE(outcome.result.reason.contains(QLatin1String("ConfigurationError"))) << outcome.result.reason.toStdString();
    }

    // A measurement taken at -1 V, and its neighbour.
    for (const double volts : {-1.0, 0.0, 0.001, 1000.0, Huge}) {
        SCOPED_TRACE(testing::Message() << volts << " V");
        // A voltage belongs to a measurement, so this part starts from the measured definition.
        // Entry 0 is "ax", the one its radiator uses.
        QJsonObject definition = measuredDefinition(QStringLiteral("ax"));
        QJsonArray entries = definition[QStringLiteral("measurements")].toArray();
        QJsonObject entry = entries.at(0).toObject();
        entry[QStringLiteral("measurement_voltage")] = volts;
        entries.replace(0, entry);
        definition[QStringLiteral("measurements")] = entries;
        // The name is reused in each round. That works because verify() has waited for the
        // previous file before the next one is written.
        const Outcome outcome = verify(*model, write(QStringLiteral("volts.cvsd"), definition, measuredMembers()));
        // The range is open at 0 and closed at 1000: 0.001 and 1000 verify, while -1, 0 and 1e308
        // are refused.
        const bool reads = volts > 0 && volts <= 1000;
        EXPECT_EQ(outcome.result.state, reads ? State::Okay : State::Unreadable) << outcome.result.reason.toStdString();
        if (!reads) {
            // arg() writes 1e308 as 1e+308, the same form the table above expects.
            EXPECT_TRUE(outcome.result.reason.contains(QStringLiteral("measurement_voltage\": Value %1 outside allowed range.").arg(volts)))
                << outcome.result.reason.toStdString();
        }
    }
}

// The committed reproducers: a definition whose piston radius is -0.1, and one whose flat.spk of 64 MB
// is stored in 64 KB (peak memory measured in dsdmemberbounds_test).
TEST_F(VerifyFileTest, CommittedReproducersAreUnreadable)
{
    const struct
    {
        const char *file;
        const char *reason;
    } cases[] = {
        {"fuzz/verifyfile/piston-radius-negative.cvsd", "outside allowed range"},
        {"fuzz/verifyfile/flat-spk-bomb.cvsd", "more than 100 times"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        // Read from the test data instead of being built here, so these files stay the same when
        // the helpers that write definitions change.
        const Outcome outcome = verify(*model, TestData::path(QString::fromUtf8(c.file)));
        EXPECT_EQ(outcome.result.state, State::Unreadable);
        EXPECT_TRUE(log.has(QtDebugMsg, {c.reason})) << log.text().toStdString();
    }
}

// Conflicts name presets shared with other installed files, never with the file of the same id.
TEST_F(VerifyFileTest, ConflictsWithOtherInstalledFiles)
{
    using CrossoverDefinition::fullId;
    // Builds the full id of a preset: p("p2") gives acme.pl.top.p2, the form in which the conflict
    // reports it.
    const auto p = [](const char *preset) { return fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QString::fromLatin1(preset)); };
    // acme.a holds p1 and p2, acme.b below only p2, so both installed files share p2.
    install(CrossoverDefinition::write(sources, QStringLiteral("a.cvsd"), QStringLiteral("acme.a"), CrossoverDefinition::ddd({p("p1"), p("p2")})),
            QStringLiteral("acme.a"));
    install(CrossoverDefinition::write(sources, QStringLiteral("b.cvsd"), QStringLiteral("acme.b"), CrossoverDefinition::ddd({p("p2")})),
            QStringLiteral("acme.b"));
    // Has the id of the installed acme.b and would replace it, so the p2 of that file does not
    // count. What remains is the p2 of acme.a, which makes exactly one conflict; p1 is not in this
    // file and cannot clash.
    const Outcome outcome = verify(*model, CrossoverDefinition::write(sources, QStringLiteral("b2.cvsd"), QStringLiteral("acme.b"),
                                                                     CrossoverDefinition::ddd({p("p2")})));
    EXPECT_EQ(outcome.result.state, State::ReplacesEqualVersion);
    ASSERT_EQ(outcome.result.conflicts.size(), 1);
    EXPECT_EQ(outcome.result.conflicts.first().presetId, QStringLiteral("acme.pl.top.p2"));
    EXPECT_EQ(outcome.result.conflicts.first().dsdId, QStringLiteral("acme.a"));
}

// A model that goes before the radiators are built leaves a cancelled future; the result outlives
// the model when it came first.
TEST_F(VerifyFileTest, ModelGoneFirst)
{
    // The measured radiator keeps the future open. A file with nothing to wait for could be
    // finished on return, and there would be nothing left to cancel.
    const QString file = write(QStringLiteral("ax.cvsd"), measuredDefinition(QStringLiteral("ax")), measuredMembers());
    const QFuture<SpeakerLibraryModel::VerifyResult> pending = model->verifyFile(file);
    ASSERT_FALSE(pending.isFinished());
    // Destroying the model has to end the future. If it stayed open, code waiting for it would
    // wait for good.
    model.reset();
    ASSERT_TRUE(waitFor([&] { return pending.isFinished(); }));
    EXPECT_TRUE(pending.isCanceled());
}

} // namespace

