/*
 * Checks that the EQ and gain page and the working preset keep in step: input types name the tabs,
 * the sample rate reaches the delay editors, and mute and gain edits are stored. The fixture
 * helpers shape the inputs and EQs of the preset, and make() then builds the page on them. The
 * copy test also stores further presets as targets, and the page's warnings are answered by a
 * scripted prompter, so no dialog waits for a user.
 */
#include "pagefixture.h"

#include "app/designer/pages/eqconfigurationwidget.h"

#include "qel/preset/inputtypes.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/dspenums.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/response/delaytime.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/input/cautiousboxes.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

class EqPageTest : public PageTest
{
protected:
    void TearDown() override
    {
        // Destroyed first, while the manager it was built on is still there.
        page.reset();
        PageTest::TearDown();
    }
    EqConfigurationWidget *make()
    {
        page = std::make_unique<EqConfigurationWidget>(manager.get());
        page->init();
        page->show();
        return page.get();
    }
    void setInputs(int n) { working()->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, n); }
    void setInputType(int input, Zan::Inputtype type)
    {
        working()->writeValue(Zan::inputItemAddress(input).child(Zan::InputTypeTag), int(type), false);
    }
    // Appends n EQs to the input of the working preset.
    void addEqs(int input, int n)
    {
        // Creates the children directly on the tree item and not through writeValue(). The test
        // that uses this does so before make(), so no open page has to follow it.
        for (int k = 0; k < n; ++k)
            working()->itemForAddress(Zan::inputItemAddress(input))->createChild(Zan::EqTag);
    }
    static int eqCount(const Zan::DPreset *preset, int input)
    {
        // The wildcard matches every EQ index below the one input, so the number of addresses is
        // the number of EQs. Taking the preset as a parameter lets it count in copy targets too.
        return preset->compileAddrs(Zan::TIBAddr{Zan::DeviceTag, Zan::InputTag, input, Zan::EqTag, Zan::TIBAddr::Wildcard{}}).size();
    }
    std::unique_ptr<EqConfigurationWidget> page;
};

TEST_F(EqPageTest, OneTabPerInputNamedByItsTypeAndRenamedAlone)
{
    setInputs(2);
    setInputType(0, Zan::InputAnalog1);
    setInputType(1, Zan::InputAes1);
    EqConfigurationWidget *p = make();
    EXPECT_EQ(p->title(), QStringLiteral("EQ / Gain"));
    ASSERT_EQ(p->inputTabs()->count(), 2);
    EXPECT_TRUE(p->inputTabs()->isVisible());
    EXPECT_EQ(p->inputTabs()->tabText(0), Qel::NameForHwInput.value(Zan::InputAnalog1));
    EXPECT_EQ(p->inputTabs()->tabText(1), Qel::NameForHwInput.value(Zan::InputAes1));

    // Connected after the page is built, so that only the switch below is counted.
    QSignalSpy changed(p, &EqConfigurationWidget::currentInputChanged);
    p->setCurrentInput(1);
    EXPECT_EQ(p->currentInput(), 1);
    EXPECT_EQ(changed.count(), 1);

    // Retyping input 1 must rename its tab in place: tab 0 keeps its name and the selection stays
    // on 1, which rebuilding the tabs could lose.
    setInputType(1, Zan::InputUltimo1);
    EXPECT_EQ(p->inputTabs()->tabText(0), Qel::NameForHwInput.value(Zan::InputAnalog1));
    EXPECT_EQ(p->inputTabs()->tabText(1), Qel::NameForHwInput.value(Zan::InputUltimo1));
    EXPECT_EQ(p->currentInput(), 1);
}

TEST_F(EqPageTest, FourteenDelayEditorsFollowTheSampleRate)
{
    EqConfigurationWidget *p = make();
    ASSERT_EQ(p->delayEditors().size(), 14);
    working()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::SampleRateTag}, 96000, false);
    // The delay an editor makes carries the sample rate it works with, so making 1 ms in each of
    // them shows that none kept the old rate.
    for (const ZanGui::DelayEditor *editor : p->delayEditors())
        EXPECT_DOUBLE_EQ(editor->makeDelay(1.0, Zan::DelayUnit::Milliseconds).sampleRate, 96000.0);
}

