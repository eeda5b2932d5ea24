/*
 * Drives the paste dialog through its child widgets, found by label or object name, and compares
 * them with what the dialog's getters return. Two results leave the dialog: the tags to copy, and
 * separate flags such as the one for the speaker preset, which has no tag. Accepting stores the
 * choices in QSettings and the next dialog opens with them, while rejecting stores nothing. The
 * first-use test therefore needs settings that hold no earlier choices.
 */
#include "app/devices/krel/logicalchannelpastedialog.h"

#include "support/app/apptest.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

using KrelCon::LogicalChannelPasteDialog;

namespace {

class PasteDialogTest : public AppTest
{
protected:
    // The label has to match exactly. The failure is recorded here because callers use the pointer
    // at once, and the message names the label that was not found.
    static QCheckBox *box(LogicalChannelPasteDialog &dialog, const QString &text)
    {
        for (QCheckBox *b : dialog.findChildren<QCheckBox *>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << "no box " << text.toStdString();
        return nullptr;
    }
    static QPushButton *apply(LogicalChannelPasteDialog &dialog)
    {
        return dialog.findChild<QPushButton *>(QStringLiteral("applyButton"));
    }
    static QString warning(LogicalChannelPasteDialog &dialog)
    {
        return dialog.findChild<QLabel *>(QStringLiteral("warningLabel"))->text();
    }
    // The boxes that count for enabling Apply. "Mute after pasting" is left out on purpose: it
    // changes how a paste ends but copies nothing, so loops over this list leave it as it was.
    static const QStringList &settingBoxes()
    {
        static const QStringList texts = {QStringLiteral("EQ"), QStringLiteral("Gain"), QStringLiteral("Delay"),
                                          QStringLiteral("Name and color"), QStringLiteral("Polarity"),
                                          QStringLiteral("Speaker Preset"), QStringLiteral("Input")};
        return texts;
    }
};

} // namespace

TEST_F(PasteDialogTest, FirstUseChecksEveryBoxAndCopiesEveryTag)
{
    LogicalChannelPasteDialog dialog(QStringLiteral("Paste Settings..."), LogicalChannelPasteDialog::Ok);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Paste Settings..."));
    for (const QString &text : settingBoxes())
        EXPECT_TRUE(box(dialog, text)->isChecked()) << text.toStdString();
    EXPECT_TRUE(dialog.isMuteAfterPastingChecked());
    EXPECT_TRUE(dialog.isCopyEqChecked());
    EXPECT_TRUE(dialog.isCopySpeakerChecked());
    EXPECT_TRUE(apply(dialog)->isEnabled());
    EXPECT_TRUE(warning(dialog).isEmpty());
    // The tags follow the order of the boxes. Delay and "Name and color" give two tags each, the
    // speaker preset none, which makes eight tags from seven boxes.
    EXPECT_EQ(dialog.copiedTags(),
              Zan::TagList({Zan::BypassEqTag, Zan::GainTag, Zan::Delay192Tag, Zan::BypassDelayTag, Zan::NameTag,
                            Zan::ColourTag, Zan::PhaseInversionTag, Zan::InputTypeTag}));
}

TEST_F(PasteDialogTest, EachValueBoxGivesItsTags)
{
    // The speaker preset row expects an empty tag list and still an enabled Apply: the button
    // follows the boxes, not the tags.
    const struct
    {
        const char *box;
        Zan::TagList tags;
    } cases[] = {
        {"EQ", {Zan::BypassEqTag}},
        {"Gain", {Zan::GainTag}},
        {"Delay", {Zan::Delay192Tag, Zan::BypassDelayTag}},
        {"Name and color", {Zan::NameTag, Zan::ColourTag}},
        {"Polarity", {Zan::PhaseInversionTag}},
        {"Speaker Preset", {}},
        {"Input", {Zan::InputTypeTag}},
    };
    for (const auto &c : cases) {
        LogicalChannelPasteDialog dialog(QStringLiteral("t"), LogicalChannelPasteDialog::Ok);
        // Each setting box is set explicitly, checked or not, so the state the dialog opened with
        // has no influence on the case.
        for (const QString &text : settingBoxes())
            box(dialog, text)->setChecked(text == QLatin1String(c.box));
        EXPECT_EQ(dialog.copiedTags(), c.tags) << c.box;
        EXPECT_TRUE(apply(dialog)->isEnabled()) << c.box;
    }
}

TEST_F(PasteDialogTest, RefusedSpeakerPresetIsUncheckedDisabledAndExplained)
{
    // Both refusals act alike on the box and differ only in the warning text.
    const struct
    {
        LogicalChannelPasteDialog::SpeakerPresetState state;
        const char *warning;
    } cases[] = {
        {LogicalChannelPasteDialog::NotAvailable, "Speaker preset is not available on the target device or in local library"},
        {LogicalChannelPasteDialog::OutputsUnavailable, "Speaker preset cannot be applied due to the unavailable outputs"},
    };
    for (const auto &c : cases) {
        LogicalChannelPasteDialog dialog(QStringLiteral("t"), c.state);
        QCheckBox *speaker = box(dialog, QStringLiteral("Speaker Preset"));
        EXPECT_FALSE(speaker->isChecked());
        EXPECT_FALSE(speaker->isEnabled());
        EXPECT_FALSE(dialog.isCopySpeakerChecked());
        EXPECT_EQ(warning(dialog), QLatin1String(c.warning));
        // A refusal touches the speaker box alone; the other settings can still be pasted.
        EXPECT_TRUE(box(dialog, QStringLiteral("Gain"))->isChecked());
    }
    // An accepted refusal stores "speaker" false: the next dialog opens with it unchecked, though allowed.
    {
        LogicalChannelPasteDialog dialog(QStringLiteral("t"), LogicalChannelPasteDialog::OutputsUnavailable);
        dialog.accept();
    }
    LogicalChannelPasteDialog next(QStringLiteral("t"), LogicalChannelPasteDialog::Ok);
    // The box is enabled again under Ok, so its unchecked state can only come from the stored
    // choice and not from a refusal.
    EXPECT_TRUE(box(next, QStringLiteral("Speaker Preset"))->isEnabled());
    EXPECT_FALSE(next.isCopySpeakerChecked());
}

TEST_F(PasteDialogTest, ApplyNeedsOneSettingBoxAndMuteAloneIsNotEnough)
{
    LogicalChannelPasteDialog dialog(QStringLiteral("t"), LogicalChannelPasteDialog::Ok);
    for (const QString &text : settingBoxes())
        box(dialog, text)->setChecked(false);
    // The mute box is still checked from first use, which is what makes the disabled Apply below
    // meaningful: mute is the one choice left.
    EXPECT_TRUE(dialog.isMuteAfterPastingChecked());
    EXPECT_FALSE(apply(dialog)->isEnabled());
    // Checking and unchecking one box shows that Apply is worked out again on each change, in both
    // directions.
    box(dialog, QStringLiteral("Polarity"))->setChecked(true);
    EXPECT_TRUE(apply(dialog)->isEnabled());
    box(dialog, QStringLiteral("Polarity"))->setChecked(false);
    EXPECT_FALSE(apply(dialog)->isEnabled());
}

TEST_F(PasteDialogTest, StoredChoicesOpenTheNextDialogAndCancelStoresNothing)
{
    {
        LogicalChannelPasteDialog dialog(QStringLiteral("t"), LogicalChannelPasteDialog::Ok);
        for (const QString &text : settingBoxes())
            box(dialog, text)->setChecked(text == QLatin1String("Speaker Preset"));
        box(dialog, QStringLiteral("Mute after pasting"))->setChecked(false);
        // The click goes through the button, so this also covers its connection to accepting the
        // dialog.
        apply(dialog)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Each read passes a default opposite to the expected value. A key that was never written
    // would return that default and fail the check.
    QSettings settings;
    EXPECT_FALSE(settings.value(QStringLiteral("LogicalChannelPasteDialog/muteOn"), true).toBool());
    EXPECT_TRUE(settings.value(QStringLiteral("LogicalChannelPasteDialog/speaker"), false).toBool());
    EXPECT_FALSE(settings.value(QStringLiteral("LogicalChannelPasteDialog/nameColour"), true).toBool());
    {
        // Only Speaker Preset stored, and refused here: Apply starts disabled.
        LogicalChannelPasteDialog dialog(QStringLiteral("t"), LogicalChannelPasteDialog::NotAvailable);
        EXPECT_FALSE(apply(dialog)->isEnabled());
        EXPECT_FALSE(dialog.isMuteAfterPastingChecked());
        // setChecked works on a disabled box too, so even the refused speaker box is set here.
        // With all seven checked, the dialog differs from the stored choices as much as it can
        // before it is rejected.
        for (const QString &text : settingBoxes())
            box(dialog, text)->setChecked(true);
        dialog.reject();
    }
    // These are the choices from the Apply click: speaker preset on, EQ off. Had the rejected
    // dialog stored anything, EQ would be checked. The tag list is empty because the speaker
    // preset adds no tag.
    LogicalChannelPasteDialog after(QStringLiteral("t"), LogicalChannelPasteDialog::Ok);
    EXPECT_TRUE(after.isCopySpeakerChecked());
    EXPECT_FALSE(after.isCopyEqChecked());
    EXPECT_TRUE(after.copiedTags().isEmpty());
}
