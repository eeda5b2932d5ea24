/*
 * Checks the channel test dialog of a beam-steering speaker from the selected row to the command
 * that reaches the device. The fixture binds a speaker to a mock that logs the selector pairs it
 * receives, and the tests compare that log with the selectors stored in the list's rows. Commands
 * run asynchronously, so the tests wait for the busy animation, the log or the error label before
 * they look at results. Refusals, a slow answer and an offline device provide the failures.
 */
#include "app/system/sync/bsachanneltestdialog.h"

#include "qel/virtualdevices/mockcommandframe.h"
#include "support/refusingdevice.h"
#include "support/app/programlook.h"
#include "syncfixture.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QListView>
#include <QPushButton>
#include <QDoubleSpinBox>

namespace {

using Selectors = QPair<int, int>;

// A beam-steering device that takes the channel test command and keeps each selector pair it was sent.
class ChannelTestBsa : public Qel::BsaMockDevice
{
public:
    using Qel::BsaMockDevice::BsaMockDevice;

    // Messages other than the channel test go to the base mock. For a channel test the selectors
    // are bytes 2 and 3 of the message data, read as unsigned so that 0xFF is logged as 255 and
    // not as -1. The pair is logged before the answer is built, so a logged command need not have
    // been answered yet.
    QPair<QSharedPointer<Zan::AbstractHeader>, QByteArray> executeCmd(const Zan::DeviceCommand &cmd) override
    {
        const Zan::BasicHeader header(cmd.header->data());
        if (header.msgTypeEnum() != Zan::BasicHeader::MsgChannelTest)
            return Qel::BsaMockDevice::executeCmd(cmd);
        const QByteArray data = header.msgData();
        tested.append({quint8(data.at(2)), quint8(data.at(3))});
        Qel::MockCommandFrame::Options options;
        options.uniqueId = uniqueId();
        options.permittedFlags = [](Zan::BasicHeader::MsgType) { return QList<int>{0}; };
        return Qel::MockCommandFrame::answer(cmd, options, [](Qel::MockCommandFrame &) { return true; });
    }

    // In order of arrival, with the closing pair (255, 255) included.
    QVector<Selectors> tested;
};
using TestDevice = RefusingDevice<ChannelTestBsa>;

class ChannelTestDialogTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        link = boundSpeaker<TestDevice>(QStringLiteral("f"));
        ASSERT_TRUE(link);
        // The cast holds because boundSpeaker() was asked for a TestDevice just above; another
        // device type there would make it invalid.
        device = static_cast<TestDevice *>(beam);
        dialog = std::make_unique<BsaChannelTestDialog>();
        list = dialog->findChild<QListView *>(QStringLiteral("channelList"));
        scan = dialog->findChild<QPushButton *>(QStringLiteral("autoScanButton"));
        error = dialog->findChild<QLabel *>(QStringLiteral("errorLabel"));
    }
    // The dialog goes first, while the link and the device it was shown for still exist.
    void TearDown() override
    {
        dialog.reset();
        SyncTest::TearDown();
    }

    // The selectors of channel row r.
    Selectors row(int r) const
    {
        const QModelIndex index = list->model()->index(r, 0);
        return {index.data(Qt::UserRole).toInt(), index.data(Qt::UserRole + 1).toInt()};
    }
    // Call this after a command has started: with nothing running it returns true at once. It
    // gives false when the wait times out.
    bool idle() const { return waitFor([&] { return !dialog->findChild<ZanGui::ExtendedBusyAnimation *>()->isBusy(); }); }

    Qel::MappedSpeaker *link = nullptr;
    TestDevice *device = nullptr;
    std::unique_ptr<BsaChannelTestDialog> dialog;
    // The list, button and label belong to the dialog, so these pointers dangle once it is reset.
    QListView *list = nullptr;
    QPushButton *scan = nullptr;
    QLabel *error = nullptr;
};

} // namespace

TEST_F(ChannelTestDialogTest, SelectingAChannelTestsItAndLeavingEndsTheTest)
{
    dialog->showForSpeaker(link);
    EXPECT_EQ(dialog->windowTitle(), "Test Channels on \"Front\"");
    ASSERT_GE(list->model()->rowCount(), 3);
    EXPECT_TRUE(dialog->isEnabled());
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(dialog->isEnabled()) << "busy while the command runs";
    ASSERT_TRUE(idle());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(device->tested, QVector<Selectors>{row(1)});
    EXPECT_FALSE(error->isVisibleTo(dialog.get()));

    dialog->close();
    // Leaving sends a second command, the pair (255, 255), which arrives after close() has
    // returned; hence the wait.
    EXPECT_TRUE(waitFor([&] { return device->tested.size() == 2; }));
    EXPECT_EQ(device->tested.last(), Selectors(255, 255));
    EXPECT_EQ(list->model()->rowCount(), 0) << "the list empties with the speaker";
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ChannelTestDialogTest, AutoScanStepsThroughTheChannelsAndWraps)
{
    dialog->showForSpeaker(link);
    const int rows = list->model()->rowCount();
    ASSERT_GE(rows, 3);
    // A short step lets a whole round and one more command fit into the wait below.
    dialog->findChild<QDoubleSpinBox *>()->setValue(0.1);
    scan->setChecked(true);
    // One command more than there are rows is needed to see the wrap: with 3 rows the log must
    // start with rows 0, 1, 2, 0.
    ASSERT_TRUE(waitFor([&] { return device->tested.size() > rows; }, 5000));
    scan->setChecked(false);
    QVector<Selectors> expected;
    for (int r = 0; r <= rows; ++r)
        expected << row(r % rows);
    // Further commands may have arrived before the scan was switched off, so the comparison covers
    // just the first rows + 1 entries.
    EXPECT_EQ(device->tested.mid(0, rows + 1), expected) << "row 0 at once, then each next row, then row 0";
}

