// Each kind of measurement file imported into the working project, and the failures.

#include "../document/documentfixture.h"

#include "app/designer/measurement/measurementimportui.h"
#include "app/designer/measurement/textfilecurveimporter.h"
#include "qel/project/measurementlistmodel.h"
#include "support/testdata.h"
#include "zan/measurement/cliocrpreader.h"
#include "zan/measurement/cliomlsreader.h"
#include "zan/measurement/mlssafrqreader.h"
#include "zan/preset/filenames.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Imports measurement files through the same entry point as the program, with the file chooser and
// the text dialog replaced by callbacks. import() puts a path into chosen and calls the import;
// the chooser callback records the caption and folder it was given and returns that path, and for
// a text file the second callback sets one header line and answers with acceptText. Tests then
// compare the returned row, the list model, the message boxes caught by the prompter and the path
// kept in the settings. The callbacks are static state that points at the fixture, so TearDown()
// has to remove them.
class MeasurementImportTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        MeasurementImportUI::setFileChooser([this](QWidget *, const QString &caption, const QString &folder, const QString &) {
            askedCaption = caption;
            askedFolder = folder;
            return chosen;
        });
        MeasurementImportUI::setTextDialogRunner([this](TextFileCurveImporter *importer, QWidget *) {
            // Takes the place of the user's input: the header line has to be skipped before the
            // import asks for the curve.
            importer->setNHeaderLines(1);
            return acceptText;
        });
    }
    void TearDown() override
    {
        // Removed before the base class is torn down, because both callbacks hold this and would
        // dangle in a later test.
        MeasurementImportUI::setFileChooser(nullptr);
        MeasurementImportUI::setTextDialogRunner(nullptr);
        DocumentTest::TearDown();
    }
    // A copy of the fixture under another name in the test's folder.
    QString copyAs(const QString &fixture, const QString &name)
    {
        const QString path = folder().filePath(name);
        // QFile::copy() does not overwrite, so an earlier copy of that name has to go first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TestData::path(fixture), path));
        return path;
    }
    int import(const QString &path)
    {
        // An empty path acts as a cancelled file dialog.
        chosen = path;
        return MeasurementImportUI::importMeasurementFromUserFile(QStringLiteral("Import Measurement"), model(), nullptr);
    }
    Qel::MeasurementListModel *model() const { return manager->measurementListModel(); }
    QString nameOfRow(int row) const { return model()->index(row, 1).data().toString(); }
    int idOfRow(int row) const { return model()->index(row, 0).data().toInt(); }
    // Read afresh on each call. The value is invalid when no path has been stored, which tells
    // that case from an empty path.
    static QVariant storedPath() { return QSettings().value(QStringLiteral("measurementPath")); }

    QString chosen;
    QString askedCaption;
    QString askedFolder;
    bool acceptText = true;
};

