// The auto-EQ parameter page over a scenario with subsystems: the bound keys and bands, the ".aeq"
// commands with their failures, the band limit, and the curves kept while a subsystem computes.

#include "app/system/autoeq/modelcurveplot.h"
#include "app/system/autoeq/modelcurvewidget.h"
#include "app/system/kit/mappingprogressindicator.h"

#include "qel/autoeq/autoeqcurvesource.h"
#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqparamfile.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "zan/filters/autoeqconfig.h"
#include "zangui/models/dynamiceqtablemodel.h"

#include "../editors/subsystemscenario.h"
#include "heldcurvesource.h"
#include "support/app/apptest.h"
#include "support/autoeqconfigs.h"
#include "support/persistentobjectaccess.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardPaths>

#include <qwt_plot_curve.h>

#include <memory>

namespace {

using Zan::AutoEqConfig;
using Zan::BiquadParam;


// Both curves hold one linear level throughout, so the plotted height can be worked out by hand:
// 10.0 shows at 20 * log10(10) = 20 dB and 0.1 at -20 dB. The 5 given to the meta data leads to
// the five points the switch test waits for.
Qel::Kep::AutoEqCurves flatCurves(double level)
{
    Qel::Kep::AutoEqCurves curves(Zan::SamplingMetaData(48000.0, 5));
    curves.modelCurve.fill(level);
    curves.srcCurve.fill(level);
    return curves;
}

// Drives the real page and model, with two parts replaced. Curve requests end up in the held
// source and stay open until a test finishes them, and the file choosers note what they were asked
// and return the path in chosen. An empty chosen therefore acts as a cancelled dialog.
class ModelCurveWidgetTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        manager = makeScenarioWithSubsystems();
        // The source goes in before the widget exists and before an object registers interest, so
        // the curve requests of a test reach it.
        autoEqs()->init(&source);
        // A failure here leaves SetUp before the widget is made. TearDown still runs then, and
        // resetting the empty widget pointer does nothing.
        ASSERT_GE(autoEqs()->rowCount(), 1);
        widget = std::make_unique<ModelCurveWidget>(manager.get());
        // Each call appends three entries, so indices 0 to 2 of asked belong to the first dialog
        // and 3 to 5 to the second. The save and the load chooser share the list.
        widget->setSaveFileChooser([this](QWidget *, const QString &caption, const QString &directory, const QString &filter) {
            asked << caption << directory << filter;
            return chosen;
        });
        widget->setOpenFileChooser([this](QWidget *, const QString &caption, const QString &directory, const QString &filter) {
            asked << caption << directory << filter;
            return chosen;
        });
    }
    void TearDown() override
    {
        // The widget was built on the manager's raw pointer and goes first. The pending changes
        // are written while the manager still exists, and source, a member, outlives both.
        widget.reset();
        manager->forceSaveAllPendingChanges();
        manager.reset();
        AppTest::TearDown();
    }

    Qel::AutoEqsModel *autoEqs() const { return manager->part<Qel::AutoEqsModel>(); }
    // Row 0 exists in every test because SetUp asserts at least one row. Another row must be added
    // by the test itself.
    Qel::AutoEqObject *subsystem(int row = 0) const { return autoEqs()->autoEqObject(row); }
    template <class T>
    T *part(const char *name) const
    {
        // The lookup needs both the object name and the type to match and gives null otherwise.
        // Callers that use the result directly rely on the names in the page.
        return widget->findChild<T *>(QLatin1String(name));
    }
    int rows() const { return widget->eqModel()->rowCount(); }
    // Reads the setting anew on each call, so it shows what the page has just stored. With nothing
    // stored the variant is invalid and its text is empty.
    static QVariant rememberedFolder() { return QSettings().value(QStringLiteral("autoEqParamPath")); }

    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    HeldCurveSource source;
    std::unique_ptr<ModelCurveWidget> widget;
    QString chosen;
    QStringList asked;
};