TEST_F(ChannelTestDialogTest, FailuresShowWhyStopTheScanAndClearTheSelection)
{
    dialog->showForSpeaker(link);
    // The time-out case has to stay last, because it leaves the device slow and offline, and the
    // code after the loop undoes that once.
    const struct
    {
        Zan::DeviceError::ErrCode code; // NoErrCode: a time-out
        const char *text;
    } cases[] = {
        {Zan::DeviceError::BadRequest,
         "Channel Test command was rejected by device. It seems that the device firmware has no support for Channel Test."},
        {Zan::DeviceError::Busy, "Channel test command rejected by device (Error Code #3)"},
        {Zan::DeviceError::NoErrCode, "Command to device timed out"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // For a refusal, the number of channel tests counted so far is passed along, which aims it
        // at the next one; in the first pass that number is 0. A time-out uses a slow answer and
        // an offline device instead.
        const bool timeOut = c.code == Zan::DeviceError::NoErrCode;
        if (timeOut)
            device->setAnswerDelay(std::chrono::milliseconds(300));
        else
            device->refusals.append({Zan::BasicHeader::MsgChannelTest, device->counts.value(Zan::BasicHeader::MsgChannelTest), c.code});
        // Checking a button that is already checked does nothing in Qt, so each pass relies on the
        // previous failure having switched the scan off.
        scan->setChecked(true);
        // Offline, the queued command times out at its turn.
        if (timeOut)
            device->setOnline(false);
        // The text is part of the condition because the label may still show the message of the
        // previous case.
        ASSERT_TRUE(waitFor([&] { return error->isVisibleTo(dialog.get()) && error->text() == c.text && !scan->isChecked(); }, 5000))
            << error->text().toStdString();
        EXPECT_FALSE(list->selectionModel()->hasSelection());
        EXPECT_EQ(dialog->isEnabled(), !timeOut) << "an offline device disables the dialog";
    }
    // Both settings must be restored before the dialog can become enabled again and take the
    // selection below.
    device->setAnswerDelay(std::chrono::milliseconds(1));
    device->setOnline(true);
    ASSERT_TRUE(waitFor([&] { return dialog->isEnabled(); }, 10000));
    // The next command that works hides the message.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(waitFor([&] { return !error->isVisibleTo(dialog.get()); }));
}

// Left while offline with the scan on: nothing is sent, and the scan stops at its next step over the
// emptied list instead of taking a row modulo zero.
TEST_F(ChannelTestDialogTest, LeavingOfflineSendsNothingAndTheScanStopsOverAnEmptyList)
{
    dialog->showForSpeaker(link);
    dialog->findChild<QDoubleSpinBox *>()->setValue(0.1);
    scan->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return !device->tested.isEmpty(); }));
    // The running command has to end before the device goes offline, or its time-out would mix
    // with what is tested here.
    ASSERT_TRUE(idle());
    device->setOnline(false);
    ASSERT_TRUE(waitFor([&] { return !dialog->isEnabled(); }, 5000)) << "an offline device disables the dialog";
    // Counted once the dialog is disabled, so that a scan step sent before the device was seen as
    // offline is not taken for an end command.
    const int sent = device->tested.size();
    dialog->close();
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(waitFor([&] { return !scan->isChecked(); }, 2000));
    // Leaves time for a late command to show up; comparing at once would pass even if one were on
    // its way.
    QTest::qWait(250);
    EXPECT_EQ(device->tested.size(), sent) << "no end command to an offline device";
}

TEST_F(ChannelTestDialogTest, WithoutASpeakerTheListIsEmptyAndDisabled)
{
    // A title set beforehand shows that a null speaker leaves the title alone.
    dialog->setWindowTitle(QStringLiteral("Before"));
    dialog->showForSpeaker(nullptr);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_FALSE(dialog->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Before");
    dialog->close();
    EXPECT_TRUE(device->tested.isEmpty());
}

// The channels of one speaker differ towards the end of their texts: each row is whole at the program's
// scale (computed from the screen: 96 DPI here, 192 in the case's scale-2 run).
TEST_F(ChannelTestDialogTest, EveryRowIsWholeAtTheProgramsScale)
{
    {
        // Declared before the dialog, so the look is in force while the dialog is built and is
        // destroyed after it.
        const ProgramLook look;
        BsaChannelTestDialog scaled;
        scaled.showForSpeaker(link);
        // Lets the pending layout events run, as the viewport has its real width only after them.
        QCoreApplication::processEvents();
        auto *rows = scaled.findChild<QListView *>(QStringLiteral("channelList"));
        ASSERT_TRUE(rows);
        ASSERT_GE(rows->model()->rowCount(), 3);
        // Qt's item views keep this metric plus one pixel free on both sides of the text: a metric
        // of 2 gives 2 * (2 + 1) = 6 pixels.
        const int margins = 2 * (rows->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, rows) + 1);
        for (int r = 0; r < rows->model()->rowCount(); ++r) {
            const QString text = rows->model()->index(r, 0).data().toString();
            EXPECT_LE(rows->fontMetrics().horizontalAdvance(text) + margins, rows->viewport()->width())
                << text.toStdString();
        }
        scaled.close();
    }
}