TEST_F(MeasurementImportTest, EachKindBecomesTheLastRow)
{
    // The binary kinds lose their extension whatever its case, so Woofer.FRQ becomes Woofer, while
    // a text file keeps its whole name. The .crp inside meas.crp.txt does not count, as the last
    // extension decides. Two channels in an .spk file give two rows; in the other formats they
    // give one.
    const struct
    {
        const char *fixture;
        const char *fileName;
        const char *name;
        int rows; // new rows
    } cases[] = {
        {"fuzz/frq/sixteen-bins.frq", "Woofer.FRQ", "Woofer", 1},
        {"fuzz/mls/size16.mls", "horn.mls", "horn", 1},
        {"fuzz/crp/half-hann-96.crp", "MEAS.CRP", "MEAS", 1},
        {"measurement/textcurve/khz_44k1.txt", "meas.crp.txt", "meas.crp.txt", 1},
        {"measurement/imports/two-channels.frq", "two.frq", "two", 1},
        {"measurement/imports/two-channels.mls", "two.mls", "two", 1},
        {"measurement/imports/two-channels.crp", "two.crp", "two", 1},
        {"fuzz/spk/two-channels.spk", "pair.spk", "pair (Ch. 2)", 2},
    };
    QString previous;
    for (const auto &c : cases) {
        const int before = model()->rowCount();
        const QString path = copyAs(QLatin1String(c.fixture), QLatin1String(c.fileName));
        const int row = import(path);
        // When a file adds two rows, the returned row is the second, which explains the expected
        // name "pair (Ch. 2)".
        EXPECT_EQ(row, model()->rowCount() - 1) << c.fileName;
        EXPECT_EQ(model()->rowCount(), before + c.rows) << c.fileName;
        EXPECT_EQ(nameOfRow(row), QLatin1String(c.name)) << c.fileName;
        EXPECT_EQ(storedPath().toString(), path) << c.fileName;
        EXPECT_EQ(askedCaption, QStringLiteral("Import Measurement"));
        // The first round has no earlier file. After that the chooser is handed the full path of
        // the last file, not just its folder.
        if (!previous.isEmpty()) {
            EXPECT_EQ(askedFolder, previous) << "the dialog opens where the last file lay";
        }
        previous = path;
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(MeasurementImportTest, ATwoChannelFileGivesItsFirstChannel)
{
    // Reads the one-channel seed directly with the reader of its format, bypassing the import. The
    // two-channel file's first channel is expected to hold the same bins.
    const auto firstOf = [](const char *seed, const char *kind) -> std::vector<std::complex<float>> {
        const std::string path = Zan::stdFilename(TestData::path(QLatin1String(seed)));
        if (QLatin1String(kind) == QLatin1String("frq"))
            return Zan::MlssaFrqReader(path).readNextChannel();
        if (QLatin1String(kind) == QLatin1String("mls"))
            return Zan::ClioMlsReader(path).readNextChannel();
        return Zan::ClioCrpReader(path).readNextChannel();
    };
    const struct
    {
        const char *seed;
        const char *kind;
    } cases[] = {{"fuzz/frq/sixteen-bins.frq", "frq"}, {"fuzz/mls/size16.mls", "mls"}, {"fuzz/crp/half-hann-96.crp", "crp"}};
    for (const auto &c : cases) {
        const QString path = copyAs(QStringLiteral("measurement/imports/two-channels.") + QLatin1String(c.kind),
                                    QStringLiteral("two.") + QLatin1String(c.kind));
        const int row = import(path);
        // Stops here on a failed import, since a negative row has no id to look up.
        ASSERT_GE(row, 0) << c.kind;
        const std::vector<std::complex<float>> first = firstOf(c.seed, c.kind);
        const Qel::MeasurementCurve stored = model()->curveForId(idOfRow(row));
        // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
        // stored size.
        ASSERT_EQ(stored.first.size(), int(first.size())) << c.kind;
        for (int i = 0; i < stored.first.size(); ++i)
            EXPECT_EQ(stored.first.at(i), first.at(std::size_t(i))) << c.kind << " bin " << i;
    }
}

TEST_F(MeasurementImportTest, FailuresShowOneBoxAndAddNothing)
{
    // One import has to succeed first, so that there is a stored path for the failures to leave
    // alone.
    const QString good = copyAs(QStringLiteral("fuzz/frq/sixteen-bins.frq"), QStringLiteral("good.frq"));
    ASSERT_GE(import(good), 0);
    QFile broken(folder().filePath(QStringLiteral("broken.mls")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Four bytes and nothing after them, so the reader finds no measurement to load.
    broken.write("CLIO");
    broken.close();
    // A curve beyond the importer's bound: the box says so, as the importer does.
    QFile large(folder().filePath(QStringLiteral("large.txt")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // resize() sets the length without writing the content. One byte over the bound is the
    // smallest size that must be refused.
    ASSERT_TRUE(large.resize(TextFileCurveImporter::MaxFileBytes + 1));
    large.close();
    const struct
    {
        QString path;
        QString text;
    } cases[] = {
        {broken.fileName(), QStringLiteral("The CLIO file %1 could not be read.")},
        {folder().filePath(QStringLiteral("missing.dat")), QStringLiteral("The file %1 could not be read: File open failed.")},
        {copyAs(QStringLiteral("measurement/textcurve/one_line.txt"), QStringLiteral("one.txt")),
         QStringLiteral("The file %1 could not be read: File read failed.")},
        {large.fileName(), QStringLiteral("The file %1 could not be read: File too large.")},
    };
    // Counted after the successful import, so the row it added is not taken for a failure's.
    const int rows = model()->rowCount();
    for (const auto &c : cases) {
        // The answer has to be waiting before the import, which shows its box before it returns.
        // Clearing the list makes the count of one apply to this case alone.
        prompter.answer(QStringLiteral("OK"));
        prompter.shown.clear();
        EXPECT_LT(import(c.path), 0);
        ASSERT_EQ(prompter.shown.size(), 1) << c.path.toStdString();
        EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Import Error"));
        EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown.at(0).text, c.text.arg(c.path));
        EXPECT_EQ(model()->rowCount(), rows);
        EXPECT_EQ(storedPath().toString(), good) << "a failure leaves the last folder";
    }
}

TEST_F(MeasurementImportTest, CancelAndRejectShowNothing)
{
    // The first dialog starts in an existing folder: a missing documents folder became the file's name.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The fallback can be tested only where the documents folder is missing. If it existed, the
    // chooser would not need the parent folder.
    ASSERT_FALSE(QFileInfo::exists(documents));
    EXPECT_EQ(import(QString()), -1);
    EXPECT_EQ(askedFolder, QFileInfo(documents).absolutePath());
    // Now a file is chosen but the text dialog is turned down. This too gives -1 without a box,
    // and no path is stored although one was picked.
    acceptText = false;
    EXPECT_EQ(import(copyAs(QStringLiteral("measurement/textcurve/khz_44k1.txt"), QStringLiteral("a.txt"))), -1);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_FALSE(storedPath().isValid());
}

// A text import accepted without a curve reaches the user as the same box as any unreadable file, not only
// the log.
TEST_F(MeasurementImportTest, AnAcceptedTextImportWithoutBinsIsReported)
{
    const QString path = copyAs(QStringLiteral("measurement/textcurve/hz_8_rows.txt"), QStringLiteral("short.txt"));
    const int rows = model()->rowCount();
    prompter.answer(QStringLiteral("OK"));
    // The callback accepts without looking at the importer's status, so the import goes on to ask
    // for a curve that is not there.
    EXPECT_EQ(import(path), -1);
    ASSERT_EQ(prompter.shown.size(), 1);
    // No reason follows the path here, unlike the texts for a missing or oversized file, which add
    // one after a colon.
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("The file %1 could not be read.").arg(path));
    EXPECT_EQ(model()->rowCount(), rows);
}

} // namespace
