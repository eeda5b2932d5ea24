/*
 * Runs the dialog that uploads a preset library to several devices against mock beam devices. Each
 * test prepares devices, and mostly a library in the fixture's scenario, then builds the dialog on
 * a device list model and that scenario and works it through its widgets, found by object name. In
 * the upload tests a table selection enables the upload, a click starts it, and introStack turning
 * to page 1 marks the report as ready. What the devices recorded is then compared with what the
 * dialog shows.
 */
#include "app/system/presetlib/readonlylibuploaddialog.h"

#include "app/system/presetlib/readonlylibfiltereduploadmodel.h"
#include "presetlibfixture.h"
#include "qel/store/scenario.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

class ReadOnlyLibUploadDialogTest : public PresetLibTest
{
protected:
    template <class W>
    static W *child(const QWidget &dialog, const char *name)
    {
        // A wrong name is reported here with the name itself. EXPECT is used because gtest's
        // ASSERT macros return void and cannot stand in a function that returns a value.
        W *found = dialog.findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
};

} // namespace

TEST_F(ReadOnlyLibUploadDialogTest, UploadToThreeDevicesOneRefusingReportsTheFailure)
{
    BeamDevice *one = device(QStringLiteral("One"));
    BeamDevice *two = device(QStringLiteral("Two"));
    BeamDevice *three = device(QStringLiteral("Three"));
    // Queued before the upload starts, and on the middle device, so the run has to carry on past a
    // failure to reach the third one.
    two->refusals.append({BasicHeader::MsgPreset, 1, Zan::DeviceError::Busy, true});
    library(10);
    DeviceListModel devices({one, two, three});
    ReadOnlyLibUploadDialog dialog(presets, &devices, scenario.manager().scenario());
    auto *table = child<QTableView>(dialog, "deviceTable");
    auto *upload = child<QPushButton>(dialog, "uploadButton");
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_FALSE(upload->isEnabled());
    table->selectAll();
    EXPECT_TRUE(upload->isEnabled());
    upload->click();
    // Read right after the click with no wait in between, so the job is still running and its
    // buttons are locked.
    EXPECT_FALSE(child<QStackedWidget>(dialog, "buttonStack")->isEnabled());
    // Closing mid-job is refused.
    dialog.show();
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    auto *report = child<QLabel>(dialog, "reportLabel");
    // The report and the buttons are settled once page 1 is up; reading them earlier would catch
    // the running job.
    ASSERT_TRUE(waitFor([&] { return child<QStackedWidget>(dialog, "introStack")->currentIndex() == 1; }, 20000));
    EXPECT_EQ(report->text(), QStringLiteral("<b>Upload failed on 1 of 3 devices</b>"));
    EXPECT_TRUE(child<QLabel>(dialog, "errorIcon")->isVisibleTo(&dialog));
    EXPECT_TRUE(child<QStackedWidget>(dialog, "buttonStack")->isEnabled());
    EXPECT_EQ(child<QStackedWidget>(dialog, "buttonStack")->currentIndex(), 1);
    // Leaves time for a late mapping to arrive, so that the zero for the refusing device means it
    // got none.
    QTest::qWait(200);
    EXPECT_EQ(mappingsSent(two), 0);
    EXPECT_EQ(mappingsSent(one), 1);
    EXPECT_EQ(mappingsSent(three), 1);
    // Rows follow the order of the list given to the model, so row 1 is "Two"; column 3 holds the
    // outcome.
    EXPECT_EQ(table->model()->index(1, 3).data().toString(), QStringLiteral("Failed"));
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), QStringLiteral("Success"));
}

TEST_F(ReadOnlyLibUploadDialogTest, AllSucceedingReportsTheirNumber)
{
    BeamDevice *one = device(QStringLiteral("One"));
    BeamDevice *two = device(QStringLiteral("Two"));
    library(2);
    DeviceListModel devices({one, two});
    ReadOnlyLibUploadDialog dialog(presets, &devices, scenario.manager().scenario());
    child<QTableView>(dialog, "deviceTable")->selectAll();
    child<QPushButton>(dialog, "uploadButton")->click();
    ASSERT_TRUE(waitFor([&] { return child<QStackedWidget>(dialog, "introStack")->currentIndex() == 1; }, 20000));
    EXPECT_EQ(child<QLabel>(dialog, "reportLabel")->text(), QStringLiteral("Successfully uploaded Preset Lib on 2 device(s)"));
    // isVisibleTo asks whether the icon would show if the dialog did, so the check holds although
    // this dialog is not shown.
    EXPECT_FALSE(child<QLabel>(dialog, "errorIcon")->isVisibleTo(&dialog));
}

// Without presets of the naming scheme the table lists only devices with an upload state: none at first.
TEST_F(ReadOnlyLibUploadDialogTest, LibraryWithoutEncoderPresetsListsNoDevice)
{
    BeamDevice *one = device(QStringLiteral("One"));
    DeviceListModel devices({one});
    ReadOnlyLibUploadDialog dialog(presets, &devices, scenario.manager().scenario());
    EXPECT_EQ(child<QTableView>(dialog, "deviceTable")->model()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(dialog, "uploadButton")->isEnabled());
}

TEST_F(ReadOnlyLibUploadDialogTest, SelectAllUpdatesPicksInvalidAndOlderLibraries)
{
    struct Case
    {
        const char *name;
        int installed; // -1: the device reports none
        int reference;
        bool selected;
    };
    // A device is picked when its version is below the reference, as 3 is below 5, or when it is
    // 255, even against reference 0. Equal and higher versions stay unpicked, 0 against 0
    // included.
    const Case cases[] = {
        {"255 with reference 0", 255, 0, true}, {"lower", 3, 5, true}, {"equal", 5, 5, false},
        {"higher", 6, 5, false}, {"0 with reference 0", 0, 0, false},
    };
    // One preset is enough to get the device listed, which the row count check below depends on.
    library(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BeamDevice *d = device(QString::fromLatin1(c.name));
        // A model of its own for each case keeps the devices of earlier cases out of the table.
        DeviceListModel devices({d});
        // The reference version is carried in the scenario's description text, so it is set before
        // the dialog is built on that scenario.
        ASSERT_TRUE(scenario.manager().scenario()->set(Qel::ScenarioField::Description,
                                                       QStringLiteral("version: %1").arg(c.reference)));
        ReadOnlyLibUploadDialog dialog(presets, &devices, scenario.manager().scenario());
        // The installed version as the model reads it.
        auto *filtered = dialog.filteredModel();
        ASSERT_EQ(filtered->rowCount(), 1);
        if (c.installed >= 0) {
            // Set after the dialog exists, so the model has to take up a version that changes
            // under it.
            ASSERT_TRUE(setInstalledVersion(d, quint8(c.installed)));
        }
        dialog.selectAllUpdates();
        EXPECT_EQ(child<QTableView>(dialog, "deviceTable")->selectionModel()->hasSelection(), c.selected);
    }
}
