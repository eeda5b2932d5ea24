/*
 * Checks the input settings dialog from opening to Save or Cancel. The dialog takes over a preset
 * provider and fetches first if the provider's state is not current; edits stay in the dialog
 * until it is accepted, and only then change the preset, which is pushed. Some tests use the
 * connected amplifier's manager, others a fake provider whose state and fetch callbacks they stage
 * through a shared record.
 */
#include "app/devices/krel/inputsettingsdialog.h"

#include "app/devices/krel/gainsensitivitywidget.h"
#include "app/devices/krel/inputmixmodel.h"
#include "app/devices/krel/inputmixwidget.h"
#include "fakepresetprovider.h"
#include "krelapptest.h"
#include "krelpresets.h"
#include "qel/sync/presetprovidersma2.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>

using KrelCon::GainSensitivityWidget;
using KrelCon::InputSettingsDialog;
using namespace KrelTest;

namespace {

// Keeps the address conversion out of the tests; the value is read anew on each call, so it can be
// compared before and after Save.
class InputSettingsDialogTest : public KrelAppTest
{
protected:
    static double value(const Zan::DPreset *preset, const char *address)
    {
        return preset->readValue(at(QLatin1String(address))).toDouble();
    }
};

} // namespace

TEST_F(InputSettingsDialogTest, SensitivitiesOfTheConnectedAmplifierAreSavedAsGains)
{
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    Zan::DPreset *live = manager->preset();
    // The analog figures below rest on this reference level, so a different one stops the test
    // here.
    ASSERT_DOUBLE_EQ(value(live, "/context/adc-in-dbu"), 22.6);

    // The provider moves into the dialog, but the manager behind it stays with the test.
    InputSettingsDialog dialog(std::make_unique<Qel::PresetProviderSma2>(manager));
    dialog.show();
    QDoubleSpinBox *analog = dialog.gains()->spinBox(GainSensitivityWidget::Analog);
    QDoubleSpinBox *digital = dialog.gains()->spinBox(GainSensitivityWidget::Digital);
    QDoubleSpinBox *network = dialog.gains()->spinBox(GainSensitivityWidget::Network);
    // The range is 40 wide, and its top is the reference level: 22.6 - 40 = -17.4.
    EXPECT_DOUBLE_EQ(analog->minimum(), -17.4);
    EXPECT_DOUBLE_EQ(analog->maximum(), 22.6);
    for (QDoubleSpinBox *box : {digital, network}) {
        EXPECT_DOUBLE_EQ(box->minimum(), -40.0);
        EXPECT_DOUBLE_EQ(box->maximum(), 0.0);
    }
    EXPECT_EQ(analog->decimals(), 1);

    dialog.gains()->comboBox(GainSensitivityWidget::Analog)->setCurrentIndex(1); // "40 dB Gain"
    EXPECT_DOUBLE_EQ(analog->value(), 4.0);
    QComboBox *digitalPresets = dialog.gains()->comboBox(GainSensitivityWidget::Digital);
    // The entry is found by its text; a missing one would give index -1 and fail the value check
    // that follows.
    digitalPresets->setCurrentIndex(digitalPresets->findText(QStringLiteral("-24 dBFS")));
    EXPECT_DOUBLE_EQ(digital->value(), -24.0);
    // Nothing reaches the live preset before Save.
    EXPECT_NE(value(live, "/device/analog-gain"), 18.6);

    // The input mix: the example channel onto D1 + D2.
    KrelCon::InputMixModel *mix = dialog.inputMix()->model();
    ASSERT_EQ(mix->rowCount(), 1); // the channels no output plays are not shown
    // A1 is cleared first because a row with a selection enables only the cells of that pair; D1
    // and D2 belong to another.
    mix->setData(mix->index(0, KrelCon::InputMixModel::A1), false, Qt::EditRole);
    mix->setData(mix->index(0, KrelCon::InputMixModel::D1), true, Qt::EditRole);
    mix->setData(mix->index(0, KrelCon::InputMixModel::D2), true, Qt::EditRole);

    QTest::mouseClick(button(&dialog, QStringLiteral("Save")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Compared with a tolerance, since the subtraction need not give exactly 18.6 in floating
    // point.
    EXPECT_NEAR(value(live, "/device/analog-gain"), 18.6, 1e-9);
    EXPECT_NEAR(value(live, "/device/aes-gain"), 24.0, 1e-9);
    EXPECT_EQ(live->readValue(at(QStringLiteral("/device/input[0]/inputtype"))).toInt(), int(Zan::InputAesSum));
    // The whole preset goes to the device.
    EXPECT_TRUE(waitFor([&] { return manager->currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }));
}

// The combo box selects an entry when the typed value matches one and shows none, index -1, when
// it does not, as for 7.3. The next value, 12.0, shows that it finds its way back from that state.
TEST_F(InputSettingsDialogTest, ComboBoxFollowsTheTypedSensitivity)
{
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    InputSettingsDialog dialog(std::make_unique<Qel::PresetProviderSma2>(manager));
    dialog.show();
    QDoubleSpinBox *analog = dialog.gains()->spinBox(GainSensitivityWidget::Analog);
    QComboBox *presets = dialog.gains()->comboBox(GainSensitivityWidget::Analog);
    const struct
    {
        double typed;
        int entry;
    } cases[] = {{9.0, 2}, {7.3, -1}, {12.0, 3}, {0.0, 0}};
    for (const auto &c : cases) {
        analog->setValue(c.typed);
        EXPECT_EQ(presets->currentIndex(), c.entry) << c.typed;
    }
    QComboBox *network = dialog.gains()->comboBox(GainSensitivityWidget::Network);
    dialog.gains()->spinBox(GainSensitivityWidget::Network)->setValue(-20.0);
    EXPECT_EQ(network->currentText(), QStringLiteral("-20 dBFS"));
}

// Compares whole saved files instead of single values, so a write to any saved part of the live
// preset would be noticed.
TEST_F(InputSettingsDialogTest, CancelAndANewLivePresetWriteNothing)
{
    Qel::SyncManagerAmp2 *manager = connectedAmplifier();
    ASSERT_NE(manager, nullptr);
    Zan::DPreset *live = manager->preset();
    const QString before = folder().filePath(QStringLiteral("before.xml"));
    live->saveFile(before);
    // Saves the live preset anew at each call and compares it byte by byte with the file saved
    // before the first dialog.
    const auto liveFile = [&] {
        const QString after = folder().filePath(QStringLiteral("after.xml"));
        live->saveFile(after);
        QFile a(after), b(before);
        a.open(QIODevice::ReadOnly);
        b.open(QIODevice::ReadOnly);
        return a.readAll() == b.readAll();
    };
    {
        InputSettingsDialog dialog(std::make_unique<Qel::PresetProviderSma2>(manager));
        dialog.show();
        dialog.gains()->spinBox(GainSensitivityWidget::Analog)->setValue(12.0);
        QTest::mouseClick(button(&dialog, QStringLiteral("Cancel")), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(liveFile());
    {
        InputSettingsDialog dialog(std::make_unique<Qel::PresetProviderSma2>(manager));
        dialog.show();
        dialog.gains()->spinBox(GainSensitivityWidget::Analog)->setValue(12.0);
        // A new preset from the device replaces the live one: the dialog ends unsaved.
        const std::unique_ptr<Zan::DPreset> copy(live->clone());
        // The copy equals the live preset, so the replacement itself changes no saved content; a
        // difference in the files could only come from the dialog.
        live->copyStateFrom(copy.get(), true);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(liveFile());
}

// The record is declared outside the dialogs' scopes because it must outlive them: it keeps the
// fetch callbacks, and the provider's destructor still writes to it.
TEST_F(InputSettingsDialogTest, BusyUntilTheFetchEndsAndALateAnswerDoesNothing)
{
    auto preset = emptyKrelPreset();
    FakePresetProvider::Record record;
    {
        auto provider = std::make_unique<FakePresetProvider>(preset.get(), &record);
        // Set before the dialog is shown; with this state it starts a fetch instead of taking the
        // preset at once.
        provider->providerState = Qel::PresetProvider::NotCurrent;
        InputSettingsDialog dialog(std::move(provider));
        dialog.show();
        EXPECT_EQ(record.fetches, 1);
        EXPECT_TRUE(dialog.busyOverlay()->isBusy());
        EXPECT_FALSE(dialog.isEnabled());
        // There is no working copy until the fetch succeeds, and the dialog is disabled for just
        // as long.
        EXPECT_EQ(dialog.workingPreset(), nullptr);
        record.onSuccess();
        EXPECT_FALSE(dialog.busyOverlay()->isBusy());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_NE(dialog.workingPreset(), nullptr);
    }
    {
        auto provider = std::make_unique<FakePresetProvider>(preset.get(), &record);
        provider->providerState = Qel::PresetProvider::NotCurrent;
        // Made on the heap so that it can be deleted while its fetch is still open. Both callbacks
        // then run without a dialog and must not touch it.
        auto *dialog = new InputSettingsDialog(std::move(provider));
        dialog->show();
        delete dialog;
        record.onSuccess(); // after the dialog is gone
        record.onFailure();
    }
    // The record is shared by both dialogs, so this covers the late answers too.
    EXPECT_EQ(record.pushes, 0);
}

// The text depends on the provider's state when the fetch fails, not on the state that started it,
// which is NotCurrent in both cases.
TEST_F(InputSettingsDialogTest, FailedFetchEndsInOneBoxByTheProvidersState)
{
    const struct
    {
        int state;
        const char *text;
    } cases[] = {{Qel::PresetProvider::Unavailable, "Application failed to read device state."},
                 {Qel::PresetProvider::NotCurrent, "Application failed to obtain device state."}};
    auto preset = emptyKrelPreset();
    for (const auto &c : cases) {
        FakePresetProvider::Record record;
        auto provider = std::make_unique<FakePresetProvider>(preset.get(), &record);
        // Kept before the provider moves into the dialog, so the state can still be changed
        // afterwards; it is valid while the dialog keeps its provider.
        FakePresetProvider *stage = provider.get();
        provider->providerState = Qel::PresetProvider::NotCurrent;
        InputSettingsDialog dialog(std::move(provider));
        dialog.show();
        stage->providerState = c.state;
        // The answer is laid out beforehand, because the box is shown during onFailure().
        prompter.answer(QStringLiteral("Close"));
        record.onFailure();
        ASSERT_FALSE(prompter.shown.isEmpty());
        EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown.last().title, QStringLiteral("Sync Failure"));
        EXPECT_EQ(prompter.shown.last().text, QString::fromLatin1(c.text));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(record.pushes, 0);
    }
    // Two failed fetches, two boxes: neither case showed a second one.
    EXPECT_EQ(prompter.shown.size(), 2);
}

TEST_F(InputSettingsDialogTest, WithoutDanteTheNetworkColumnsAreLocked)
{
    auto preset = emptyKrelPreset();
    // A channel that no output plays has no row, so one output is needed to get a row to look at.
    setOutput(preset.get(), 0, 0, 0);
    FakePresetProvider::Record record;
    auto provider = std::make_unique<FakePresetProvider>(preset.get(), &record);
    provider->dante = false;
    InputSettingsDialog dialog(std::move(provider));
    dialog.show();
    KrelCon::InputMixModel *mix = dialog.inputMix()->model();
    ASSERT_EQ(mix->rowCount(), 1);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(mix->flags(mix->index(0, c)) == Qt::ItemIsEnabled, c < 8) << c;
}

// Save merges into the channels in use, completed and ordered by their first output.
TEST_F(InputSettingsDialogTest, SaveKeepsTheChannelsInUseInOutputOrder)
{
    auto preset = emptyKrelPreset();
    setChannel(preset.get(), 0, QStringLiteral("Unused"), 1);
    setChannel(preset.get(), 1, QStringLiteral("Late"), 1);
    setChannel(preset.get(), 2, QStringLiteral("Early"), 1);
    // Output 3 plays channel 1, "Late", and output 0 plays channel 2, "Early", so channel order
    // and output order are opposed.
    setOutput(preset.get(), 3, 1, 0);
    setOutput(preset.get(), 0, 2, 0);
    FakePresetProvider::Record record;
    InputSettingsDialog dialog(std::make_unique<FakePresetProvider>(preset.get(), &record));
    dialog.show();
    KrelCon::InputMixModel *mix = dialog.inputMix()->model();
    ASSERT_EQ(mix->rowCount(), 2);
    // Before saving, the rows still follow the channel order, "Late" first; the edits below go by
    // these rows.
    EXPECT_EQ(mix->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("Late"));
    mix->setData(mix->index(0, KrelCon::InputMixModel::A2), true, Qt::EditRole); // "Late"
    mix->setData(mix->index(1, KrelCon::InputMixModel::D3), true, Qt::EditRole); // "Early"
    dialog.accept();
    EXPECT_EQ(record.pushes, 1);
    const auto name = [&](int i) {
        return preset->readValue(at(QStringLiteral("/device/input[%1]/name").arg(i))).toString();
    };
    const auto type = [&](int i) {
        return preset->readValue(at(QStringLiteral("/device/input[%1]/inputtype").arg(i))).toInt();
    };
    // Each channel has moved to the index of its first output, "Early" to 0 and "Late" to 3, and
    // taken its edited type along.
    EXPECT_EQ(name(0), QStringLiteral("Early"));
    EXPECT_EQ(type(0), int(Zan::InputAes3));
    EXPECT_EQ(name(3), QStringLiteral("Late"));
    EXPECT_EQ(type(3), int(Zan::InputAnalog2));
    // The outputs must follow their channels: output 0 pointed to channel 2 and now to 0, output 3
    // pointed to 1 and now to 3.
    EXPECT_EQ(outputSource(preset.get(), 0).first, 0);
    EXPECT_EQ(outputSource(preset.get(), 3).first, 3);
}
