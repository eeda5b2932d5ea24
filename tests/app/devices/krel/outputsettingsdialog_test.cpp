#include "app/devices/krel/outputsettingsdialog.h"

#include "app/devices/krel/outputconfigurationmodel.h"
#include "app/devices/krel/outputconfigurationwidget.h"
#include "fakepresetprovider.h"
#include "krelapptest.h"
#include "krelpresets.h"
#include "qel/sync/presetprovidersma2.h"
#include "zan/binary/mappertreehelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using KrelCon::OutputSettingsDialog;
using namespace KrelTest;

namespace {

class OutputSettingsDialogTest : public KrelAppTest
{
protected:
    WaysCatalogue catalogue;
};

} // namespace

// On the connected amplifier: an overlap and a channel without outputs block Save; a consistent arrangement
// is saved, pushed and comes back in step.
TEST_F(OutputSettingsDialogTest, OverlapOrChannelWithoutOutputsBlocksSave)
{
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    Zan::DPreset *live = manager->preset();
    // The example channel is two-way on outputs 1 and 2; a one-way channel is added on output 3.
    live->writeValue(at(QStringLiteral("/device/input[0]/speaker-preset-ref/preset-id")), QStringLiteral("ways2"), true);
    setChannel(live, 1, QStringLiteral("Fill"), 1);
    setOutput(live, 2, 1, 0);

    OutputSettingsDialog dialog(std::make_unique<Qel::PresetProviderSma2>(manager), catalogue,
                                at(QStringLiteral("/device/input[1]")));
    dialog.show();
    KrelCon::OutputConfigurationModel *model = dialog.configuration()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    EXPECT_TRUE(model->headerData(0, Qt::Vertical, Qt::UserRole + 3).toBool()); // the accent is "Fill"
    EXPECT_FALSE(model->headerData(1, Qt::Vertical, Qt::UserRole + 3).toBool());

    model->setData(model->index(1, 1), true, Qt::EditRole); // onto the example channel's second output
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    model->setData(model->index(1, 1), false, Qt::EditRole); // no output at all
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Return); // Enter does not save either
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(outputSource(live, 2), qMakePair(1, 0));

    model->setData(model->index(1, 3), true, Qt::EditRole);
    ASSERT_TRUE(dialog.saveButton()->isEnabled());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(outputSource(live, 2), qMakePair(255, 0));
    // Channel i is the one output i plays: "Fill" is now the fourth channel.
    EXPECT_EQ(outputSource(live, 3), qMakePair(3, 0));
    EXPECT_TRUE(outputMuted(live, 3));
    EXPECT_EQ(dialog.newAddress(at(QStringLiteral("/device/input[1]"))), at(QStringLiteral("/device/input[3]")));
    EXPECT_EQ(live->readValue(at(QStringLiteral("/device/input[3]/name"))).toString(), QStringLiteral("Fill"));
    EXPECT_TRUE(waitFor([&] { return manager->currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }));
}

// After Save the channels follow their first outputs: newAddress tells where a channel went.
TEST_F(OutputSettingsDialogTest, NewAddressAfterReordering)
{
    auto preset = emptyKrelPreset();
    setChannel(preset.get(), 0, QStringLiteral("First"), 1);
    setChannel(preset.get(), 1, QStringLiteral("Second"), 1);
    setOutput(preset.get(), 0, 0, 0);
    setOutput(preset.get(), 1, 1, 0);
    FakePresetProvider::Record record;
    OutputSettingsDialog dialog(std::make_unique<FakePresetProvider>(preset.get(), &record), catalogue,
                                at(QStringLiteral("/device/input[0]")));
    EXPECT_EQ(dialog.newAddress(at(QStringLiteral("/device/input[0]"))), Zan::inputItemAddress(-1));
    KrelCon::OutputConfigurationModel *model = dialog.configuration()->model();
    model->setData(model->index(0, 3), true, Qt::EditRole); // "First" moves behind "Second"
    dialog.accept();
    EXPECT_EQ(record.pushes, 1);
    EXPECT_EQ(dialog.newAddress(at(QStringLiteral("/device/input[0]"))), at(QStringLiteral("/device/input[3]")));
    EXPECT_EQ(dialog.newAddress(at(QStringLiteral("/device/input[1]"))), at(QStringLiteral("/device/input[1]")));
    EXPECT_EQ(dialog.newAddress(at(QStringLiteral("/device/input[9]"))), Zan::inputItemAddress(-1));
    EXPECT_EQ(preset->readValue(at(QStringLiteral("/device/input[3]/name"))).toString(), QStringLiteral("First"));
}

