/*
 * Runs a DspPresetEditor against real presets of an amp2 and a Jov device bound by the sync
 * fixture, and checks both directions: values written to the preset must show in the pages, and
 * clicks must land in the preset. The amp2 tests route outputs with useOutputs() before
 * setDevice(), because a channel gets a page only if it feeds an output. Widgets are reached
 * through each page's grid, by the text in column 0 or by fixed position, so row texts and row
 * order are part of what the tests pin down. The delete test also follows a change on to the
 * mapped device.
 */
#include "app/system/deviceeditor/dsppreseteditor.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/system/sync/syncfixture.h"
#include "qel/sync/presetprovider.h"
#include "qel/sync/spprsel.h"
#include "qel/preset/logicalchannels.h"
#include "qel/store/scenario.h"
#include "support/app/fakefacade.h"
#include "support/app/modaldriver.h"
#include "support/app/speakerpresetfactory.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treetags.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolBox>

#include "zangui/models/eqtablemodel.h"

#include <variant>

namespace {

// The texts of column 0 of a page's control grid, top to bottom.
QStringList rowLabels(QWidget *page)
{
    // findChild() searches all descendants and returns one grid, so this helper and cell() rely on
    // the control grid being the one found.
    QGridLayout *grid = page->findChild<QGridLayout *>();
    QStringList labels;
    if (!grid)
        return labels;
    // Rows whose first cell is empty, or holds neither a label nor a button, add nothing, so an
    // index in the result equals the grid row only while no such row comes before it.
    for (int r = 0; r < grid->rowCount(); ++r) {
        QLayoutItem *item = grid->itemAtPosition(r, 0);
        QWidget *w = item ? item->widget() : nullptr;
        // Brackets keep a button or check box apart from a plain label with the same text: the
        // amp2 pages give "[Delay]", the Jov pages "Delay".
        if (auto *label = qobject_cast<QLabel *>(w))
            labels << label->text();
        else if (auto *box = qobject_cast<QAbstractButton *>(w))
            labels << QStringLiteral("[%1]").arg(box->text());
    }
    return labels;
}

// Finds a row by its column 0 text, without the brackets rowLabels() adds, and returns the widget
// in the given column. If that cell is empty the search goes on to later rows with the same text,
// and it ends in null, so callers assert the result before use.
QWidget *cell(QWidget *page, const QString &label, int column)
{
    QGridLayout *grid = page->findChild<QGridLayout *>();
    for (int r = 0; grid && r < grid->rowCount(); ++r) {
        QLayoutItem *first = grid->itemAtPosition(r, 0);
        if (!first || !first->widget())
            continue;
        QString text;
        if (auto *l = qobject_cast<QLabel *>(first->widget()))
            text = l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(first->widget()))
            text = b->text();
        if (text != label)
            continue;
        if (column == 0)
            return first->widget();
        QLayoutItem *item = grid->itemAtPosition(r, column);
        if (item && item->widget())
            return item->widget();
        // A cell that holds a nested layout yields only the widget of its first item; later ones,
        // such as the mute button, have to be fetched by position.
        if (item && item->layout() && item->layout()->count())
            return item->layout()->itemAt(0)->widget();
    }
    return nullptr;
}

class DspPresetEditorTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // The mapper and manager belong to the base fixture, so its SetUp() has to run before they
        // are handed over.
        editor.init(&factory, mapper, facade, manager->scenario());
    }

    // Channel 0 plays on outputs 0 and 2 (ways 0 and 1), channel 1 on output 1; output 3 is free.
    static void useOutputs(Zan::DPreset *preset)
    {
        using Zan::TIAddr;
        // The four outputs are created first, since the writes below address them by index.
        preset->setNChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag, 4);
        // The two arrays are read by column: output 2 takes refs[2] = 0 and ways[2] = 1, the
        // second way of channel 0. The 255 for output 3 refers to no input channel.
        const int refs[] = {0, 1, 0, 255};
        const int ways[] = {0, 0, 1, 0};
        for (int o = 0; o < 4; ++o) {
            preset->writeValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::InputRefTag}, refs[o], false);
            preset->writeValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::SpeakerComponentChannelIdTag}, ways[o], false);
        }
    }

    // Declared before the editor and therefore destroyed after it, as init() receives a plain
    // pointer to the factory.
    SpeakerPresetFactory factory;
    std::shared_ptr<KrelTest::FakeFacade> facade = std::make_shared<KrelTest::FakeFacade>();
    DspPresetEditor editor;
};

