/*
 * Checks the dialog that compares the mapping stored on a device with the one the scenario's
 * library yields. The comparison is tested alone through the static compareMappings, with maps
 * made by completeMap. The dialog tests then put presets into the scenario, open the dialog on a
 * device list and follow its status text from fetching to the final message. The presets must be
 * added before the dialog is built, since it starts fetching in its constructor.
 */
#include "app/system/presetlib/readonlylibexaminedialog.h"

#include "presetlibfixture.h"

#include <QComboBox>
#include <QTextBrowser>

namespace {

using Entries = QVector<Zan::DevicePresetMapEntry>;

// The complete expected map of a library with A01 for every variant: every slot inherits it.
Entries completeMap(quint32 value)
{
    Entries entries;
    // Runs through 3 variants of 15 * 15 slots, 675 entries. n = 226 gives spec 1 + 226 / 225 = 2
    // and encoder {15 % 15, 226 % 15} = {0, 1}, which is A02 of the second variant; n = 674 gives
    // spec 3 and {14, 14}.
    for (int n = 0; n < Zan::tPresetMappingEncoderAssignment::CompleteCount; ++n) {
        Zan::DevicePresetMapEntry e;
        e.deviceSpecId = quint8(1 + n / 225);
        e.encoderIdx = {quint8((n / 15) % 15), quint8(n % 15)};
        e.value = value;
        entries.append(e);
    }
    return entries;
}

class ReadOnlyLibExamineDialogTest : public PresetLibTest
{
protected:
    // Returns plain text without tags, unlike compareMappings, whose HTML is compared as it
    // stands.
    static QString statusOf(const QDialog &dialog)
    {
        return dialog.findChild<QTextBrowser *>(QStringLiteral("libStatusView"))->toPlainText();
    }
};

} // namespace

TEST(ReadOnlyLibExamineComparison, Cases)
{
    const Entries expected = completeMap(7);
    Entries oneDiffers = expected;
    oneDiffers[225].value = 9; // variant 2, A01
    Entries twoDiffer = oneDiffers;
    // Index 226 is the slot after 225, so the two differences must be listed in map order, joined
    // by a comma.
    twoDiffer[226].value = 9;
    // Size comes before content: a map that lacks its first entry is reported as 674 of 675, not
    // as a list of shifted slots, and an empty one has its own text.
    const struct
    {
        const char *name;
        Entries device;
        QString html;
    } cases[] = {
        {"agreement", expected, QStringLiteral("<b>Encoder-preset-mapping agrees with KEP scenario")},
        {"one slot", oneDiffers, QStringLiteral("<h3>The following entries differ on device:</h3><p>MS/A01</p>")},
        {"two slots", twoDiffer,
         QStringLiteral("<h3>The following entries differ on device:</h3><p>MS/A01, MS/A02</p>")},
        {"empty", {}, QStringLiteral("<b>No encoder-preset-mapping found on device</b>")},
        {"short", expected.mid(1),
         QStringLiteral("<b>Device returns mapping of unexpected size: 674 (should be 675) entries")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadOnlyLibExamineDialog::compareMappings(c.device, expected), c.html);
    }
}

// The selector lists the devices the library applies to and fetches at once; the virtual beam device does
// not answer mapping reads, so the fetch ends in the failure text. Switching devices shows the last one's.
TEST_F(ReadOnlyLibExamineDialogTest, FetchStartsAtOnceAndEndsInOneText)
{
    BeamDevice *first = device(QStringLiteral("First"));
    BeamDevice *second = device(QStringLiteral("Second"));
    // Called for its effect on the scenario; the dialog reads the presets from there, so the
    // result is not needed.
    library(3);
    DeviceListModel devices({first, second});
    ReadOnlyLibExamineDialog dialog(presets, &devices);
    auto *selector = dialog.findChild<QComboBox *>(QStringLiteral("deviceSelector"));
    ASSERT_EQ(selector->count(), 2);
    EXPECT_TRUE(selector->isEnabled());
    EXPECT_EQ(dialog.currentDevice(), first);
    EXPECT_EQ(statusOf(dialog), QStringLiteral("Fetching data from device..."));
    // Switches while the first fetch is still open. The status must stay on fetching for the
    // second device until one final text replaces it.
    selector->setCurrentIndex(1);
    EXPECT_EQ(dialog.currentDevice(), second);
    EXPECT_EQ(statusOf(dialog), QStringLiteral("Fetching data from device..."));
    EXPECT_TRUE(waitFor([&] { return statusOf(dialog) != QLatin1String("Fetching data from device..."); }));
    EXPECT_TRUE(statusOf(dialog).startsWith(QLatin1String("Failed retrieving info from device: ")))
        << statusOf(dialog).toStdString();
}

TEST_F(ReadOnlyLibExamineDialogTest, RefusedReadShowsTheReason)
{
    BeamDevice *d = device(QStringLiteral("Refusing"));
    library(1);
    // Positions count from 0, so the number of messages seen so far names the next one. A fixed 0
    // would miss, as the preset list may have been read already while device() waited for the
    // syncer.
    d->refusals.append({BasicHeader::MsgPresetList, d->counts.value(BasicHeader::MsgPresetList), Zan::DeviceError::Busy});
    DeviceListModel devices({d});
    ReadOnlyLibExamineDialog dialog(presets, &devices);
    EXPECT_TRUE(waitFor([&] { return statusOf(dialog).startsWith(QLatin1String("Failed retrieving info from device: ")); }))
        << statusOf(dialog).toStdString();
}

// A library with two presets on one slot has no mapping to compare with: no device is asked.
TEST_F(ReadOnlyLibExamineDialogTest, DuplicatesNeverContactADevice)
{
    BeamDevice *d = device(QStringLiteral("One"));
    library(1);
    library(1); // a second "A01" of the same spec
    DeviceListModel devices({d});
    // Lets reads from the device's own start-up finish, so that the count taken next stays put
    // unless the dialog asks.
    QTest::qWait(100);
    const int before = d->counts.value(BasicHeader::MsgPresetList);
    ReadOnlyLibExamineDialog dialog(presets, &devices);
    EXPECT_FALSE(dialog.findChild<QComboBox *>(QStringLiteral("deviceSelector"))->isEnabled());
    EXPECT_TRUE(statusOf(dialog).startsWith(QLatin1String("Preset Lib not valid: contains duplicate assignments")))
        << statusOf(dialog).toStdString();
    // Gives a fetch started by mistake time to reach the device and raise the count.
    QTest::qWait(200);
    EXPECT_EQ(d->counts.value(BasicHeader::MsgPresetList), before);
}
