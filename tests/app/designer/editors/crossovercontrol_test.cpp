// The IIR crossover control, the crossover type list and the hardware output map.

#include "editorfixture.h"

#include "app/designer/editors/crossovercontrol.h"
#include "app/designer/editors/jovchanneleditor.h"
#include "app/designer/editors/xovertypelistmodel.h"

#include "qel/preset/devoutputs.h"
#include "zan/preset/treetags.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Checks the binding between widgets and preset in both directions: an edit in a widget is read
// back from the preset, and a value written to the preset must show in the widget. A crossover's
// element holds its locks, its overlap ratio and a map of two outputs, the lower at index 0 and
// the upper at index 1. The frequency and order being edited belong to the lower output instead,
// so a change of the map can move the control to other addresses. The channel editor is tested the
// same way against the hardware outputs' map and phase values.
Zan::TIAddr lockValue(int n, const Zan::Tag &tag, int index = 0)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::XoverLockTag, n}.child(tag, index);
}
// The index picks the edge of the output's band: 0 is the lower edge, 1 the upper one. The
// crossover control edits index 1 of its lower output.
Zan::TIAddr xoverValue(int out, const Zan::Tag &tag, int index)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, out, Zan::CrossoverFirTag}.child(tag, index);
}

class CrossoverControlTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        preset = jovFourWay();
        // setMap writes both entries of a map, so the second one must exist before a test relies
        // on it.
        ASSERT_TRUE(preset->hasAddress(lockValue(1, Zan::OutputMapTag, 1)));
    }
    void setMap(int n, int lower, int upper)
    {
        preset->writeValue(lockValue(n, Zan::OutputMapTag, 0), lower, false);
        preset->writeValue(lockValue(n, Zan::OutputMapTag, 1), upper, false);
    }
    std::unique_ptr<Zan::DPreset> preset;
};

TEST_F(CrossoverControlTest, EditsTheLowerOutputsUpperEdgeBehindItsLock)
{
    setMap(1, 1, 2);
    // The values are written before the control exists; reload() has to bring them into the boxes.
    preset->writeValue(xoverValue(1, Zan::FrequencyTag, 1), 1200.0, false);
    preset->writeValue(xoverValue(1, Zan::OrderTag, 1), 4, false);
    preset->writeValue(lockValue(1, Zan::FrequencyLockedTag), false, false);
    CrossoverControl control(preset.get(), 1);
    control.show();
    control.reload();
    EXPECT_EQ(control.title(), QStringLiteral("Crossover %1↔%2")
                                   .arg(Qel::Dev::shortNameForOutput(preset.get(), 1), Qel::Dev::shortNameForOutput(preset.get(), 2)));
    EXPECT_DOUBLE_EQ(control.frequencyBox()->value(), 1200.0);
    EXPECT_FALSE(control.frequencyBox()->isEnabled()) << "lock off: shown, not editable";
    // Row and order differ by one: order 4 is row 3, and at 6 dB per octave for each order it
    // reads 24 dB/Oct.
    EXPECT_EQ(control.orderBox()->currentIndex(), 3);
    EXPECT_EQ(control.orderBox()->currentText(), QStringLiteral("24 dB/Oct"));

    // The click has two effects to check: the lock is stored as true in the preset, and the
    // frequency box becomes editable.
    control.frequencyLockButton()->click();
    EXPECT_TRUE(preset->readValue(lockValue(1, Zan::FrequencyLockedTag)).toBool());
    EXPECT_TRUE(control.frequencyBox()->isEnabled());
    control.frequencyBox()->setValue(800);
    EXPECT_DOUBLE_EQ(preset->readValue(xoverValue(1, Zan::FrequencyTag, 1)).toDouble(), 800.0);
    control.orderLockButton()->click();
    // Row 1 is order 2, the reverse of the mapping checked above.
    control.orderBox()->setCurrentIndex(1);
    EXPECT_EQ(preset->readValue(xoverValue(1, Zan::OrderTag, 1)).toInt(), 2);
    control.overlapActiveButton()->click();
    EXPECT_TRUE(control.overlapRatioBox()->isEnabled());
    control.overlapRatioBox()->setValue(0.3);
    // The tolerance allows for rounding on the way through the box and the preset.
    EXPECT_NEAR(preset->readValue(lockValue(1, Zan::OverlapRatioTag)).toDouble(), 0.3, 1e-6);
    EXPECT_EQ(control.characteristicAddresses().count(), 2);
}