TEST_F(DspPresetEditorTest, Amp2PagesShowUsedChannelsWithTheirRowsInOrder)
{
    ASSERT_TRUE(boundAmp2());
    Zan::DPreset *preset = amp2->preset();
    ASSERT_TRUE(preset);
    useOutputs(preset);
    // The spy is attached before setDevice() so that it sees the build: two pages are added, yet
    // the signal may come only once.
    QSignalSpy eqChanged(&editor, &DspPresetEditor::currentEqChanged);
    editor.setDevice(amp2);
    EXPECT_EQ(eqChanged.count(), 1);

    // Channels 2 and 3 feed no output: no page.
    const struct
    {
        // The OUT rows count from one: outputs 0 and 2 of channel 0 appear as "OUT 1" and "OUT 3".
        Zan::TIAddr channel;
        QStringList rows;
    } pages[] = {
        {Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0},
         {"Speaker Preset", "Name/Colour", "Gain", "[Delay]", "Solo/Mute/Polarity", "OUT 1", "OUT 3", "Bypass EQ"}},
        {Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1},
         {"Speaker Preset", "Name/Colour", "Gain", "[Delay]", "Solo/Mute/Polarity", "OUT 2", "Bypass EQ"}},
    };
    // Asserted rather than expected, because the loop dereferences the page at each index.
    ASSERT_EQ(editor.toolBox()->count(), 2);
    for (int i = 0; i < 2; ++i) {
        QWidget *page = editor.toolBox()->widget(i);
        EXPECT_EQ(page->property("channel").value<Zan::TIAddr>(), pages[i].channel) << i;
        EXPECT_EQ(rowLabels(page), pages[i].rows) << i;
    }
    EXPECT_EQ(editor.currentEqName(), editor.toolBox()->itemText(0));
    ZanGui::EqTableModel *first = editor.currentEqModel();
    EXPECT_TRUE(first);

    // Switching pages tells the plot; the model is the new page's.
    eqChanged.clear();
    // Page 0 is current after the build, as the name check above shows, so this is a real change,
    // and with the spy cleared the one signal belongs to it alone.
    editor.toolBox()->setCurrentIndex(1);
    EXPECT_EQ(eqChanged.count(), 1);
    EXPECT_NE(editor.currentEqModel(), first);

    // Renaming retitles without a rebuild.
    QWidget *page = editor.toolBox()->widget(1);
    // The renamed channel is the one whose page is not showing, so the title must follow in the
    // background without moving the current index.
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::NameTag}, QStringLiteral("Stage left"), true);
    // An unchanged widget pointer is the proof that the page was kept and not built anew.
    EXPECT_EQ(editor.toolBox()->widget(1), page);
    EXPECT_EQ(editor.toolBox()->currentIndex(), 1);
    EXPECT_TRUE(editor.toolBox()->itemText(0).endsWith(QStringLiteral("Stage left")))
        << editor.toolBox()->itemText(0).toStdString();

    // The same device again does not rebuild.
    editor.setDevice(amp2);
    EXPECT_EQ(editor.toolBox()->widget(1), page);
}