TEST_F(OutputSettingsDialogTest, WithoutChannelNothingIsDimmedAndANewPresetClosesUnsaved)
{
    auto preset = emptyKrelPreset();
    setChannel(preset.get(), 0, QStringLiteral("Only"), 2);
    setOutput(preset.get(), 0, 0, 0);
    setOutput(preset.get(), 1, 0, 1);
    FakePresetProvider::Record record;
    {
        OutputSettingsDialog dialog(std::make_unique<FakePresetProvider>(preset.get(), &record), catalogue,
                                    Zan::TIAddr());
        dialog.show();
        KrelCon::OutputConfigurationModel *model = dialog.configuration()->model();
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_FALSE(model->headerData(0, Qt::Vertical, Qt::UserRole + 3).toBool());
        model->setData(model->index(0, 2), true, Qt::EditRole);
        const std::unique_ptr<Zan::DPreset> copy(preset->clone());
        preset->copyStateFrom(copy.get(), true);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(record.destroyed);
    EXPECT_EQ(record.pushes, 0);
    EXPECT_EQ(outputSource(preset.get(), 0), qMakePair(0, 0));
    EXPECT_EQ(outputSource(preset.get(), 2), qMakePair(255, 0));
}

// A channel whose speaker preset the amplifier no longer holds: its outputs cannot be laid out as a block, but
// saving another change must neither free them nor drop the channel, and the dialog says why they stay.
TEST_F(OutputSettingsDialogTest, ChannelWithAMissingSpeakerPresetKeepsItsOutputs)
{
    auto preset = emptyKrelPreset();
    setChannel(preset.get(), 0, QStringLiteral("Main"), 1);
    setChannel(preset.get(), 1, QStringLiteral("Gone"), 2);
    preset->writeValue(at(QStringLiteral("/device/input[1]/speaker-preset-ref/preset-id")), QStringLiteral("removed"), true);
    setOutput(preset.get(), 0, 0, 0);
    setOutput(preset.get(), 2, 1, 0);
    setOutput(preset.get(), 3, 1, 1);
    FakePresetProvider::Record record;
    OutputSettingsDialog dialog(std::make_unique<FakePresetProvider>(preset.get(), &record), catalogue,
                                at(QStringLiteral("/device/input[0]")));
    dialog.show();
    KrelCon::OutputConfigurationModel *model = dialog.configuration()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->outsForChannel(1), (QVector<int>{2, 3}));
    EXPECT_EQ(model->headerData(1, Qt::Vertical, Qt::UserRole + 2).toString(), QStringLiteral("3/4"));
    EXPECT_TRUE(dialog.configuration()->issueLabel()->text().contains(
        QStringLiteral("The speaker preset of \"Gone\" is missing")));
    // Another channel placed onto a kept output is a conflict.
    model->setData(model->index(0, 3), true, Qt::EditRole);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    model->setData(model->index(0, 0), true, Qt::EditRole);
    ASSERT_TRUE(dialog.saveButton()->isEnabled());
    dialog.accept();
    EXPECT_EQ(record.pushes, 1);
    // Channel i is the one output i plays: "Gone" is now the third channel, on the outputs it had.
    EXPECT_EQ(outputSource(preset.get(), 0), qMakePair(0, 0));
    EXPECT_EQ(outputSource(preset.get(), 2), qMakePair(2, 0));
    EXPECT_EQ(outputSource(preset.get(), 3), qMakePair(2, 1));
    EXPECT_EQ(preset->readValue(at(QStringLiteral("/device/input[2]/name"))).toString(), QStringLiteral("Gone"));
    EXPECT_EQ(preset->readValue(at(QStringLiteral("/device/input[2]/speaker-preset-ref/preset-id"))).toString(),
              QStringLiteral("removed"));
}