TEST_F(CrossoverControlTest, TheOutputMapMovesOrRetitlesTheControl)
{
    setMap(0, 0, 1);
    // Outputs 0 and 2 get different frequencies, so the value in the box tells which output the
    // control is bound to.
    preset->writeValue(xoverValue(0, Zan::FrequencyTag, 1), 500.0, false);
    preset->writeValue(xoverValue(2, Zan::FrequencyTag, 1), 3000.0, false);
    CrossoverControl control(preset.get(), 0);
    control.reload();
    ASSERT_DOUBLE_EQ(control.frequencyBox()->value(), 500.0);

    // The upper output: the title and the order restrictions, no rebinding.
    preset->writeValue(xoverValue(3, Zan::CharacteristicTag, 0), 3, false);
    // No reload() follows: the control has to react to the change of the map by itself. The
    // characteristic of output 3 was written first, so it is in force when that output becomes the
    // upper one.
    preset->writeValue(lockValue(0, Zan::OutputMapTag, 1), 3, false);
    EXPECT_TRUE(control.title().endsWith(Qel::Dev::shortNameForOutput(preset.get(), 3)));
    EXPECT_DOUBLE_EQ(control.frequencyBox()->value(), 500.0);
    // Row 0 is order 1. It stays in the list but its model flag is cleared, so the rows keep their
    // link to the orders.
    EXPECT_FALSE(control.orderBox()->model()->flags(control.orderBox()->model()->index(0, 0)) & Qt::ItemIsEnabled)
        << "Linkwitz-Riley on the upper output's lower edge: no odd orders";

    // The lower output: the three editors move.
    preset->writeValue(lockValue(0, Zan::OutputMapTag, 0), 2, false);
    EXPECT_DOUBLE_EQ(control.frequencyBox()->value(), 3000.0);
    control.frequencyLockButton()->setChecked(true);
    // The edit must reach output 2 and leave output 0 at 500, which shows that the old binding was
    // given up.
    control.frequencyBox()->setValue(2500);
    EXPECT_DOUBLE_EQ(preset->readValue(xoverValue(2, Zan::FrequencyTag, 1)).toDouble(), 2500.0);
    EXPECT_DOUBLE_EQ(preset->readValue(xoverValue(0, Zan::FrequencyTag, 1)).toDouble(), 500.0);

    // Elsewhere in the preset, or another crossover: no reload.
    const QString title = control.title();
    // The title serves as a marker: a reload would overwrite it with the computed text.
    control.setTitle(QStringLiteral("kept"));
    preset->writeValue(lockValue(1, Zan::OutputMapTag, 1), 2, false);
    // Output 0 is no longer in this control's map, which now reads 2 and 3.
    preset->writeValue(xoverValue(0, Zan::FrequencyTag, 0), 100.0, false);
    EXPECT_EQ(control.title(), QStringLiteral("kept"));
    // The title is built again from the unchanged map, so it must equal the one saved before the
    // marker.
    control.updateTitle();
    EXPECT_EQ(control.title(), title);
}

TEST_F(CrossoverControlTest, WithoutAnOutputMapBothSidesAreOutputZero)
{
    ASSERT_FALSE(preset->hasAddress(Zan::TIAddr{Zan::DeviceTag, Zan::XoverLockTag, 4}));
    // The preset has no crossover 4, so no map can be read and both positions fall back to 0.
    CrossoverControl missing(preset.get(), 4);
    EXPECT_EQ(missing.outPos(0), 0);
    EXPECT_EQ(missing.outPos(1), 0);
    // This address starts at the output, without the device tag that the helpers above put in
    // front.
    EXPECT_EQ(missing.lowerOutputAddr(), (Zan::TIAddr{Zan::OutputTag, 0, Zan::CrossoverFirTag}));
    EXPECT_EQ(missing.relatedInputType(), preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::InputTypeTag}).toInt());
    missing.reload();
    // One arg() call replaces both occurrences of %1, which fits because both sides are the same
    // output.
    EXPECT_EQ(missing.title(), QStringLiteral("Crossover %1↔%1").arg(Qel::Dev::shortNameForOutput(preset.get(), 0)));
}

TEST(XoverTypeListModel, WithoutIirFiltersOnlyFirTypesAndCustom)
{
    XoverTypeListModel model;
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.index(3).data().toString(), QStringLiteral("IIR"));
    // A new model allows all five types until it is told that the device has no IIR filters.
    for (int row = 0; row < 5; ++row) {
        EXPECT_TRUE(model.flags(model.index(row)) & Qt::ItemIsEnabled);
        EXPECT_TRUE(model.isXoverTypeAllowed(row));
    }
    model.setDeviceHasIirFilters(false);
    // Indexed by row: rows 0 and 3 go, and the flags and isXoverTypeAllowed() must agree on it.
    const bool allowed[] = {false, true, true, false, true};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(bool(model.flags(model.index(row)) & Qt::ItemIsEnabled), allowed[row]) << row;
        EXPECT_EQ(model.isXoverTypeAllowed(row), allowed[row]) << row;
    }
    // A row past the end counts as not allowed.
    EXPECT_FALSE(model.isXoverTypeAllowed(7));
}