TEST_F(DspPresetEditorTest, DelayBoxAndBypassEqWriteTheirFlagsAndFade)
{
    ASSERT_TRUE(boundAmp2());
    Zan::DPreset *preset = amp2->preset();
    useOutputs(preset);
    editor.setDevice(amp2);
    ASSERT_EQ(editor.toolBox()->count(), 2);
    QWidget *page = editor.toolBox()->widget(0);
    auto *delay = qobject_cast<QCheckBox *>(cell(page, QStringLiteral("Delay"), 0));
    QWidget *delayEditor = cell(page, QStringLiteral("Delay"), 1);
    ASSERT_TRUE(delay && delayEditor);
    const Zan::TIAddr bypassDelay{Zan::DeviceTag, Zan::InputTag, 0, Zan::BypassDelayTag};
    // Gives the flag a known start. The box shows the opposite of the stored value: bypass false
    // means checked and an unfaded editor, so the first click below stores true and fades it.
    preset->writeValue(bypassDelay, false, true);
    EXPECT_TRUE(delay->isChecked());
    EXPECT_FALSE(delayEditor->graphicsEffect()->isEnabled());
    delay->click();
    EXPECT_TRUE(preset->readValue(bypassDelay).toBool());
    EXPECT_TRUE(delayEditor->graphicsEffect()->isEnabled());
    delay->click();
    EXPECT_FALSE(preset->readValue(bypassDelay).toBool());
    EXPECT_FALSE(delayEditor->graphicsEffect()->isEnabled());

    // Bypass EQ fades the table of its own page only.
    auto *bypassEq = qobject_cast<QPushButton *>(cell(page, QStringLiteral("Bypass EQ"), 1));
    ASSERT_TRUE(bypassEq);
    const Zan::TIAddr bypassEqAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::BypassEqTag};
    // Here the button and the flag agree, unlike the delay box: from false, one click stores true.
    preset->writeValue(bypassEqAddr, false, true);
    bypassEq->click();
    EXPECT_TRUE(preset->readValue(bypassEqAddr).toBool());
    EXPECT_TRUE(page->findChild<QTableView *>()->graphicsEffect()->isEnabled());
    EXPECT_FALSE(editor.toolBox()->widget(1)->findChild<QTableView *>()->graphicsEffect()->isEnabled());
}

TEST_F(DspPresetEditorTest, SoloOnOneChannelMarksTheOthersMuteButtons)
{
    ASSERT_TRUE(boundAmp2());
    Zan::DPreset *preset = amp2->preset();
    useOutputs(preset);
    editor.setDevice(amp2);
    ASSERT_EQ(editor.toolBox()->count(), 2);
    // Row 4 is "Solo/Mute/Polarity" in the order the first test checks, and item 1 is the second
    // button in that cell. A row inserted above would shift this; the tool tip check below
    // confirms that the mute button was hit.
    auto *otherMute = qobject_cast<QPushButton *>(
        editor.toolBox()->widget(1)->findChild<QGridLayout *>()->itemAtPosition(4, 1)->layout()->itemAt(1)->widget());
    ASSERT_TRUE(otherMute);
    EXPECT_EQ(otherMute->toolTip(), QStringLiteral("Mute"));
    EXPECT_FALSE(otherMute->property("extMute").toBool());
    // Channel 0 is soloed while the watched button belongs to channel 1, so the mark has to cross
    // from one page to another.
    preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::SoloTag}, true, true);
    EXPECT_TRUE(otherMute->property("extMute").toBool());
}

