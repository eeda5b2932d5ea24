/*
 * Exercises a library that keeps presets in XML files and their order in index.json. Tests put
 * files and an index in a temporary folder or add presets through the library, then compare the
 * list in memory, the signals and the files, often through a second library opened on the same
 * folder. The index decides which files load and in what order, and opening rewrites it with what
 * did load. If it is missing or unusable, modification times decide instead, oldest first. Size
 * limits and blocked paths provoke failed writes, after which the last good state must still be
 * there.
 */
#include "zangui/presetlibrary/localpresetlibrary.h"

#include "presetlibraryfixture.h"
#include "support/filesizelimit.h"
#include "support/logcapture.h"
#include "zan/common/exception.h"
#include "zangui/presetlibrary/nameexists.h"
#include "zan/preset/treetags.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

using ZanGui::LocalPresetLibrary;

// The "fnam" values of index.json as Python's json module reads them, one per line.
QString fnamsReadByPython(const QString &indexPath)
{
    // A parser other than Qt's reads the index, so a file that only Qt understands would be
    // noticed. This needs python3 on the path.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "doc = json.load(open(sys.argv[1]))\n"
                                 "print('\\n'.join(e['fnam'] for e in doc['presets']))\n"),
                  indexPath});
    EXPECT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    // Trimming drops the newline that print adds, so an empty list comes back as an empty string.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Gives the names as the index spells them: without folder and without ".xml", in library order.
QStringList fnamsOf(const LocalPresetLibrary &library)
{
    QStringList fnams;
    for (int i = 0; i < library.nPresets(); ++i)
        fnams << QFileInfo(library.presetFilePath(i)).completeBaseName();
    return fnams;
}

// Goes through Qt's JSON writer, so the result is well formed and only the names can be wrong.
// Malformed indexes are spelled out as text in the cases instead.
QByteArray indexOf(const QStringList &fnams)
{
    QJsonArray entries;
    for (const QString &fnam : fnams)
        entries.append(QJsonObject{{QStringLiteral("fnam"), fnam}});
    return QJsonDocument(QJsonObject{{QStringLiteral("presets"), entries}}).toJson();
}

TEST_F(PresetLibraryTest, AnEmptyRootGetsTheFolderAndAnEmptyIndex)
{
    const auto library = open();
    EXPECT_EQ(library->nPresets(), 0);
    EXPECT_EQ(library->presetDir(), QFileInfo(folder()).absoluteFilePath());
    ASSERT_TRUE(QFile::exists(library->indexFilePath()));
    EXPECT_EQ(fnamsReadByPython(library->indexFilePath()), QString());
    EXPECT_EQ(library->filenamesFromIndex(), QStringList());
}

TEST_F(PresetLibraryTest, NewPresetsGetUuidFilesListedInOrderForAnyJsonReader)
{
    const auto library = open();
    QSignalSpy added(library.get(), &LocalPresetLibrary::presetAdded);
    QSignalSpy changed(library.get(), &LocalPresetLibrary::libraryChanged);
    int expectedPos = 0;
    for (const char *name : {"Stage", "Hall", "Club"})
        EXPECT_EQ(library->newPreset(named(QString::fromLatin1(name)).get()), expectedPos++);
    EXPECT_EQ(added.count(), 3);
    // The signal carries the position of the new preset, so the third one reports 2.
    EXPECT_EQ(added.at(2).at(0).toInt(), 2);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(library->presetNames(), (QStringList{"Stage", "Hall", "Club"}));

    // Lower-case hex digits without the braces that QUuid::toString() adds by default.
    const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    for (const QString &fnam : fnamsOf(*library))
        EXPECT_TRUE(uuid.match(fnam).hasMatch()) << qPrintable(fnam);
    EXPECT_EQ(fnamsReadByPython(library->indexFilePath()), fnamsOf(*library).join(QLatin1Char('\n')));
    QFile index(library->indexFilePath());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    // Pins the layout too: the second line opens the list, indented by four spaces.
    EXPECT_EQ(index.readAll().split('\n').at(1), QByteArray("    \"presets\": ["));

    // The library holds its own copies, read back from the files; a second library reads them in order.
    EXPECT_EQ(library->preset(0)->parent(), library.get());
    const auto again = open();
    EXPECT_EQ(again->presetNames(), (QStringList{"Stage", "Hall", "Club"}));
    EXPECT_EQ(fnamsOf(*again), fnamsOf(*library));
}

