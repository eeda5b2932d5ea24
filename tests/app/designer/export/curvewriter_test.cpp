/*
 * Exports the simulated curves into a folder and checks the files, their channel counts and the
 * names reported, then the folders that must be refused. Every test goes through exportInto, which
 * runs one CurveWriter on the manager's signal flow simulation and turns its callbacks and its
 * finished signal into a plain return value. A success leaves the file names in a fixture member,
 * where a test can compare them with the folder.
 */
#include "../document/documentfixture.h"

#include "app/designer/export/curvewriter.h"

#include "support/testdata.h"
#include "zan/measurement/spkreader.h"

#include <QFile>
#include <QSignalSpy>

namespace {

class CurveWriterTest : public DocumentTest
{
protected:
    // Starts an export and waits for its end; the error text, empty after success.
    QString exportInto(const QString &folderPath, bool *finished = nullptr)
    {
        // The writer, the spy and the variables the callbacks capture by reference are all locals,
        // so the function has to wait for the end of the export before it returns.
        CurveWriter writer(manager->signalFlowSim());
        QSignalSpy done(&writer, &CurveWriter::finishedSavingCurves);
        QString error;
        bool ok = false;
        writer.saveAllCurves(folderPath, [&](const QStringList &names) { ok = true; written = names; }, [&](const QString &text) { error = text; });
        // A refusal arrives through the error callback before saveAllCurves returns, and then
        // there is no finished signal to wait for. An error that comes during the wait is still
        // returned, as the text is read only at the end.
        if (error.isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return done.count() == 1; }, 20000));
        }
        if (finished)
            *finished = ok;
        return error;
    }
    static int channelsOf(const QString &file)
    {
        Zan::SpkReader reader(file.toStdString());
        return reader.nChannels();
    }

    // The file names the last finished export reported.
    QStringList written;
};

} // namespace

TEST_F(CurveWriterTest, OneFilePerKindWithAChannelPerInputOrOutput)
{
    manager->working()->setWorkingPresetAddr({nullptr, 0});
    const QString target = folder().filePath(QStringLiteral("curves"));
    bool finished = false;
    EXPECT_EQ(exportInto(target, &finished), QString());
    EXPECT_TRUE(finished);
    // Sorted by name, so that it can be compared with the reported names once those are sorted
    // too.
    const QStringList files = QDir(target).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 7) << files.join(QLatin1Char(' ')).toStdString();
    const int inputs = manager->signalFlowSim()->nInputs();
    // Outputs are summed input by input: two inputs with 2 and 3 outputs make 5 channels, and an
    // output listed for both inputs would count twice.
    int outputs = 0;
    for (int i = 0; i < inputs; ++i)
        outputs += manager->signalFlowSim()->outputsForInput(i).size();
    for (const QString &file : files)
        EXPECT_EQ(channelsOf(QDir(target).filePath(file)), file.contains(QStringLiteral("_by_input")) ? inputs : outputs)
            << file.toStdString();
    // The next test relies on this name, as it puts a file of its own in that place.
    EXPECT_TRUE(files.contains(QStringLiteral("total_by_input.spk")));
    // What it reports having written is what the folder holds.
    QStringList reported = written;
    reported.sort();
    EXPECT_EQ(reported, files);
}

// An existing folder with files is refused before anything is written; an empty one is used.
TEST_F(CurveWriterTest, ExistingFolderWithFilesIsRefusedAndKeptAsItWas)
{
    const QString target = folder().filePath(QStringLiteral("earlier"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Bears a name the export itself would write, so that overwriting it would show in its
    // contents.
    QFile earlier(QDir(target).filePath(QStringLiteral("total_by_input.spk")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier export");
    earlier.close();
    // Starts as true, so that the false below must come from the refused export.
    bool finished = true;
    EXPECT_TRUE(exportInto(target, &finished).contains(QStringLiteral("already holds files")));
    EXPECT_FALSE(finished);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier export"));
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);

    const QString empty = folder().filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    EXPECT_EQ(exportInto(empty, &finished), QString());
    EXPECT_TRUE(finished);
    EXPECT_EQ(QDir(empty).entryList(QDir::Files).size(), 7);

    // Linux lets nobody create folders under /proc, not even root, so this failure does not depend
    // on the user running the test.
    EXPECT_EQ(exportInto(QStringLiteral("/proc/corvana-no-such-place/curves"), &finished),
              QStringLiteral("The folder \"/proc/corvana-no-such-place/curves\" could not be created."));
    EXPECT_FALSE(finished);
}

// A file where the folder should be is called a file, by its name.
TEST_F(CurveWriterTest, AFileInTheWayIsCalledAFile)
{
    const QString target = folder().filePath(QStringLiteral("preset.xml"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("flash/srec_cat")), target)); // any file
    bool finished = true;
    // Creating a folder here would fail as well, but the message has to tell this case apart from
    // a folder that could not be created.
    EXPECT_EQ(exportInto(target, &finished),
              QStringLiteral("\"%1\" is a file, not a folder. Please choose a new or empty folder for the curves.").arg(target));
    EXPECT_FALSE(finished);
}