TEST_F(ModelCurveWidgetTest, ALoadChangesEveryKeyAndTheBandsAndDropsTheLength)
{
    widget->setAutoEq(subsystem());
    chosen = TestData::path(QStringLiteral("autoeq/aeq/valid.aeq"));
    widget->loadFromFile();
    EXPECT_EQ(asked.value(0), QStringLiteral("Load Auto EQ Parameters from File..."));
    // Nothing has been remembered yet, so the dialog starts in the documents folder.
    EXPECT_EQ(asked.value(1), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(asked.value(2), QStringLiteral("Auto EQ Parameters (*.aeq)"));

    AutoEqConfig expected = Qel::AutoEqParamFile::read(chosen);
    // The length is the one value a load leaves alone: the subsystem must still have 1024 taps,
    // whatever the file says. The rest of the expectation comes straight from the reader.
    expected.nTaps = 1024;
    expectEqualConfigs(subsystem()->autoEqConfig(), expected);
    EXPECT_EQ(rows(), 2);
    // The text of a spin box includes its prefix and suffix, hence the blank at the end.
    EXPECT_EQ(part<QSpinBox>("logSmoothingBox")->text(), QStringLiteral("1 / 6 Octave "));
    EXPECT_EQ(part<QComboBox>("hPOrderBox")->currentData().toInt(), 6);
    EXPECT_EQ(part<QComboBox>("lPCharBox")->currentText(), QStringLiteral("Linkwitz-Riley"));
    EXPECT_EQ(part<QDoubleSpinBox>("maxBoostBox")->value(), 9.5);
    EXPECT_EQ(widget->plot()->targetConfig().biquads, expected.biquads);
    // The folder of the file is remembered, not the path of the file itself.
    EXPECT_EQ(rememberedFolder().toString(), TestData::path(QStringLiteral("autoeq/aeq")));

    // A file without bands empties the table.
    chosen = TestData::path(QStringLiteral("autoeq/aeq/no_bands.aeq"));
    // The load replaces the bands rather than adding to them: the two rows of the first file have
    // to go.
    widget->loadFromFile();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(subsystem()->autoEqConfig().biquads.isEmpty());
}

// The bound boxes offer the ranges of the subsystem's field table.
TEST_F(ModelCurveWidgetTest, TheBoundBoxesHaveTheirFieldsRanges)
{
    widget->setAutoEq(subsystem());
    const struct
    {
        const char *box;
        double minimum, maximum;
    } cases[] = {{"hPFreqBox", 20, 24000}, {"lPFreqBox", 20, 24000}, {"slopeBox", -20, 20}, {"maxBoostBox", 0, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        auto *box = part<QDoubleSpinBox>(c.box);
        // ASSERT leaves the test here, so a box that was renamed is reported and not dereferenced
        // as null.
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(box->minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(box->maximum(), c.maximum);
    }
    // This box holds whole numbers and is a QSpinBox, so it cannot share the loop over the
    // QDoubleSpinBox cases.
    EXPECT_EQ(part<QSpinBox>("logSmoothingBox")->minimum(), 1);
    EXPECT_EQ(part<QSpinBox>("logSmoothingBox")->maximum(), 12);
}

TEST_F(ModelCurveWidgetTest, AnUnreadableFileChangesNothing)
{
    widget->setAutoEq(subsystem());
    // One band gives a failed load something to destroy. It is set on the object directly, and the
    // page is then given the same object again before the snapshot is taken.
    subsystem()->setBiquads({{BiquadParam{500.0, Zan::EqBell, 1.0, 3.0}, true}});
    widget->setAutoEq(subsystem());
    const AutoEqConfig before = subsystem()->autoEqConfig();
    // Makes sure a folder is remembered, so that both clearing it and overwriting it would show.
    // With nothing stored before, the value is just "kept".
    QSettings().setValue(QStringLiteral("autoEqParamPath"), rememberedFolder().toString() + QStringLiteral("kept"));
    const QVariant kept = rememberedFolder();

    // Ten megabytes of a valid document padded with blanks.
    const QString big = AppTest::folder().filePath(QStringLiteral("big.aeq"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content at the start is that of the valid file, so the refusal has to come from the
    // size: 10485760 blanks alone are ten times the 1048576 bytes named in the message.
    file.write(TestData::read(QStringLiteral("autoeq/aeq/valid.aeq")));
    file.write(QByteArray(10 * 1024 * 1024, ' '));
    file.close();
    // Each with the reader's reason, the whole of it or (from the parser) its start.
    const struct
    {
        QString path;
        const char *reason;
    } cases[] = {
        {TestData::path(QStringLiteral("autoeq/aeq/truncated.aeq")), ""},
        {TestData::path(QStringLiteral("autoeq/aeq/integer_as_number.aeq")), ""},
        {TestData::path(QStringLiteral("autoeq/aeq/twenty_one_bands.aeq")), "There are 21 EQ bands: a subsystem holds at most 20."},
        {TestData::path(QStringLiteral("autoeq/aeq/order_3.aeq")), "The LP order cannot be 3: it takes 2, 4, 6 or 8."},
        // Within the format, beyond what the preset tree stores: it ended the program.
        {TestData::path(QStringLiteral("autoeq/aeq/band_frequency_1e308.aeq")),
         "The frequency of EQ band 1 cannot be 1e+308 Hz: it must lie between 20 and 24000 Hz."},
        {big, "larger than 1048576 bytes"},
        // Numbers that sent the parser out of bounds: they read as zero, and the file lacks the rest.
        {TestData::path(QStringLiteral("fuzz/autoeqparamfile/long-zero-run.aeq")), ""},
        {TestData::path(QStringLiteral("fuzz/autoeqparamfile/zeros-400.aeq")), ""},
        {TestData::path(QStringLiteral("autoeq/aeq/absent.aeq")), "No such file or directory"},
    };
    for (const auto &c : cases) {
        const QString &f = c.path;
        SCOPED_TRACE(f.toStdString());
        // Emptied in each turn, so that the count of one below covers this file only. The answer
        // is queued before the load because the box opens and closes inside loadFromFile.
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        chosen = f;
        widget->loadFromFile();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Unreadable Auto EQ Parameters"));
        const QString lead = QStringLiteral("The file \"%1\" could not be read as Auto EQ parameters:\n").arg(f);
        const QString text = prompter.shown.at(0).text;
        // The reason is cut off by the length of this lead, so a text with another start must end
        // the test here.
        ASSERT_TRUE(text.startsWith(lead)) << text.toStdString();
        const QString reason = text.mid(lead.size());
        EXPECT_FALSE(reason.trimmed().isEmpty());
        // An empty entry in the table accepts any reason that is not blank. A filled one has to
        // match the whole remainder of the message, not just its beginning.
        if (*c.reason) {
            EXPECT_EQ(reason, QLatin1String(c.reason));
        }
        // The snapshot dates from before the loop, so a change made by one file also fails the
        // turns after it.
        expectEqualConfigs(subsystem()->autoEqConfig(), before);
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(rememberedFolder(), kept);
    }
}

// A working copy holding a band of 1e308 Hz (stored before the doors checked) ended the program when the
// page showed it: the preset tree threw. The band shows at the nearest frequency a device stores.
TEST_F(ModelCurveWidgetTest, AStoredBandOutsideItsRangeShowsInsideIt)
{
    // The row is written by SQL because it must not pass through the object's own setters. The
    // object knows nothing of it until selectBiquads reads the table again.
    QSqlQuery query(manager->database());
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO auto_eq_biquad (auto_eq_id, freq, type, q, gain, is_active) "
                                          "VALUES (%1, 1.0e308, 4, 1e-300, 1e308, 1)")
                               .arg(subsystem()->myId())));
    subsystem()->selectBiquads();
    ASSERT_NO_THROW(widget->setAutoEq(subsystem()));
    ASSERT_EQ(rows(), 1);
    const Zan::BiquadParam shown = widget->plot()->targetConfig().biquads.value(0).first;
    // Each value moves to the nearest end of its range: 1e308 Hz to 24000, a Q of 1e-300 to 0.1
    // and a gain of 1e308 to 20. Type 4 is the bell and stays.
    EXPECT_EQ(shown, (BiquadParam{24000.0, Zan::EqBell, 0.1, 20.0}));
}

TEST_F(ModelCurveWidgetTest, SavesUnderTheSafeNameAndReadsBackEqual)
{
    // The name holds a slash, a colon and two quotes. Each becomes an underscore in the proposed
    // file name while the blank stays, which gives Main_Left_ _A_.
    Qel::writeText(*subsystem(), QStringLiteral("name"), QStringLiteral("Main/Left: \"A\""));
    Qel::writeText(*subsystem(), QStringLiteral("slope_db_octave"), -2.5);
    // The band is inactive, so the round trip has to carry that flag as well as the four numbers.
    subsystem()->setBiquads({{BiquadParam{250.0, Zan::EqLowShelf12, 0.7, 4.0}, false}});
    widget->setAutoEq(subsystem());
    // The accented letters check that a path beyond ASCII reaches the file system unharmed.
    chosen = AppTest::folder().filePath(QString::fromUtf8("R\u00e9sum\u00e9.aeq"));
    widget->saveToFile();
    EXPECT_EQ(asked.value(0), QStringLiteral("Save Auto EQ Parameters to File..."));
    EXPECT_EQ(asked.value(1), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                  + QStringLiteral("/Main_Left_ _A_.aeq"));
    EXPECT_EQ(asked.value(2), QStringLiteral("Auto EQ Parameters (*.aeq)"));
    ASSERT_TRUE(QFile::exists(chosen));
    // The reader is used here and not loadFromFile, which drops the length and would change the
    // very object compared against.
    expectEqualConfigs(Qel::AutoEqParamFile::read(chosen), subsystem()->autoEqConfig());
    EXPECT_EQ(rememberedFolder().toString(), AppTest::folder().absolutePath());

    // Into a folder that does not exist: one box, the remembered folder kept.
    QSettings().setValue(QStringLiteral("autoEqParamPath"), QStringLiteral("/kept"));
    chosen = AppTest::folder().filePath(QStringLiteral("missing/x.aeq"));
    prompter.answer(QStringLiteral("OK"));
    widget->saveToFile();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Failed Saving Auto EQ Parameters"));
    EXPECT_EQ(prompter.shown.at(0).text,
              QStringLiteral("Auto EQ Parameters for Subsystem \"Main/Left: \"A\"\" could not be saved to %1.").arg(chosen));
    EXPECT_EQ(rememberedFolder().toString(), QStringLiteral("/kept"));
    // Index 4 is the directory of the second dialog. It joins the remembered folder and the safe
    // name, and the failed save before this line has not changed that folder.
    EXPECT_EQ(asked.value(4), QStringLiteral("/kept/Main_Left_ _A_.aeq"));

    // A cancelled dialog writes nothing.
    chosen.clear();
    // The list of boxes is not cleared after the failed save, so a count that stays at one means
    // that cancelling showed no box.
    widget->saveToFile();
    EXPECT_EQ(prompter.shown.size(), 1);
}

TEST_F(ModelCurveWidgetTest, TheTwentiethBandDisablesAddEq)
{
    widget->setAutoEq(subsystem());
    auto *add = part<QPushButton>("addEqButton");
    // Nineteen clicks stop one short of the limit of 20, so the next click is the one that has to
    // disable the button.
    for (int i = 0; i < 19; ++i)
        add->click();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(subsystem()->autoEqConfig().biquads.size(), 19);
    add->click();
    EXPECT_FALSE(add->isEnabled());
    // Each click goes through the table to both the object and the plot, so all three must agree
    // on 20.
    EXPECT_EQ(subsystem()->autoEqConfig().biquads.size(), 20);
    EXPECT_EQ(widget->plot()->targetConfig().biquads.size(), 20);
    // The removal is made in the table's model, and it must reach the object as well as free the
    // button again.
    ASSERT_TRUE(widget->eqModel()->removeRows(3, 1));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(subsystem()->autoEqConfig().biquads.size(), 19);
}

TEST_F(ModelCurveWidgetTest, BandsShownFromTheObjectAreNotWrittenBack)
{
    subsystem()->setBiquads({{BiquadParam{500.0, Zan::EqBell, 1.0, 3.0}, true}});
    // The spy starts before the page gets the object, because a write back would happen during
    // setAutoEq.
    QSignalSpy changes(subsystem(), &Qel::AutoEqObject::somethingChanged);
    widget->setAutoEq(subsystem());
    EXPECT_EQ(rows(), 1);
    // The signal carries the changed key as its single argument, so one recorded call is a list
    // with one text. Other keys are not ruled out here.
    EXPECT_FALSE(changes.contains(QVariantList{QStringLiteral("calc.biquads")}));
    // The bound keys reach the widgets and back.
    part<QDoubleSpinBox>("hPFreqBox")->setValue(250.0);
    EXPECT_EQ(Qel::readText(*subsystem(), QStringLiteral("low_cut_off_freq")).toDouble(), 250.0);
    EXPECT_EQ(widget->plot()->targetConfig().lowCutOffFreq, 250.0);
    // The orders run 2, 4, 6, 8, so index 3 selects 8.
    part<QComboBox>("hPOrderBox")->setCurrentIndex(3);
    EXPECT_EQ(Qel::readText(*subsystem(), QStringLiteral("low_cut_off_order")).toInt(), 8);

    // Without a subsystem the page is disabled and its edits stay on it.
    widget->setAutoEq(nullptr);
    EXPECT_FALSE(widget->isEnabled());
    // The new row exists on the page only: the object keeps its single band, because the page let
    // go of it with the null above.
    widget->eqModel()->addElement();
    EXPECT_EQ(subsystem()->autoEqConfig().biquads.size(), 1);
    // With no subsystem the command returns before it asks for a file, so the chooser has recorded
    // nothing in this test.
    widget->saveToFile();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ModelCurveWidgetTest, ASwitchKeepsTheCurvesUntilTheNewOnesArrive)
{
    // SetUp only guarantees one subsystem, and a switch needs two.
    ASSERT_GE(autoEqs()->addDefaultEq(), 0);
    Qel::AutoEqObject *first = subsystem(0);
    Qel::AutoEqObject *second = subsystem(1);
    ASSERT_TRUE(second);
    // A child of a hidden window never counts as visible, so the progress indicator can only be
    // checked once the page is shown.
    widget->show();
    // Interest is what makes an object ask for its curves. The request arrives later, so the test
    // waits for it before finishing it.
    first->registerInterest();
    ASSERT_TRUE(waitFor([&] { return source.pending.size() == 1; }));
    source.finishLast(flatCurves(10.0));
    ASSERT_TRUE(waitFor([&] { return first->isModelCurveValid() && first->autoEqCurves().modelCurve.size() == 5; }));
    widget->setAutoEq(first);
    ASSERT_EQ(widget->plot()->modelCurve()->dataSize(), 5u);
    EXPECT_NEAR(widget->plot()->modelCurve()->sample(1).y(), 20.0, 1e-9);

    second->registerInterest();
    // The finished request stays in the list, so the second one makes two. The page must switch
    // while that one is still open.
    ASSERT_TRUE(waitFor([&] { return source.pending.size() == 2; }));
    widget->setAutoEq(second);
    // The page already belongs to the second subsystem, yet it still draws the 20 dB of the first,
    // since the new curves are not there.
    EXPECT_NEAR(widget->plot()->modelCurve()->sample(1).y(), 20.0, 1e-9);
    EXPECT_NEAR(widget->plot()->sourceCurve()->sample(1).y(), 20.0, 1e-9);
    EXPECT_TRUE(waitFor([&] { return widget->plot()->progressIndicator()->isVisible(); }));

    // Finishes the request of the second subsystem. Its level of 0.1 moves both curves from 20 to
    // -20 dB, so old and new data cannot be confused.
    source.finishLast(flatCurves(0.1));
    ASSERT_TRUE(waitFor([&] { return second->autoEqCurves().modelCurve.size() == 5; }));
    EXPECT_NEAR(widget->plot()->modelCurve()->sample(1).y(), -20.0, 1e-9);
    EXPECT_NEAR(widget->plot()->sourceCurve()->sample(1).y(), -20.0, 1e-9);
    EXPECT_TRUE(waitFor([&] { return !widget->plot()->progressIndicator()->isVisible(); }));
    // Each registerInterest above gets its counterpart before TearDown takes the objects away.
    first->unregisterInterest();
    second->unregisterInterest();
}

} // namespace
