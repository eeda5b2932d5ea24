// The script runs: the crossover preset index (merging, an empty folder, an unreadable file, the built-in
// library), the suffix list, and the status of several jobs.

#include "app/start/scriptrunner.h"
#include "qel/project/abstractpresetdb.h"
#include "qel/project/projectsettings.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/crossoverdefinition.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/testdata.h"
#include "zan/device/xoverpresetinfolist.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Info = Zan::XoverPresetInfoProvider::Info;

// Each triple is product line id, component id and preset id, in that order. The list is filled in
// the order given, which the merge test relies on when it compares array order.
Zan::XoverPresetInfoList catalogue(std::initializer_list<std::array<const char *, 3>> presets)
{
    Zan::XoverPresetInfoList list;
    for (const auto &p : presets) {
        Info info;
        info.productLineId = Zan::XoverPresetInfoProvider::ProductLineId(QLatin1String(p[0]));
        info.componentId = Zan::XoverPresetInfoProvider::ComponentId(QLatin1String(p[1]));
        info.presetId = Zan::XoverPresetInfoProvider::PresetId(QLatin1String(p[2]));
        list.addInfo(info);
    }
    return list;
}

// QJsonObject keeps its keys sorted, so equal content gives equal text whatever the order of
// insertion; the order of array elements still counts. A std::string is readable in a failure
// message.
std::string compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

// The product line id is split at the dot: "zelvo.rk" becomes manufacturer "zelvo" with line "rk",
// while "acme" has no dot and gets a line with an empty id.
TEST(ScriptRuns, CataloguesMergeByManufacturerProductLineAndComponent)
{
    QJsonArray manufacturers;
    Kos::Scr::mergeIntoManuList(catalogue({{"zelvo.rk", "top", "std"}, {"zelvo.rk", "top", "long"}, {"zelvo.rk", "sub", "std"},
                                           {"acme", "box", "std"}}),
                                manufacturers);
    // The same array goes in again, so this call adds to the first result. "zelvo.m" becomes a
    // second line under the existing "zelvo", and the repeated "zelvo.rk", "top", "std" adds
    // nothing.
    Kos::Scr::mergeIntoManuList(catalogue({{"zelvo.m", "a", "std"}, {"zelvo.rk", "top", "std"}}), manufacturers);
    // Entries stand in the order they were first met, not sorted: "zelvo" before "acme", "rk"
    // before "m", "std" before "long".
    EXPECT_EQ(compact(manufacturers),
              R"([{"id":"zelvo","name":"zelvo","product_lines":[)"
              R"({"components":[{"id":"top","preset_ids":["std","long"]},{"id":"sub","preset_ids":["std"]}],"id":"rk"},)"
              R"({"components":[{"id":"a","preset_ids":["std"]}],"id":"m"}]},)"
              R"({"id":"acme","name":"acme","product_lines":[{"components":[{"id":"box","preset_ids":["std"]}],"id":""}]}])");
}

// Runs jobs with two memory buffers in place of the output and error streams, so a test can
// compare what a script's caller would read. The buffers belong to the fixture and outlive the
// runner, which exists for one call of run().
class ScriptRunnerTest : public ::testing::Test
{
protected:
    // Beyond returning the status, checks that finished() came exactly once and carried the same
    // number. The count matters by itself: without a signal, value(0) yields an empty default that
    // reads as 0 and would agree with a successful run.
    int run(const Kos::ScriptRunner::Jobs &jobs)
    {
        Kos::ScriptRunner runner(projectTestRepository(), nullptr, &output, &errors);
        // Has to be connected before the run, because the signal is counted as soon as run()
        // returns, with no event loop in between.
        QSignalSpy finished(&runner, &Kos::ScriptRunner::finished);
        const int status = runner.run(jobs);
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.value(0).value(0).toInt(), status);
        return status;
    }

    // Each buffer writes into the byte array declared just before it. Members are destroyed in
    // reverse order, so a buffer goes before its array; keep the pairs in this order.
    QByteArray printed;
    QBuffer output{&printed};
    QByteArray errorText;
    QBuffer errors{&errorText};
    QTemporaryDir folder;

    void SetUp() override
    {
        output.open(QIODevice::WriteOnly);
        errors.open(QIODevice::WriteOnly);
    }
};

