// The preset limiter viewer over the filled scenario's beam-steered system: one row per output channel,
// values the definition prescribes compared with the preset's, and the rows for a device of another kind
// and for a preset whose channel count differs from the definition's.

#include "app/system/window/itemcomparison.h"
#include "app/system/window/presetlimiterviewer.h"
#include "app/system/window/presetlimiterviewermodel.h"

#include "qel/scenario/beamdspchannels.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/speakers/speakerlimiter.h"
#include "qel/scenario/devicesmodel.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "zan/preset/treetags.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTableView>

#include <memory>

namespace {

// Holds a scenario and a viewer working on its manager. A test calls open first; until then the
// helpers have nothing to reach into. Tests may then change the preset's tree directly and have
// the model read it again.
class PresetLimiterViewerTest : public AppTest
{
protected:
    // Meant to be called once per test: a second call would replace the scenario while the earlier
    // viewer still points to its manager.
    void open(ScenarioFixture::Kind kind)
    {
        scenario = std::make_unique<ScenarioFixture>(kind);
        devices = scenario->manager().part<Qel::DevicesModel>();
        // The viewer gets a plain pointer, so the scenario has to outlive it.
        viewer = std::make_unique<PresetLimiterViewer>(&scenario->manager());
    }
    void TearDown() override
    {
        // The viewer goes first because it refers to the scenario's manager, and the base class
        // cleans up last.
        viewer.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    Qel::DeviceObject *device(int id) const
    {
        // Gives null if the object in that row is not a device.
        return qobject_cast<Qel::DeviceObject *>(devices->object(devices->rowById(id)));
    }
    Qel::BeamLoudspeakerSystemObject *beam() const
    {
        // Gives null for other kinds of device, so the tests using it need the filled scenario.
        return qobject_cast<Qel::BeamLoudspeakerSystemObject *>(device(scenario->filled().beamArray));
    }
    QList<Zan::TreeItem *> outputs() const
    {
        // The items belong to the preset's tree. Changing them changes the preset that the model
        // shows.
        return beam()->preset()->deviceItem()->childrenByXmlTag(Zan::OutputTag);
    }
    PresetLimiterViewerModel *model() const { return viewer->model(); }
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    QComboBox *selector() const { return viewer->findChild<QComboBox *>(QStringLiteral("deviceSelector")); }

    // Declared before the viewer so that automatic destruction, which runs in reverse, also
    // removes the viewer first.
    std::unique_ptr<ScenarioFixture> scenario;
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<PresetLimiterViewer> viewer;
};

TEST_F(PresetLimiterViewerTest, EmptyScenarioOffersNothingAndShowsNoRows)
{
    open(ScenarioFixture::Kind::Empty);
    EXPECT_EQ(selector()->count(), 0);
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(model()->columnCount(), 6);
    auto *table = viewer->findChild<QTableView *>(QStringLiteral("overviewTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model(), model());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Preset/Limiter Viewer"));
}

TEST_F(PresetLimiterViewerTest, HeadersNameTheColumnsAndFallBackToRouting)
{
    open(ScenarioFixture::Kind::Empty);
    // Seven names for six columns: section 6 lies beyond the last column and has to fall back to
    // "Routing" instead of giving nothing.
    const QStringList expected{"Routing", "Channel", "Peak Limiter", "RMS Limiter", "Filter", "EQ (Biquad)", "Routing"};
    for (int section = 0; section < expected.size(); ++section)
        EXPECT_EQ(model()->headerData(section, Qt::Horizontal).toString(), expected.at(section)) << section;
    EXPECT_FALSE(model()->headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

TEST_F(PresetLimiterViewerTest, BeamSystemShowsOneRowPerOutputWithItsRouting)
{
    open(ScenarioFixture::Kind::Filled);
    // The selector lists devices by name, and choosing an entry is what hands the device to the
    // model.
    const int row = selector()->findText(beam()->name());
    ASSERT_GE(row, 0);
    selector()->setCurrentIndex(row);
    // The system, the model and the preset must agree on this number. The mismatch test breaks
    // exactly this agreement.
    const int n = beam()->nDspChannels();
    ASSERT_GT(n, 0);
    ASSERT_EQ(model()->rowCount(), n);
    EXPECT_EQ(outputs().size(), n);
    // Anchored at both ends, so extra text fails. The first line has a number, a name and
    // something in parentheses, the second a DSP number.
    const QRegularExpression routing(QStringLiteral("^SC #\\d+: .+ \\(.+\\)<br/>DSP #\\d+$"));
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(routing.match(cell(i, 0)).hasMatch()) << cell(i, 0).toStdString();
        for (const char *tag : {"extgain", "maxv", "delay", "maxw", "impedance"})
            EXPECT_TRUE(cell(i, 1).contains(QLatin1String(tag))) << tag;
        EXPECT_TRUE(cell(i, 1).startsWith(QStringLiteral("<ul>"))) << cell(i, 1).toStdString();
    }
    EXPECT_FALSE(model()->index(0, 0).data(Qt::ToolTipRole).isValid());
}

TEST_F(PresetLimiterViewerTest, ChannelCountMismatchGivesOneRow)
{
    open(ScenarioFixture::Kind::Filled);
    const int n = beam()->nDspChannels();
    // Takes one output away from the preset while the definition keeps its number. With 8 channels
    // the row would report 7 for the preset and 8 for the definition.
    beam()->preset()->deviceItem()->resizeChildArray(QStringLiteral("output"), n - 1);
    // Set on the model directly, so the changed preset is read whether or not the selector already
    // stands on this system.
    model()->setDevice(beam());
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("??? Channel size mismatch: %1 (Preset), %2 (DSD) ???").arg(n - 1).arg(n));
    // The message fills the first column alone; outputs that cannot be paired with channels show
    // no values.
    for (int column = 1; column < 6; ++column)
        EXPECT_TRUE(cell(0, column).isEmpty()) << column;
}

TEST_F(PresetLimiterViewerTest, DeviceOfAnotherKindGivesTheUnexpectedTypeRow)
{
    open(ScenarioFixture::Kind::Filled);
    Qel::DeviceObject *amp = device(scenario->filled().jovAmp);
    // The amplifier does have a preset, so the row below results from its type and not from a
    // missing preset.
    ASSERT_NE(amp->preset(), nullptr);
    model()->setDevice(amp);
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("??? Unexpcted object type ???"));
    EXPECT_TRUE(cell(0, 1).isEmpty());

