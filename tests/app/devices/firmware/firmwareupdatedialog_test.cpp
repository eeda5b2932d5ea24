#include "app/devices/firmware/firmwareupdatedialog.h"

#include "zan/devices/directlyconnecteddevice.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

// The update dialog's wording per target version and its pages; the uploader is started only without a
// file, which it refuses at once.
namespace {

using Zan::FirmwareVersionNumber;

class FirmwareUpdateDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Zan::tDeviceData record;
        record.firmwareVersion = FirmwareVersionNumber(1, 0, 3, 0).toUint32();
        Zan::DeviceData data(record);
        data.setName(QStringLiteral("Rack Amp"));
        device.init(data, nullptr, nullptr, 1, {}, nullptr);
        dialogPtr = std::make_unique<FirmwareUpdateDialog>(&uploader, &device);
    }

    // isVisibleTo tells whether a button would show if the dialog were shown, so the helper works
    // before show() as well. Buttons on pages that are not current are left out.
    QStringList visibleButtons() const
    {
        QStringList list;
        for (QPushButton *b : dialogPtr->findChildren<QPushButton *>())
            if (b->isVisibleTo(dialogPtr.get()))
                list << b->text();
        return list;
    }
    QString label() const { return dialogPtr->findChild<QLabel *>()->text(); }

    Zan::DirectlyConnectedDevice device{nullptr, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.1"))), Zan::DeviceUniqueId(7), 1};
    Zan::FirmwareUploader uploader{QStringLiteral("tftp_tmp"), nullptr};
    // Declared last and so destroyed first, while the uploader and the device it points to still
    // exist.
    std::unique_ptr<FirmwareUpdateDialog> dialogPtr;
};

} // namespace

TEST_F(FirmwareUpdateDialogTest, WordsTheUpdateForItsTarget)
{
    struct Case
    {
        FirmwareVersionNumber target;
        const char *sentence;
        const char *start;
    };
    const Case cases[] = {
        {{1, 0, 4, 0}, "<p>You are about to update the firmware on \"Rack Amp\" from version 1.0.3.0 to version 1.0.4.0.</p>",
         "Start Update"},
        {{1, 0, 2, 101}, "<p>You are about to <strong>downgrade</strong> \"Rack Amp\" from firmware version 1.0.3.0 to "
                         "version 1.0.2.101-beta.</p>",
         "Downgrade Firmware"},
        {{1, 0, 3, 0}, "<p>You are about to <strong>reinstall firmware version 1.0.3.0</strong> on Rack Amp.</p>",
         "Reinstall Firmware"},
    };
    FirmwareUpdateDialog &dialog = *dialogPtr;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Firmware Upload on Rack Amp"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    for (const Case &c : cases) {
        dialog.setTargetFirmwareVersion(c.target);
        EXPECT_TRUE(label().startsWith(QString::fromLatin1(c.sentence))) << label().toStdString();
        EXPECT_TRUE(label().endsWith(QStringLiteral("network.</li>\n\t</ul>\n")));
        EXPECT_EQ(visibleButtons(), QStringList({QString::fromLatin1(c.start), QStringLiteral("Cancel")}));
    }
}

TEST_F(FirmwareUpdateDialogTest, PagesFollowTheUpload)
{
    FirmwareUpdateDialog &dialog = *dialogPtr;
    dialog.show();
    // No target version has been set, so the button has the neutral text.
    EXPECT_EQ(visibleButtons(), QStringList({QStringLiteral("Start"), QStringLiteral("Cancel")}));
    dialog.startFirmwareUpdate();
    // The uploader has no file: it ends at once, and the dialog shows its log and Close.
    EXPECT_FALSE(dialog.isRunning());
    EXPECT_EQ(dialog.outcome(), FirmwareUpdateDialog::Outcome::Failed);
    EXPECT_EQ(visibleButtons(), QStringList({QStringLiteral("Close")}));

    dialog.updateProgressBar(0.426);
    // 0.426 is 42.6 percent and is rounded to 43; cutting off the fraction would give 42.
    EXPECT_EQ(dialog.findChild<QProgressBar *>()->value(), 43);
    emit uploader.logOutputAvailable(QStringLiteral("Uploading ..."));
    EXPECT_EQ(label(), QStringLiteral("Uploading ..."));
}
