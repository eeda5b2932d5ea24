/*
 * Checks which inputs the page offers for a device type, how it names them, and which choices
 * reach the working preset or a copy of it. Where the device matters, a test calls switchTo()
 * before make(), so the page is built for that device. Choices made in the page are read back from
 * the working preset. The copy test compares a stored target before and after, to separate the
 * settings that are transferred from those that stay.
 */
#include "pagefixture.h"

#include "app/designer/pages/inputconfigurationwidget.h"
#include "support/deviceids.h"

#include "qel/preset/inputtypes.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zangui/input/cautiousboxes.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

class InputsPageTest : public PageTest
{
protected:
    void TearDown() override
    {
        // The page goes before the manager it was built on.
        page.reset();
        PageTest::TearDown();
    }
    InputConfigurationWidget *make()
    {
        // Called repeatedly within a test, this replaces the page, and pointers from an earlier
        // call no longer hold. The new page is constructed before the old one is destroyed.
        page = std::make_unique<InputConfigurationWidget>(manager.get());
        page->init();
        page->show();
        return page.get();
    }
    std::unique_ptr<InputConfigurationWidget> page;
};

TEST_F(InputsPageTest, DigitalRowsFollowTheDevicesInputs)
{
    const struct
    {
        Zan::DeviceTypeId type;
        // Expected visibility of the digital controls; the analog gain is expected for all three
        // types. In these cases the fallback group appears together with Dante, and its AES entry
        // only where there is an AES input.
        bool aes, dante, fallbacks, aesFallback;
    } cases[] = {
        {Zan::DeviceTypeId(134), false, false, false, false}, // the controller: one user input
        {Zan::DeviceTypeId(64), false, true, true, false},    // Dante, no AES
        {Zan::DeviceTypeId(176), true, true, true, true},
    };
    for (const auto &c : cases) {
        switchTo(c.type);
        InputConfigurationWidget *p = make();
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(p->analogGainBox()->isVisible());
        EXPECT_EQ(p->aesGainBox()->isVisible(), c.aes);
        EXPECT_EQ(p->danteGainBox()->isVisible(), c.dante);
        EXPECT_EQ(p->fallbacksGroup()->isVisible(), c.fallbacks);
        EXPECT_FALSE(p->fallbacksGroup()->isCheckable());
        EXPECT_EQ(p->aesFallbackBox()->isVisible(), c.aesFallback);
        EXPECT_EQ(p->analogFallbackBox()->isVisible(), c.fallbacks);
    }
}

TEST_F(InputsPageTest, InputEntriesNameTheFixedInputsAndTheDanteLimitOfSomeTypes)
{
    const struct
    {
        Zan::DeviceTypeId type;
        Zan::Inputtype input;
        // Fixed inputs get the "Fixed to" prefix, the user inputs do not. The 48kHz note needs
        // both a type and an input that call for it: type 152 has it for InputUltimo3 but not for
        // InputUltimo1, and type 176 lacks it for InputUltimo3.
        QString text;
    } cases[] = {
        {Zan::DeviceTypeId(176), Zan::InputAnalog1, QStringLiteral("Fixed to %1").arg(Qel::NameForHwInput.value(Zan::InputAnalog1))},
        {Zan::DeviceTypeId(176), Zan::InputUser1, Qel::NameForHwInput.value(Zan::InputUser1)},
        {Zan::DeviceTypeId(176), Zan::InputUltimo3, QStringLiteral("Fixed to %1").arg(Qel::NameForHwInput.value(Zan::InputUltimo3))},
        {Zan::DeviceTypeId(152), Zan::InputUltimo3, QStringLiteral("Fixed to %1 (only 48kHz)").arg(Qel::NameForHwInput.value(Zan::InputUltimo3))},
        {Zan::DeviceTypeId(145), Zan::InputUltimoSum34, QStringLiteral("Fixed to %1 (only 48kHz)").arg(Qel::NameForHwInput.value(Zan::InputUltimoSum34))},
        {Zan::DeviceTypeId(155), Zan::InputUltimo4, QStringLiteral("Fixed to %1 (only 48kHz)").arg(Qel::NameForHwInput.value(Zan::InputUltimo4))},
        {Zan::DeviceTypeId(152), Zan::InputUltimo1, QStringLiteral("Fixed to %1").arg(Qel::NameForHwInput.value(Zan::InputUltimo1))},
        {Zan::DeviceTypeId(152), Zan::InputUserSum34, Qel::NameForHwInput.value(Zan::InputUserSum34)},
    };
    for (const auto &c : cases) {
        switchTo(c.type);
        InputConfigurationWidget *p = make();
        EXPECT_EQ(p->displayNameForHwi(c.input), c.text) << c.type << " " << int(c.input);
    }
    // The cases above take their names from the same table as the page, so they would not notice a
    // wrong entry. This pins one name as text.
    EXPECT_EQ(Qel::NameForHwInput.value(Zan::InputUser1), QStringLiteral("Device Setting 1"));
}