    // No device means no row at all, unlike a device of the wrong kind, which gets one row with a
    // message.
    model()->setDevice(nullptr);
    EXPECT_EQ(model()->rowCount(), 0);
}

TEST_F(PresetLimiterViewerTest, InactivePeakBandsAreNeitherCountedNorListed)
{
    open(ScenarioFixture::Kind::Filled);
    Zan::TreeItem *output = outputs().first();
    const QList<Zan::TreeItem *> bands = output->childrenByXmlTag(Zan::BandPeakLimiterTag);
    // With a single band, switching one off would leave nothing to show the renumbering.
    ASSERT_GE(bands.size(), 2);
    // Switches everything on first, so the count does not depend on what the preset held.
    for (Zan::TreeItem *band : bands)
        band->setChildData(QStringLiteral("active"), true);
    model()->setDevice(beam());
    const int shownBefore = cell(0, 2).count(QStringLiteral("<h4>Lim #"));
    EXPECT_EQ(shownBefore, bands.size());

    bands.first()->setChildData(QStringLiteral("active"), false);
    // The device is the same as before, so the model is told to read its preset again.
    model()->updateAll();
    const QString peak = cell(0, 2);
    // With 4 bands and the first one off, 3 headings remain, numbered 1 to 3, and number 4 is
    // gone. Numbering by slot would have given 2 to 4.
    EXPECT_EQ(peak.count(QStringLiteral("<h4>Lim #")), bands.size() - 1);
    // The active bands are numbered consecutively.
    EXPECT_TRUE(peak.contains(QStringLiteral("<h4>Lim #%1</h4>").arg(bands.size() - 1)));
    EXPECT_FALSE(peak.contains(QStringLiteral("<h4>Lim #%1</h4>").arg(bands.size())));
}

TEST_F(PresetLimiterViewerTest, PeakBandCountsThatDifferFromTheDefinitionAreFlagged)
{
    open(ScenarioFixture::Kind::Filled);
    // The limiter of the first channel of the first DSP, which is compared with the preset's first
    // output in row 0.
    const std::shared_ptr<const Qel::SpeakerLimiter> limiter = beam()->dspDescriptions().first().dsp.channels.first().limiter;
    ASSERT_NE(limiter, nullptr);
    const int defined = limiter->bands.size();
    Zan::TreeItem *output = outputs().first();
    const QList<Zan::TreeItem *> bands = output->childrenByXmlTag(Zan::BandPeakLimiterTag);
    // The preset has a fixed set of slots. More slots than defined bands are needed to get a
    // surplus at all.
    ASSERT_GT(bands.size(), defined) << "the preset must hold more band slots than the definition fills";

    // Every slot on: more bands than the definition, all listed; those beyond it shown without comparison.
    for (Zan::TreeItem *band : bands)
        band->setChildData(QStringLiteral("active"), true);
    model()->setDevice(beam());
    const QString all = cell(0, 2);
    EXPECT_TRUE(all.startsWith(QStringLiteral("<h3>Size mismatch!</h3><p>DSD: %1, Preset: %2</p>").arg(defined).arg(bands.size())))
        << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("<h4>Lim #")), bands.size());
    // Cuts out the last band. Its number is above the definition's count, so the definition has no
    // values for it.
    const QString beyond = all.mid(all.indexOf(QStringLiteral("<h4>Lim #%1</h4>").arg(bands.size())));
    // Keeps the text up to the end of the first list, which leaves the band's threshold values.
    const QString threshold = beyond.section(QStringLiteral("</ul>"), 0, 0);
    EXPECT_TRUE(threshold.contains(QStringLiteral("powerthreshold: "))) << threshold.toStdString();
    // Bold marks a deviation. With nothing to compare against, the value must appear plain.
    EXPECT_FALSE(threshold.contains(QStringLiteral("<b>")));

    // Exactly the definition's count on: no mismatch header.
    for (int k = 0; k < bands.size(); ++k)
        bands.at(k)->setChildData(QStringLiteral("active"), k < defined);
    model()->updateAll();
    EXPECT_FALSE(cell(0, 2).contains(QStringLiteral("Size mismatch!")));
    EXPECT_EQ(cell(0, 2).count(QStringLiteral("<h4>Lim #")), defined);
}