class ChannelEditorTest : public EditorTest
{
protected:
    static Zan::TIAddr hwValue(int h, const Zan::Tag &tag)
    {
        return Zan::TIAddr{Zan::DeviceTag, Zan::HardwareOutputTag, h}.child(tag);
    }
    // Counts the rows on show and checks on the way that box, phase button and label of a row
    // appear and vanish together. isVisible() is false as long as the window itself is not shown,
    // so a test has to call show() on the editor first.
    static int visibleRows(JovChannelEditor &editor)
    {
        int n = 0;
        for (int row = 0; row < JovChannelEditor::RowCount; ++row) {
            const bool shown = editor.channelBox(row)->isVisible();
            EXPECT_EQ(editor.phaseButton(row)->isVisible(), shown) << row;
            EXPECT_EQ(editor.label(row)->isVisible(), shown) << row;
            n += shown ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ChannelEditorTest, RowsFollowTheHardwareOutputsAndEditsWriteTheMap)
{
    auto preset = jovFourWay();
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::HardwareOutputTag, 4);
    JovChannelEditor editor;
    editor.show();
    editor.init(preset.get());
    EXPECT_EQ(visibleRows(editor), 4);
    const int n = Qel::Dev::nRealOutputs(preset.get());
    // One entry more than there are real outputs, because "Off" takes index 0.
    ASSERT_EQ(editor.channelBox(0)->count(), n + 1);
    EXPECT_EQ(editor.channelBox(0)->itemText(0), QStringLiteral("Off"));
    EXPECT_EQ(editor.channelBox(0)->itemText(2), QStringLiteral("Out 2"));

    // The stored value is the index minus one: index 2, "Out 2", is stored as 1, and "Off" as -1.
    editor.channelBox(0)->setCurrentIndex(2);
    EXPECT_EQ(preset->readValue(hwValue(0, Zan::OutputMapTag)).toInt(), 1);
    editor.channelBox(1)->setCurrentIndex(0);
    EXPECT_EQ(preset->readValue(hwValue(1, Zan::OutputMapTag)).toInt(), -1);
    editor.phaseButton(3)->click();
    EXPECT_TRUE(preset->readValue(hwValue(3, Zan::PhaseInversionTag)).toBool());
    preset->writeValue(hwValue(2, Zan::OutputMapTag), 3, false);
    // The same mapping backwards: a stored 3 selects index 4.
    EXPECT_EQ(editor.channelBox(2)->currentIndex(), 4);

    // Another number of real outputs: a refill that keeps the selections and writes nothing.
    QStringList writes;
    QObject::connect(preset.get(), &Zan::DPreset::valueChanged,
                     [&writes](const Zan::TIAddr &addr) { writes << addr.toString(); });
    Qel::Dev::removeRealOutput(preset.get());
    ASSERT_EQ(Qel::Dev::nRealOutputs(preset.get()), n - 1);
    // n - 1 outputs and "Off" make n entries. The selection at index 2 must survive the refill.
    EXPECT_EQ(editor.channelBox(0)->count(), n);
    EXPECT_EQ(editor.channelBox(0)->currentIndex(), 2);
    // Only the writes from here on count, those made while the rows grow from 4 to 6.
    writes.clear();
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::HardwareOutputTag, 6);
    EXPECT_EQ(visibleRows(editor), 6);
    // The two filters in a row keep the addresses that contain both words; signals for other
    // addresses are allowed.
    EXPECT_TRUE(writes.filter(QStringLiteral("hardwareoutput")).filter(QStringLiteral("output-map")).isEmpty())
        << "the refill wrote " << writes.join(QLatin1Char(' ')).toStdString();

    // A preset without hardware outputs: nothing to show.
    auto kt5Preset = kt5();
    editor.init(kt5Preset.get());
    EXPECT_EQ(visibleRows(editor), 0);
}

TEST_F(ChannelEditorTest, AnotherPresetLeavesNoBindingToTheFirst)
{
    auto first = jovFourWay();
    auto second = jovFourWay();
    first->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::HardwareOutputTag, 2);
    JovChannelEditor editor;
    editor.show();
    editor.init(first.get());
    EXPECT_EQ(visibleRows(editor), 2);
    editor.init(second.get());
    // The second preset keeps its own number of hardware outputs, so the expected count is read
    // from it.
    EXPECT_EQ(visibleRows(editor), second->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::HardwareOutputTag));
    const int before = first->readValue(hwValue(0, Zan::OutputMapTag)).toInt();
    // The index is chosen so that it stands for another value than the first preset holds: for 0
    // it picks index 2, stored as 1, otherwise index 1, stored as 0. A binding left over would
    // therefore change the first preset.
    editor.channelBox(0)->setCurrentIndex(before == 0 ? 2 : 1);
    EXPECT_EQ(first->readValue(hwValue(0, Zan::OutputMapTag)).toInt(), before);
    // And in the other direction: through a leftover binding, this 3 would select index 4.
    first->writeValue(hwValue(0, Zan::OutputMapTag), 3, false);
    EXPECT_NE(editor.channelBox(0)->currentIndex(), 4);
}

} // namespace