TEST_F(ScriptRunnerTest, SuffixesPrintTheCommittedDocument)
{
    // The first member is the folder to index: no value means no index, and an empty string means
    // the built-in library. The last one asks for the suffix list. The second stays without a
    // value in these tests.
    EXPECT_EQ(run({std::nullopt, std::nullopt, true}), 0);
    EXPECT_EQ(printed, TestData::read(QStringLiteral("speakers/suffixes.json")));
}

TEST_F(ScriptRunnerTest, EmptyFolderPrintsTwoEmptyArrays)
{
    // A folder without files is a success with a document of its own, unlike a folder that is
    // missing, which ends with 1 and prints nothing.
    EXPECT_EQ(run({folder.path(), std::nullopt, false}), 0);
    EXPECT_EQ(printed, TestData::read(QStringLiteral("speakers/xovidx-empty-folder.json")));
}

// A folder as a vendor ships it: one maker over two files, a preset listed in two of them, a file without
// a preset database. The makers' index is the committed document (files merge in the order of their
// ids); the signatures are the databases' own, in that order.
TEST_F(ScriptRunnerTest, FolderOfDefinitionsPrintsTheCommittedIndex)
{
    using CrossoverDefinition::fullId;
    DsdTest::Folder files;
    const QByteArray rk = CrossoverDefinition::ddd({fullId(QStringLiteral("zelvo.rk"), QStringLiteral("top"), QStringLiteral("std")),
                                                    fullId(QStringLiteral("zelvo.rk"), QStringLiteral("top"), QStringLiteral("long")),
                                                    fullId(QStringLiteral("zelvo.rk"), QStringLiteral("sub"), QStringLiteral("std"))});
    const QByteArray box = CrossoverDefinition::ddd({fullId(QStringLiteral("acme"), QStringLiteral("box"), QStringLiteral("std"))});
    const QByteArray m = CrossoverDefinition::ddd({fullId(QStringLiteral("zelvo.m"), QStringLiteral("a"), QStringLiteral("std")),
                                                   fullId(QStringLiteral("zelvo.rk"), QStringLiteral("top"), QStringLiteral("std"))});
    // File names and ids sort differently on purpose of the check: by name the ids run zelvo.rk,
    // acme.box, zelvo.m, but as text acme.box, zelvo.m, zelvo.rk. An index merged in file order
    // would therefore not pass for one merged in id order.
    CrossoverDefinition::write(files, QStringLiteral("a.cvsd"), QStringLiteral("zelvo.rk"), rk);
    CrossoverDefinition::write(files, QStringLiteral("b.cvsd"), QStringLiteral("acme.box"), box);
    CrossoverDefinition::write(files, QStringLiteral("c.cvsd"), QStringLiteral("zelvo.m"), m);
    files.write(QStringLiteral("d.cvsd"), DsdTest::top(QStringLiteral("acme.plain")));
    const QString folderPath = QFileInfo(files.path(QStringLiteral("a.cvsd"))).absolutePath();

    LogCapture quiet;
    ASSERT_EQ(run({folderPath, std::nullopt, false}), 0);
    // The documents are parsed and compared by part: the makers against the committed file, the
    // signatures against values computed below from the definitions written by this test.
    const QJsonObject index = QJsonDocument::fromJson(printed).object();
    const QJsonObject expected = QJsonDocument::fromJson(TestData::read(QStringLiteral("speakers/xovidx-folder.json"))).object();
    EXPECT_EQ(compact(index.value(QStringLiteral("manufacturers")).toArray()),
              compact(expected.value(QStringLiteral("manufacturers")).toArray()));

    // A second library reads the same four files independently of the runner. Its dsdIds() gives
    // the order in which the signatures are expected.
    Qel::SpeakerLibrary library(projectTestRepository());
    for (const QString &name : {QStringLiteral("a.cvsd"), QStringLiteral("b.cvsd"), QStringLiteral("c.cvsd"), QStringLiteral("d.cvsd")})
        library.parseDsdFile(files.path(name));
    QJsonArray signatures;
    for (const auto &id : library.dsdIds())
        if (const Qel::AbstractPresetDb *db = library.presetDbForDsd(id))
            signatures.append(QString::fromLatin1(db->projectSettings()->dddSignature().toBase64()));
    // Four files less d.cvsd, which has no preset database, leave three. Without this count, two
    // empty arrays would also compare equal below.
    EXPECT_EQ(signatures.size(), 3);
    EXPECT_EQ(compact(index.value(QStringLiteral("ddd_signatures")).toArray()), compact(signatures));
}