TEST_F(DspPresetEditorTest, DeleteAsksAndCancelLeavesThePreset)
{
    Qel::MappedAmplifier2 *m = boundAmp2();
    ASSERT_TRUE(m);
    Zan::DPreset *preset = amp2->preset();
    useOutputs(preset);
    // The device plays the scenario's preset first, so that a new preset goes to it.
    m->sync(Qel::Kep::SyncDirection::ToDevice, Qel::Kep::SyncDirection::ToDevice);
    ASSERT_TRUE(settles(m));
    ASSERT_EQ(m->state(), State::InSync);
    // Reads the device's own side, from a preset built anew on each call, so it shows what arrived
    // there and not what the scenario holds.
    const auto deviceRef = [this] {
        return amp2Device->buildCurrentPreset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::InputRefTag}).toInt();
    };
    ASSERT_EQ(deviceRef(), 1);
    editor.setDevice(amp2);
    const Zan::TIAddr channel{Zan::DeviceTag, Zan::InputTag, 1};

    ModalDriver<QMessageBox> cancel;
    QString asked;
    // The handler is installed before checkedDeleteAddr() because the box is modal and is answered
    // while that call is still running.
    cancel.onDialog([&](QMessageBox *box) {
        asked = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Cancel)->click();
        return true;
    });
    editor.checkedDeleteAddr(channel);
    EXPECT_EQ(asked.section(QLatin1Char('|'), 0, 0), QStringLiteral("Apply Changes?"));
    // Section 1 without an end takes everything after the first bar, so a bar within the message
    // text would do no harm.
    EXPECT_TRUE(asked.section(QLatin1Char('|'), 1).startsWith(QStringLiteral("Delete Channel \""))) << asked.toStdString();
    EXPECT_EQ(preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::InputRefTag}).toInt(), 1);
    EXPECT_EQ(editor.toolBox()->count(), 2);
    // Leaves time for a wrongly sent preset to arrive; checked at once, the device would still
    // show 1 either way.
    QTest::qWait(100);
    EXPECT_EQ(deviceRef(), 1);

    ModalDriver<QMessageBox> confirm;
    confirm.onDialog([](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == QLatin1String("Delete"))
                b->click();
        return true;
    });
    editor.checkedDeleteAddr(channel);
    // The channel's output is released; its page is gone.
    EXPECT_NE(preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::InputRefTag}).toInt(), 1);
    ASSERT_EQ(editor.toolBox()->count(), 1);
    EXPECT_EQ(editor.toolBox()->widget(0)->property("channel").value<Zan::TIAddr>(), (Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}));
    // The mapped device received the new preset.
    EXPECT_TRUE(waitFor([&] { return deviceRef() != 1; }, 10000));
}

TEST_F(DspPresetEditorTest, SpeakerPresetButtonOpensTheDialogInReplaceMode)
{
    ASSERT_TRUE(boundAmp2());
    useOutputs(amp2->preset());
    editor.setDevice(amp2);
    ASSERT_EQ(editor.toolBox()->count(), 2);
    auto *text = qobject_cast<QPushButton *>(cell(editor.toolBox()->widget(1), QStringLiteral("Speaker Preset"), 1));
    ASSERT_TRUE(text);
    text->click();
    // The size is asserted because front() on an empty container is undefined.
    ASSERT_EQ(factory.modes.size(), 1u);
    // get_if() gives null when the variant holds another mode, so this checks the mode before its
    // channel is read.
    const auto *replace = std::get_if<Qel::SpPrSel::ModeReplace>(&factory.modes.front());
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->channel, (Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 1}));
    EXPECT_EQ(factory.withProvider, 1);
}

TEST_F(DspPresetEditorTest, JovChannelsGetOnlyTheRowsTheirAddressesAllow)
{
    ASSERT_TRUE(boundJov());
    ASSERT_TRUE(jovAmp->preset());
    editor.setDevice(jovAmp);
    ASSERT_GE(editor.toolBox()->count(), 1);
    for (int i = 0; i < editor.toolBox()->count(); ++i) {
        // Delay and Mute carry no brackets here: they are plain labels in this grid, not a check
        // box or button in column 0.
        const QStringList rows = rowLabels(editor.toolBox()->widget(i));
        EXPECT_EQ(rows, (QStringList{"Gain", "Delay", "Mute"})) << i;
    }
    // No preset: an empty box and no model.
    editor.setPreset(nullptr);
    EXPECT_EQ(editor.toolBox()->count(), 0);
    EXPECT_EQ(editor.currentEqModel(), nullptr);
    EXPECT_TRUE(editor.currentEqName().isEmpty());
}

} // namespace