TEST_F(PresetLimiterViewerTest, ComparisonShowsDeviationsInBoldAndMissingChildren)
{
    open(ScenarioFixture::Kind::Filled);
    Zan::TreeItem *output = outputs().first();
    // Fixes the actual value at 0, so the expected lines follow from the table alone.
    ASSERT_TRUE(output->setChildData(QStringLiteral("delay"), 0.0));
    const QString unit = output->child(Zan::DelayTag, 0)->description()->unit();
    struct Case
    {
        ExpectedValue expected;
        QString line;
    };
    // The flag says whether the value is compared. Expecting 5 against 0 stays plain when it is
    // off, while 0.0001 against 0 is bold when it is on and shows the expected value in
    // parentheses. A child that does not exist gives a dash, even with the flag on.
    const Case cases[] = {
        {{"delay", 0.0, true}, QStringLiteral("delay: 0 ") + unit},
        {{"delay", 5.0, false}, QStringLiteral("delay: 0 ") + unit},
        {{"delay", 0.0001, true}, QStringLiteral("<b>delay: 0 (~0.0001) %1</b>").arg(unit)},
        {{"no-such-child", 1.0, true}, QStringLiteral("no-such-child: -")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(renderItemComparison(output, {c.expected}), QStringLiteral("<ul><li>%1</li></ul>").arg(c.line))
            << c.expected.tag.constData();
}

TEST(ItemComparison, FuzzyEqualityKeepsZeroApartFromTinyValues)
{
    struct Case
    {
        double a, b;
        bool equal;
    };
    // A difference of 1e-13 at 1.0 passes as rounding and 1e-9 does not. Against zero even 0.0001
    // counts as different, in both orders, which is what makes the small delay in the test above
    // show as a deviation.
    const Case cases[] = {{0.0, 0.0, true},       {0.0001, 0.0, false}, {0.0, 0.0001, false},
                          {1.0, 1.0 + 1e-13, true}, {1.0, 1.0 + 1e-9, false}, {-3.5, -3.5, true},
                          {2.0, -2.0, false}};
    for (const Case &c : cases)
        EXPECT_EQ(fuzzyEqualValue(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(ItemComparison, LevelInDbuGivesVolts)
{
    // 0 dBu is the reference voltage itself.
    EXPECT_DOUBLE_EQ(dbuToVolts(0.0), 0.7746);
    // Voltage grows by the power of ten of dB/20, so 20 dB is a factor of 10: 0.7746 becomes
    // 7.746.
    EXPECT_NEAR(dbuToVolts(20.0), 7.746, 1e-12);
    // Minus 6 dB is ten to the power of -0.3, about 0.501187, giving roughly 0.3882 volts. The
    // tolerance is wider here because the factor is written with six digits.
    EXPECT_NEAR(dbuToVolts(-6.0), 0.7746 * 0.501187, 1e-6);
}

} // namespace