TEST_F(PresetLibraryTest, TheIndexOrderHoldsOverModificationTimes)
{
    // The times run C, B, A from the oldest, so the index order B, A, C matches neither the times
    // nor their reverse, nor the alphabet.
    writeFile("a", "A", 3);
    writeFile("b", "B", 2);
    writeFile("c", "C", 1);
    writeFile("unlisted", "U", 0);
    writeIndex(indexOf({"b", "a", "c"}));
    const auto library = open();
    EXPECT_EQ(library->presetNames(), (QStringList{"B", "A", "C"}));
    // A file the index does not list stays where it is.
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath("unlisted.xml")));
}

TEST_F(PresetLibraryTest, AnUnusableIndexFallsBackToModificationTimes)
{
    struct Case
    {
        // The label for the trace; the index is written as given, and a null one means that no
        // index file is made at all.
        const char *what;
        QByteArray index;
        QStringList names; // as loaded
    };
    // The padding alone fills 1 MiB, so the whole text is over the limit. It is valid JSON with an
    // empty list: if it were read, no presets would load instead of C, B, A.
    const QByteArray bigIndex = "{\"presets\": [], \"pad\": \"" + QByteArray(1024 * 1024, 'x') + "\"}";
    const Case cases[] = {
        {"no index", QByteArray(), {"C", "B", "A"}},
        {"not JSON", "{\"presets\": [", {"C", "B", "A"}},
        {"no object", "[{\"fnam\": \"a\"}]", {"C", "B", "A"}},
        {"an element not an object", "{\"presets\": [{\"fnam\": \"a\"}, \"b\"]}", {"C", "B", "A"}},
        {"an element without fnam", "{\"presets\": [{\"name\": \"a\"}]}", {"C", "B", "A"}},
        {"fnam with a dot", "{\"presets\": [{\"fnam\": \"a.b\"}]}", {"C", "B", "A"}},
        {"fnam with a slash", "{\"presets\": [{\"fnam\": \"../a\"}]}", {"C", "B", "A"}},
        {"fnam of 101 characters", indexOf({QString(101, 'a')}), {"C", "B", "A"}},
        {"fnam not a text", "{\"presets\": [{\"fnam\": 12}]}", {"C", "B", "A"}},
        {"larger than 1 MiB", bigIndex, {"C", "B", "A"}},
        // Read rules that are no violation:
        {"fnam of 100 characters (no such file)", indexOf({QString(100, 'a')}), {}},
        {"presets missing", "{}", {}},
        {"presets not an array", "{\"presets\": 3}", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, including the index its library rewrote.
        QDir(folder()).removeRecursively();
        writeFile("a", "A", 30);
        writeFile("b", "B", 20);
        writeFile("c", "C", 10);
        if (!c.index.isNull())
            writeIndex(c.index);
        LogCapture log;
        const auto library = open();
        EXPECT_EQ(library->presetNames(), c.names);
        // Three names with an index present mark the cases that had to reject it, and these must
        // say so in the log. A missing index is not held to that, and the last three cases are
        // read normally.
        if (c.names.size() == 3 && !c.index.isNull()) {
            EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to read index:", "Ordering LocalPresetLibrary by mdate."}))
                << qPrintable(log.text());
        }
        // The rewritten index lists what loaded, in the order loaded.
        EXPECT_EQ(library->filenamesFromIndex(), fnamsOf(*library).replaceInStrings(QRegularExpression("$"), ".xml"));
        // Even the cases that load nothing leave all three preset files on disk.
        EXPECT_EQ(QDir(folder()).entryList({"*.xml"}).size(), 3);
    }
}

TEST_F(PresetLibraryTest, FilesThatDoNotLoadAreSkippedAndDroppedFromTheIndex)
{
    writeFile("a", "A", 1);
    writeFile("c", "C", 3);
    QFile broken(QDir(folder()).filePath("b.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The XML breaks off with its elements still open, so the file exists but cannot be parsed.
    broken.write("<?xml version=\"1.0\"?><configuration preset-type-id=\"6501\"><device><nonsense/>");
    broken.close();
    writeIndex(indexOf({"a", "missing", "b", "c"}));
    LogCapture log;
    const auto library = open();
    EXPECT_EQ(library->presetNames(), (QStringList{"A", "C"}));
    // One warning for missing.xml, which is not there, and one for the broken b.xml.
    EXPECT_EQ(log.messages({QtWarningMsg}).filter("Ignoring incomprehensible xml-file in library.").size(), 2);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to load preset", "missing.xml"}));
    EXPECT_EQ(library->filenamesFromIndex(), (QStringList{"a.xml", "c.xml"}));
    // Dropped from the index, but not deleted.
    EXPECT_TRUE(broken.exists());
}

// Two entries sharing one file would be dangerous: deleting one would take the file away from the
// other. The repeat is therefore dropped on loading and the first entry keeps its place.
TEST_F(PresetLibraryTest, AFileListedTwiceLoadsOnceAndDeletingItKeepsTheOthers)
{
    writeFile("a", "A", 1);
    writeFile("b", "B", 2);
    writeIndex(indexOf({"a", "b", "a"}));
    LogCapture log;
    const auto library = open();
    EXPECT_EQ(library->presetNames(), (QStringList{"A", "B"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"index.json lists", "a", "more than once"}));
    EXPECT_EQ(fnamsReadByPython(library->indexFilePath()), QStringLiteral("a\nb")); // rewritten without the repeat
    library->deletePreset(1);
    EXPECT_EQ(library->presetNames(), (QStringList{"A"}));
    EXPECT_TRUE(QFile::exists(library->presetFilePath(0)));
}

TEST_F(PresetLibraryTest, NamesAreUniquePerPresetType)
{
    const auto library = open();
    library->newPreset(named("Stage", 6501).get());
    library->newPreset(named("Hall", 6501).get());
    library->newPreset(named("Stage", 6500).get()); // another type may share a name
    EXPECT_EQ(library->presetNamesOfType(6501), (QStringList{"Stage", "Hall"}));
    EXPECT_EQ(library->presetNamesOfType(6500), (QStringList{"Stage"}));
    // The lookup goes by name and type together: "Stage" of type 6500 is found at 2, not at 0
    // where the 6501 preset of that name sits.
    EXPECT_EQ(library->positionOf(named("Stage", 6500).get()), 2);
    EXPECT_EQ(library->positionOf(named("Club", 6501).get()), -1);
    const QStringList types = library->presetTypes();
    // One entry per preset rather than per distinct type, in list order: 6501, 6501, 6500.
    ASSERT_EQ(types.size(), 3);
    EXPECT_TRUE(types.at(0).startsWith(QStringLiteral("type 6501 x"))) << qPrintable(types.at(0));
    EXPECT_TRUE(types.at(2).startsWith(QStringLiteral("type 6500 x"))) << qPrintable(types.at(2));

    QSignalSpy changed(library.get(), &LocalPresetLibrary::presetChanged);
    // "Stage" is the preset's own current name, and that counts as taken as well.
    for (const char *taken : {"Hall", "Stage"}) {
        SCOPED_TRACE(taken);
        try {
            library->renamePreset(0, QString::fromLatin1(taken));
            ADD_FAILURE() << "renamed";
        } catch (const ZanGui::NameExists &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Illegal preset name \"%1\": Name already exists.").arg(taken));
        }
    }
    EXPECT_EQ(changed.count(), 0);
    library->renamePreset(0, QStringLiteral("Club"));
    EXPECT_EQ(changed.count(), 1);
    // A library opened afresh sees only what reached the files, so this shows that the rename was
    // saved.
    EXPECT_EQ(open()->presetNames(), (QStringList{"Club", "Hall", "Stage"}));
}

TEST_F(PresetLibraryTest, AFailedSaveLeavesThePresetAsItsFileHasIt)
{
    const auto library = open();
    library->newPreset(named("Stage").get());
    auto other = named("Hall");
    // Differs from the stored preset in gain as well as in name, so a half-undone overwrite would
    // show up in the value read below.
    other->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::GainTag}, 3.0, false);
    QSignalSpy changed(library.get(), &LocalPresetLibrary::presetChanged);
    {
        // The limit holds for this block only. Both saves fail inside it, and the same overwrite
        // succeeds after it.
        FileSizeLimit full(64);
        EXPECT_THROW(library->renamePreset(0, QStringLiteral("Club")), Zan::PresetSaveFailed);
        EXPECT_THROW(library->overwritePreset(0, other.get()), Zan::PresetSaveFailed);
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(library->presetNames(), (QStringList{"Stage"}));
    EXPECT_EQ(library->preset(0)->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::GainTag}).toDouble(), 0.0);
    // The file survived the failed saves too, not just the copy in memory.
    EXPECT_EQ(open()->presetNames(), (QStringList{"Stage"}));

    library->overwritePreset(0, other.get());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(open()->presetNames(), (QStringList{"Hall"}));
}