TEST_F(EqPageTest, OutputMuteAndGainReachTheWorkingPreset)
{
    setOutputs(2);
    EqConfigurationWidget *p = make();
    const Zan::TIAddr mute = output(1).child(Zan::MuteTag);
    // The expected value is the opposite of whatever the preset starts with, so the test does not
    // depend on its mute state.
    const bool before = working()->readValue(mute).toBool();
    p->muteButton(1)->click();
    EXPECT_EQ(working()->readValue(mute).toBool(), !before);
    EXPECT_TRUE(p->muteButton(1)->property("muteButton").toBool());
    p->outputGainBox(1)->setValue(-3.5);
    EXPECT_DOUBLE_EQ(working()->readValue(output(1).child(Zan::GainTag)).toDouble(), -3.5);
    // Indices count from 0, so 2 is the third output, which a preset with two outputs does not
    // have.
    EXPECT_FALSE(p->outputWidget(2)->isVisible());
}

TEST_F(EqPageTest, CopyToFewerOrMoreInputsWarnsAndCopiesWhatPairs)
{
    // The working preset is reshaped and stored twice: row 1 gets one input, row 2 three inputs
    // with two EQs on the last. The source in row 0 then gets two inputs with three EQs and one
    // EQ.
    setOutputs(2);
    setInputs(1);
    addRow(QStringLiteral("Fewer"));
    setInputs(3);
    addEqs(2, 2);
    addRow(QStringLiteral("More"));
    workOnRowZero(2);
    setInputs(2);
    addEqs(0, 3);
    addEqs(1, 1);
    working()->writeValue(output(1).child(Zan::GainTag), -4.0, true);
    // addEqs() appends, so these counts hold only if the inputs had no EQs before. Both are
    // checked here because the results below rest on them.
    ASSERT_EQ(eqCount(working(), 0), 3);
    ASSERT_EQ(eqCount(presets()->presetRef(2), 2), 2);

    EqConfigurationWidget *p = make();
    EXPECT_EQ(p->copyButton()->text(), QStringLiteral("Copy EQs to ..."));
    p->updateCopyMenu();
    ASSERT_EQ(p->copyMenu()->actions().size(), 2);

    // The answer has to be laid ready before the trigger, since the warning is asked for during
    // the copy.
    prompter.answer(QStringLiteral("OK"));
    p->copyMenu()->actions().at(0)->trigger(); // Fewer
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Warning);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Some channels could not be copied..."));
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("The target preset has fewer input channels than this one, "
                                                         "therefore not all EQs could be copied."));
    const std::unique_ptr<Zan::DPreset> fewer = presets()->preset(1, false);
    EXPECT_EQ(eqCount(fewer.get(), 0), 3);
    // The output gain is copied too, although the inputs of the two presets do not pair up.
    EXPECT_DOUBLE_EQ(fewer->readValue(output(1).child(Zan::GainTag)).toDouble(), -4.0);

    prompter.answer(QStringLiteral("OK"));
    p->updateCopyMenu();
    p->copyMenu()->actions().at(1)->trigger(); // More
    // The prompter keeps all it was shown, so the second warning stands at index 1.
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.at(1).title, QStringLiteral("Some target channels could not be set..."));
    EXPECT_EQ(prompter.shown.at(1).text, QStringLiteral("The target preset has more input channels than this one, "
                                                         "therefore not all EQs on the target are set."));
    const std::unique_ptr<Zan::DPreset> more = presets()->preset(2, false);
    EXPECT_EQ(eqCount(more.get(), 0), 3);
    EXPECT_EQ(eqCount(more.get(), 1), 1);
    EXPECT_EQ(eqCount(more.get(), 2), 2) << "the surplus input keeps its EQs";
}