TEST_F(ScriptRunnerTest, UnreadableFileEndsWithOneAndPrintsNothing)
{
    QFile notes(QDir(folder.path()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a definition");
    // Closing flushes the text to disk before the runner opens the file.
    notes.close();
    LogCapture log;
    EXPECT_EQ(run({folder.path(), std::nullopt, false}), 1);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"DSD", "notes.txt", "cannot be read: "})) << log.text().toStdString();
    // The file opened: it is named as no definition file, in words and not the reader's frame.
    EXPECT_TRUE(log.has(QtCriticalMsg, {"notes.txt\": no speaker definition file: it is no zip archive"}))
        << log.text().toStdString();
    // The reader's internal wording must not reach the user, so these two texts have to be absent
    // from the whole log.
    EXPECT_FALSE(log.text().contains(QLatin1String("ConfigurationError"))) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QLatin1String("Failed to open config file"))) << log.text().toStdString();
    // The caller of a script reads standard error, not the log.
    EXPECT_TRUE(errorText.contains("notes.txt")) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains("cannot be read")) << errorText.toStdString();
}

TEST_F(ScriptRunnerTest, FolderThatDoesNotExistIsAnError)
{
    // A path inside the fresh temporary folder, where nothing of that name was created.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("no-such-folder"));
    LogCapture log;
    EXPECT_EQ(run({missing, std::nullopt, false}), 1);
    EXPECT_TRUE(printed.isEmpty()) << printed.toStdString();
    EXPECT_TRUE(errorText.contains("no-such-folder")) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains("does not exist")) << errorText.toStdString();
    // Nothing after the run goes to the error output.
    qCritical("after the run");
    // The runner was local to run() and is gone, while the error buffer is still open. A log hook
    // left behind by the run would show up here.
    EXPECT_FALSE(errorText.contains("after the run"));
}

// The first failure is the status: the suffixes printed after a failed index do not hide it.
TEST_F(ScriptRunnerTest, FailedIndexIsTheStatusOfSeveralJobs)
{
    QFile notes(QDir(folder.path()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // Closed without writing, so the file has zero bytes, which is no definition either.
    notes.close();
    LogCapture quiet;
    // Both jobs are asked for: the index fails with 1, then the suffixes succeed. A status taken
    // from the last job would be 0.
    EXPECT_EQ(run({folder.path(), std::nullopt, true}), 1);
    // Shows two things at once: the second job ran despite the failure, and the failed index left
    // nothing in front of its output.
    EXPECT_EQ(printed, TestData::read(QStringLiteral("speakers/suffixes.json")));
}

TEST_F(ScriptRunnerTest, EmptyValueIndexesTheBuiltInLibrary)
{
    LogCapture quiet;
    // An optional holding a null QString still has a value, so the index job runs; std::nullopt
    // would skip it.
    ASSERT_EQ(run({QString(), std::nullopt, false}), 0);
    const QJsonObject index = QJsonDocument::fromJson(printed).object();
    const QJsonArray manufacturers = index.value(QStringLiteral("manufacturers")).toArray();
    ASSERT_FALSE(manufacturers.isEmpty());
    EXPECT_EQ(manufacturers.first().toObject().value(QStringLiteral("id")).toString().toStdString(), "zelvo");

    // Expected signatures are computed from the same resource folder, so the test keeps holding
    // when the library's files change.
    Qel::SpeakerLibrary library(projectTestRepository());
    for (const QFileInfo &file : QDir(QStringLiteral(":/vendor/speaker_library")).entryInfoList(QDir::Files, QDir::Name))
        library.parseDsdFile(file.absoluteFilePath());
    QJsonArray signatures;
    for (const auto &id : library.dsdIds())
        if (const Qel::AbstractPresetDb *db = library.presetDbForDsd(id))
            signatures.append(QString::fromLatin1(db->projectSettings()->dddSignature().toBase64()));
    // Keeps the comparison below from passing on two empty arrays.
    ASSERT_FALSE(signatures.isEmpty());
    EXPECT_EQ(compact(index.value(QStringLiteral("ddd_signatures")).toArray()), compact(signatures));
}

} // namespace