TEST_F(InputsPageTest, FromInputOffersTheDevicesInputsAndWritesTheChoice)
{
    switchTo(Zan::DeviceTypeId(134));
    InputConfigurationWidget *p = make();
    EXPECT_EQ(p->inputCombo(0)->count(), 1);
    EXPECT_FALSE(p->inputCombo(0)->isEnabled()) << "a single entry";
    // An empty list must clear the box and leave it disabled, not keep the former entry.
    p->setAvailableInputsForOutput(0, {});
    EXPECT_EQ(p->inputCombo(0)->count(), 0);
    EXPECT_FALSE(p->inputCombo(0)->isEnabled());

    switchTo(Zan::DeviceTypeId(65));
    setOutputs(2);
    p = make();
    // The expected entries come from the device's own description, so the test holds no list of
    // its own.
    const QList<Zan::Inputtype> inputs = manager->amplifierCharacteristic()->availableInputs();
    ASSERT_EQ(p->inputCombo(1)->count(), inputs.size());
    EXPECT_TRUE(p->inputCombo(1)->isEnabled());
    // Looked up by the stored input value, not by text or position. findData() gives -1 if the
    // device does not offer the input, which the next check catches.
    const int aes2 = p->inputCombo(1)->findData(int(Zan::InputAes2));
    ASSERT_GE(aes2, 0);
    p->inputCombo(1)->setCurrentIndex(aes2);
    EXPECT_EQ(working()->readValue(output(1).child(Zan::InputTypeTag)).toInt(), int(Zan::InputAes2));

    // The click toggles the box, and the stored flag has to equal its new state, whichever state
    // it started in.
    p->userControllableBox(1)->click();
    EXPECT_EQ(working()->readValue(output(1).child(Zan::IsSpecialTag)).toBool(),
              p->userControllableBox(1)->isChecked());
}

TEST_F(InputsPageTest, ASwitchedOffOutputKeepsItsBox)
{
    setOutputs(3);
    working()->writeValue(output(1).child(Zan::InputTypeTag), int(Zan::InputOff), false);
    InputConfigurationWidget *p = make();
    EXPECT_EQ(p->title(), QStringLiteral("Inputs"));
    // -1 means that no output tab is selected.
    EXPECT_EQ(p->currentOutputTab(), -1);
    EXPECT_TRUE(p->outputWidget(1)->isVisible());
    // Index 3 would be a fourth output. It is hidden because the preset has three, while output 1
    // is switched off and still shown.
    EXPECT_FALSE(p->outputWidget(3)->isVisible());
}

TEST_F(InputsPageTest, CopyTransfersTheInputAssignmentAndTheGainsOnly)
{
    setOutputs(2);
    addRowWithOutputs(QStringLiteral("Target"), 2);
    workOnRowZero(2);
    const Zan::TIAddr inputType = output(1).child(Zan::InputTypeTag);
    const Zan::TIAddr special = output(1).child(Zan::IsSpecialTag);
    const Zan::TIAddr fallback{Zan::DeviceTag, Zan::FallbackToAnalogTag};
    const Zan::TIAddr analogGain{Zan::DeviceTag, Zan::AnalogGainTag};
    // Taken before the copy, both to choose source values that differ from the target's and to
    // compare with afterwards.
    const std::unique_ptr<Zan::DPreset> before = presets()->preset(1, false);
    working()->writeValue(inputType, int(Zan::InputAes1), true);
    // Both flags are set opposite to the target's, so if the copy carried them over by mistake the
    // last two checks would fail.
    working()->writeValue(special, !before->readValue(special).toBool(), true);
    working()->writeValue(fallback, !before->readValue(fallback).toBool(), true);
    working()->writeValue(analogGain, -6.0, true);

    InputConfigurationWidget *p = make();
    EXPECT_EQ(p->copyButton()->text(), QStringLiteral("Copy Input Settings..."));
    p->updateCopyMenu();
    ASSERT_EQ(p->copyMenu()->actions().size(), 1);
    p->copyMenu()->actions().at(0)->trigger();

    const std::unique_ptr<Zan::DPreset> target = presets()->preset(1, false);
    EXPECT_EQ(target->readValue(inputType).toInt(), int(Zan::InputAes1));
    EXPECT_DOUBLE_EQ(target->readValue(analogGain).toDouble(), -6.0);
    EXPECT_EQ(target->readValue(special), before->readValue(special));
    EXPECT_EQ(target->readValue(fallback), before->readValue(fallback));
}