TEST_F(PresetLibraryTest, MovesReportPositionsBeforeTheMoveAndTheIndexFollows)
{
    struct Case
    {
        int from, to;
        // The target is the gap to insert before, counted while the row is still in its old place,
        // as in Qt's beginMoveRows(). Moving 0 to 2 thus reports 3, the gap after the last row,
        // while moving 2 to 0 reports 0. A move onto itself emits nothing.
        QList<int> signal; // fromBegin, fromEnd, toPos; empty: none
        QStringList order;
    };
    const Case cases[] = {
        {0, 2, {0, 0, 3}, {"B", "C", "A"}},
        {2, 0, {2, 2, 0}, {"C", "A", "B"}},
        {1, 1, {}, {"A", "B", "C"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
        QDir(folder()).removeRecursively();
        writeFile("a", "A", 1);
        writeFile("b", "B", 2);
        writeFile("c", "C", 3);
        const auto library = open();
        QSignalSpy moved(library.get(), &LocalPresetLibrary::presetsMoved);
        library->movePreset(c.from, c.to);
        ASSERT_EQ(moved.count(), c.signal.isEmpty() ? 0 : 1);
        if (!c.signal.isEmpty()) {
            EXPECT_EQ((QList<int>{moved.at(0).at(0).toInt(), moved.at(0).at(1).toInt(), moved.at(0).at(2).toInt()}),
                      c.signal);
        }
        EXPECT_EQ(library->presetNames(), c.order);
        EXPECT_EQ(open()->presetNames(), c.order);
    }
}

// The move still takes effect in memory and the failure is only logged, so list and index differ
// afterwards: B, C, A against a, b, c. The old index has to survive whole, which writing over it
// in place would not ensure.
TEST_F(PresetLibraryTest, AFailedIndexWriteKeepsThePreviousIndex)
{
    writeFile("a", "A", 1);
    writeFile("b", "B", 2);
    writeFile("c", "C", 3);
    const auto library = open();
    LogCapture log;
    {
        FileSizeLimit full(16);
        library->movePreset(0, 2);
    }
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to write index.json."})) << qPrintable(log.text());
    EXPECT_EQ(library->presetNames(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(library->filenamesFromIndex(), (QStringList{"a.xml", "b.xml", "c.xml"}));
}

TEST_F(PresetLibraryTest, DeletingRemovesTheFileAndShiftsTheRest)
{
    writeFile("a", "A", 1);
    writeFile("b", "B", 2);
    writeFile("c", "C", 3);
    const auto library = open();
    QSignalSpy deleted(library.get(), &LocalPresetLibrary::presetDeleted);
    // A QPointer turns null when its object is destroyed, which shows when the preset really goes.
    QPointer<Zan::DPreset> gone(library->preset(1));
    library->deletePreset(1);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(gone.isNull()); // until the event loop runs
    // No event loop runs in the test, so the deferred deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(library->presetNames(), (QStringList{"A", "C"}));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("b.xml")));
    EXPECT_EQ(library->filenamesFromIndex(), (QStringList{"a.xml", "c.xml"}));
}

// A new preset is saved first and then read back from its file. Type 9999 saves but cannot be
// read, so the call throws after the file was written: one XML file remains, while list and index
// stay empty.
TEST_F(PresetLibraryTest, ANewPresetThatDoesNotReadBackStaysUnlisted)
{
    const auto library = open();
    auto foreign = named("Alien");
    foreign->setPresetTypeId(9999); // no description for it
    EXPECT_THROW(library->newPreset(foreign.get()), Zan::PresetLoadFailed);
    EXPECT_EQ(library->nPresets(), 0);
    EXPECT_EQ(QDir(folder()).entryList({"*.xml"}).size(), 1);
    EXPECT_EQ(library->filenamesFromIndex(), QStringList());
}

TEST_F(PresetLibraryTest, ReloadingAndDeletingAllFilesLeaveTheListAlone)
{
    const auto library = open();
    library->newPreset(named("Stage").get());
    // Changes the file behind the library's back; the list shows the new name only after
    // reloadPreset().
    named("Edited")->saveFile(library->presetFilePath(0));
    QSignalSpy changed(library.get(), &LocalPresetLibrary::libraryChanged);
    library->reloadPreset(0);
    EXPECT_EQ(library->presetNames(), (QStringList{"Edited"}));
    // Takes the index along with the preset files, yet the preset stays in the list and no
    // libraryChanged is emitted.
    library->deleteAllFiles();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(library->nPresets(), 1);
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(PresetLibraryTest, AFolderThatCannotBeMadeLeavesAnEmptyLibrary)
{
    // A plain file where the root folder should be.
    QFile blocker(root.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogCapture log;
    // Built directly because open() always uses the temporary root, and here the root path must be
    // the plain file.
    LocalPresetLibrary library(const_cast<TestRepository *>(&testRepository()), &names, blocker.fileName());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to create presets library. Saving presets locally won't work."}));
    EXPECT_EQ(library.nPresets(), 0);
    QSignalSpy changed(&library, &LocalPresetLibrary::libraryChanged);
    // In a working library an added preset also brings a libraryChanged. Emitting the signal by
    // hand shows that this link is absent when the folder could not be made.
    emit library.presetAdded(0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(PresetLibraryTest, AnIndexThatCannotBeOpenedForWritingIsLogged)
{
    QDir().mkpath(QDir(folder()).filePath("index.json")); // a folder in its place
    LogCapture log;
    const auto library = open();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"index.json couldn't be opened"})) << qPrintable(log.text());
    // The preset is still added at position 0, although its order cannot be recorded.
    EXPECT_EQ(library->newPreset(named("Stage").get()), 0);
}

} // namespace

// The index is read by Qt's parser, which leaks the value of a repeated key: such an index, and one
// nested deeper than its three levels need with some margin, is refused before it is parsed.
TEST_F(PresetLibraryTest, AnIndexNestedTooDeepOrWithARepeatedKeyIsRefused)
{
    // Opened before any index is written, so filenamesFromIndex() meets each case as it stands and
    // not a version rewritten on opening.
    const auto library = open();
    // The outer object counts as the first level, so depth - 1 arrays go inside it: nestedIndex(8)
    // has seven and is still accepted.
    const auto nestedIndex = [](int depth) {
        return R"({"presets":[{"fnam":"a"}],"x":)" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
    };
    struct Case { const char *what; QByteArray index; const char *refusal; };
    // The 900000 brackets are never closed and stay below 1 MiB, so the refusal has to name the
    // depth, not the size or the missing ends. A null refusal means that the index must be read.
    const Case cases[] = {
        {"8 levels", nestedIndex(8), nullptr},
        {"9 levels", nestedIndex(9), "JSON nested deeper than 8 levels"},
        {"900000 levels", R"({"x":)" + QByteArray(900000, '['), "JSON nested deeper than 8 levels"},
        {"a repeated list", R"({"presets":[{"fnam":"a"}],"presets":[{"fnam":"b"}]})", "the key \"presets\" twice"},
        {"a repeated name", R"({"presets":[{"fnam":"a","fnam":"b"}]})", "the key \"fnam\" twice"},
    };
    for (const Case &c : cases) {
        writeIndex(c.index);
        if (!c.refusal) {
            // The names come from the index alone; no a.xml exists in the folder.
            EXPECT_EQ(library->filenamesFromIndex(), QStringList{"a.xml"}) << c.what;
            continue;
        }
        try {
            // Called directly, the refusal reaches the caller as an exception, whereas opening a
            // library on an unusable index logs it and falls back to file times.
            library->filenamesFromIndex();
            ADD_FAILURE() << c.what << " was read";
        } catch (const Zan::Exception &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.refusal))) << c.what << ": " << e.message().toStdString();
        }
    }
}
