#include "app/devices/firmware/batchfwupdatedialog.h"
#include "app/devices/firmware/batchfwuploaddialog.h"

#include "support/app/fakedeviceoverviewmodel.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploader.h"
#include "zangui/delegates/itemroles.h"
#include "zan/protocol/ipdataexchanger.h"

#include "support/app/apptest.h"
#include "support/checksumlists.h"
#include "support/loopback.h"
#include "support/scriptedblockdevice.h"
#include "support/testdevice.h"
#include "support/versionrecord.h"
#include "support/waitfor.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The batch firmware dialogs over a fake device table: which devices are listed and preselected, and the
// report after uploads of which one goes to a scripted device on this process's loopback address.
namespace {

using Zan::FirmwareVersionNumber;
using M = DeviceFirmwareOverviewModel;

const QHostAddress LocalIp(QStringLiteral("127.0.0.1"));
const QByteArray JovImage = QByteArray(")JOV)FWU") + QByteArray(3000, '\x5a');

class BatchFirmwareTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(dir()));
        write(QStringLiteral("ctl-0x1-2-v1.0.3.0.sfwu"), JovImage);
        write(QStringLiteral("bad-0x2-2-v1.0.5.0.sfwu"), QByteArray(200, 'x'));
        repository = std::make_unique<Qel::FirmwareRepositoryUniversal>(dir(), dir());
    }

    QString dir() const { return folder().filePath(QStringLiteral("firmware")); }
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(QDir(dir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    Zan::DirectlyConnectedDevice *device(const char *name, int typeId, const FirmwareVersionNumber &firmware,
                                         int vendor = 1, bool online = true, Zan::DeviceCommunicator *link = nullptr)
    {
        auto d = std::make_unique<Zan::DirectlyConnectedDevice>(
            link, Zan::ConnectionInfo(loopbackAddressOfThisProcess()), BlockTransferDevice::UniqueId, 1);
        Zan::tDeviceData record;
        record.typeId = Zan::DeviceTypeId(typeId);
        record.firmwareVersion = firmware.toUint32();
        record.vendorId = Zan::VendorId(vendor);
        record.firmwareVariant = 1;
        Zan::DeviceData data(record);
        data.setName(QString::fromLatin1(name));
        d->init(data, nullptr, nullptr, 1, {}, nullptr);
        d->setConnectionAlive(online);
        devices.push_back(std::move(d));
        return devices.back().get();
    }

    static QStringList column(const QAbstractItemModel *model, int col, int role = Qt::DisplayRole)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, col).data(role).toString();
        return texts;
    }
    static QStringList selectedNames(QTableView *table)
    {
        QStringList names;
        for (const QModelIndex &row : table->selectionModel()->selectedRows())
            names << row.data().toString();
        names.sort();
        return names;
    }

    std::unique_ptr<Qel::FirmwareRepositoryUniversal> repository;
    std::vector<std::unique_ptr<Zan::DirectlyConnectedDevice>> devices;
    FakeDeviceOverviewModel overview;
};

} // namespace

TEST_F(BatchFirmwareTest, UpdateDialogListsWhatCanBeUpdatedAndPreselectsNewerFirmware)
{
    TestDevice group;
    overview.setRows({
        {device("Newer", 140, {1, 0, 2, 0})},
        {device("Same", 140, {1, 0, 3, 0})},
        {device("Without file", 154, {1, 0, 0, 0})},
        {device("Old Jov", 140, {1, 0, 1, 5})},
        {device("Not offered", 140, {1, 0, 2, 0}), false, true},
        {device("Away", 140, {1, 0, 2, 0}, 1, false)},
        {&group},
    });
    BatchFwUpdateDialog dialog(&overview, repository.get());
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("devicesTable"));
    dialog.filter()->sort(0);
    EXPECT_EQ(column(dialog.filter(), M::NameColumn),
              QStringList({QStringLiteral("Away"), QStringLiteral("Newer"), QStringLiteral("Same")}));
    EXPECT_EQ(selectedNames(table), QStringList({QStringLiteral("Newer")}));
    EXPECT_EQ(column(dialog.filter(), M::StatusColumn),
              QStringList({QStringLiteral("Offline"), QStringLiteral("Ready"), QStringLiteral("Ready")}));
    EXPECT_EQ(column(dialog.filter(), M::LatestFirmwareColumn, Qt::ToolTipRole).mid(1),
              QStringList({QStringLiteral("The device can be upgraded to firmware version 1.0.3.0"),
                           QStringLiteral("The device has already installed the same firmware as delivered with this "
                                          "software. Select to reinstall it.")}));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("nDevicesLabel"))->text(), QStringLiteral("1 device(s) selected"));
    EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("okayButton"))->isEnabled());

    dialog.findChild<QPushButton *>(QStringLiteral("unselectAllButton"))->click();
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("okayButton"))->isEnabled());
    dialog.findChild<QPushButton *>(QStringLiteral("selectAllButton"))->click();
    EXPECT_EQ(selectedNames(table), QStringList({QStringLiteral("Newer")}));
}

TEST_F(BatchFirmwareTest, ModelWordsVersionsNeutrallyOutsideTheUpdateDialog)
{
    overview.setRows({{device("Newer", 140, {1, 0, 2, 0})}, {device("Ahead", 140, {1, 0, 4, 0})},
                      {device("Same", 140, {1, 0, 3, 0})}, {device("Without file", 154, {1, 0, 0, 0})}});
    M model(&overview, repository.get(), false);
    EXPECT_EQ(column(&model, M::LatestFirmwareColumn, Qt::ToolTipRole),
              QStringList({QStringLiteral("Firmware on device is out-of-date"),
                           QStringLiteral("Firmware on device is newer than the one provided with this software"),
                           QStringLiteral("Firmware on device is up-to-date"), QStringLiteral("Firmware unknown")}));
    EXPECT_EQ(model.index(3, M::LatestFirmwareColumn).data().toString(), FirmwareVersionNumber(-1, -1, -1, -1).toDisplayString());
    EXPECT_EQ(model.index(0, M::StatusColumn).data(ZanGui::ProgressRole).toDouble(), -1.0);
    EXPECT_EQ(model.index(0, M::DeviceFirmwareColumn).data(M::SortRole).toUInt(), FirmwareVersionNumber(1, 0, 2, 0).toUint32());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.headerData(M::LatestFirmwareColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("Latest firmware delivered with this software package"));
}

TEST_F(BatchFirmwareTest, UploadDialogListsTheDevicesOfTheFilesFamily)
{
    write(QStringLiteral("custom.sfwu"), QByteArray(")RUX)FWU") + QByteArray(64, 'r'));
    overview.setRows({{device("Ruy amp", 176, {0, 104, 0, 0}, 0x31)}, {device("Jov box", 140, {1, 0, 3, 0})},
                      {device("Hidden", 176, {0, 104, 0, 0}, 0x31), true, false}});
    auto chosen = std::make_unique<Zan::FirmwareUploader>(QStringLiteral("tftp_tmp"), repository.get());
    chosen->setFirmwareFile(QDir(dir()).filePath(QStringLiteral("custom.sfwu")));
    BatchFwUploadDialog dialog(&overview, repository.get(), std::move(chosen));
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("devicesTable"));
    EXPECT_EQ(column(dialog.filter(), M::NameColumn), QStringList({QStringLiteral("Ruy amp")}));
    EXPECT_TRUE(selectedNames(table).isEmpty());
    EXPECT_TRUE(table->isColumnHidden(M::LatestFirmwareColumn));
    EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("instructionLabel"))->text().contains(QStringLiteral("<b>custom.sfwu</b>")));
}

namespace {

class BatchFirmwareLoopbackTest : public BatchFirmwareTest
{
protected:
    void SetUp() override
    {
        BatchFirmwareTest::SetUp();
        scripted.intercept = [](const QByteArray &d) -> std::optional<QList<QByteArray>> {
            using B = Zan::BasicHeader;
            if (!Zan::hasBasicHeader(d))
                return std::nullopt;
            const B h(d);
            if (h.msgType() == B::MsgDeviceData && h.isRequest() && h.msgData() == QByteArray::fromHex("01000000"))
                return QList<QByteArray>{BlockTransferDevice::v2Msg(h, {B::RES}, versionRecord(0x01000200, 0x100, 0x100))};
            if (h.msgType() == B::MsgBootloader)
                return QList<QByteArray>{BlockTransferDevice::v2Msg(h, {B::RES}, {})};
            return std::nullopt;
        };
        findByWatchlistPing(exchanger, scripted);
        if (auto *engine = qobject_cast<Zan::V2DataExchangerProtocol *>(
                exchanger.protocolForIp(loopbackAddressOfThisProcess()).data()))
            engine->setAnswerTimeoutMs(100);
    }

    // Plays the device's restart once the upload of that row asks for it.
    void restartWhenAsked(M *model, int row, Zan::DirectlyConnectedDevice *d)
    {
        ASSERT_TRUE(waitFor([&] {
            return model->index(row, M::StatusColumn).data(Qt::ToolTipRole).toString().contains(
                QStringLiteral("is initiating the update"));
        }, 15000));
        d->setConnectionAlive(false);
        d->setConnectionAlive(true);
    }

    UdpBlockDevice scripted{BlockTransferDevice::Version::V2, LocalIp};
    Zan::IpDataExchanger exchanger{LocalIp, Zan::AbstractHeader::V2};
};

} // namespace

TEST_F(BatchFirmwareLoopbackTest, ReportCountsTheFailedUpload)
{
    Zan::DirectlyConnectedDevice *good = device("Good", 140, {1, 0, 2, 0}, 1, true, &exchanger);
    device("Broken", 140, {1, 0, 2, 0}, 2, true, &exchanger);
    overview.setRows({{good}, {devices.back().get()}});
    BatchFwUpdateDialog dialog(&overview, repository.get());
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("devicesTable"));
    ASSERT_EQ(selectedNames(table), QStringList({QStringLiteral("Broken"), QStringLiteral("Good")}));
    dialog.findChild<QPushButton *>(QStringLiteral("okayButton"))->click();
    EXPECT_TRUE(dialog.model()->anyUploadsInProgress());
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"))->isEnabled());
    EXPECT_EQ(dialog.reportText(), QStringLiteral("Updating firmware on 2 device(s). This may take a few minutes..."));
    EXPECT_FALSE(dialog.model()->flags(dialog.model()->index(0, 0)) & Qt::ItemIsSelectable);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Escape closed the dialog with its uploads running";
    restartWhenAsked(dialog.model(), 0, good);
    ASSERT_TRUE(waitFor([&] { return !dialog.model()->anyUploadsInProgress(); }, 15000));
    EXPECT_EQ(dialog.reportText(), QStringLiteral("<b>Update failed on 1 of 2 devices:</b>"));
    EXPECT_TRUE(dialog.errorIconShown());
    EXPECT_EQ(dialog.model()->updateStatusForRow(0), M::UploadSucceeded);
    EXPECT_EQ(dialog.model()->updateStatusForRow(1), M::UploadFailed);
    EXPECT_TRUE(dialog.model()->index(1, M::StatusColumn).data(Qt::ToolTipRole).toString().contains(
        QStringLiteral("not a firmware image")));
    EXPECT_EQ(scripted.logic.received, JovImage);
}

TEST_F(BatchFirmwareLoopbackTest, SuccessfulUploadNamesTheFile)
{
    write(QStringLiteral("custom.sfwu"), JovImage);
    Zan::DirectlyConnectedDevice *good = device("Good", 140, {1, 0, 2, 0}, 1, true, &exchanger);
    overview.setRows({{good}});
    auto chosen = std::make_unique<Zan::FirmwareUploader>(QStringLiteral("tftp_tmp"), repository.get());
    chosen->setFirmwareFile(QDir(dir()).filePath(QStringLiteral("custom.sfwu")));
    BatchFwUploadDialog dialog(&overview, repository.get(), std::move(chosen));
    dialog.findChild<QPushButton *>(QStringLiteral("selectAllButton"))->click();
    dialog.findChild<QPushButton *>(QStringLiteral("okayButton"))->click();
    restartWhenAsked(dialog.model(), 0, good);
    ASSERT_TRUE(waitFor([&] { return !dialog.model()->anyUploadsInProgress(); }, 15000));
    EXPECT_EQ(dialog.reportText(), QStringLiteral("Successfully uploaded <b>custom.sfwu</b> on 1 device(s):"));
    EXPECT_FALSE(dialog.errorIconShown());
}

// The chosen file beside a checksum list that does not name it (a near miss of the name, or another
// release's list) is damaged here: each device is refused before a byte of it is sent, its row fails and
// says why, naming the list and the file. A list that names it soundly lets the same file through.
TEST_F(BatchFirmwareLoopbackTest, UploadDialogRefusesAFileItsChecksumListDoesNotName)
{
    const QString folderName = folder().filePath(QStringLiteral("custom"));
    ASSERT_TRUE(QDir().mkpath(folderName));
    const QDir custom(folderName);
    const auto put = [&](const QString &name, const QByteArray &content) {
        QFile file(custom.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    const QByteArray damaged = withOneBitTurned(JovImage, 1500);
    const auto upload = [&](Zan::DirectlyConnectedDevice *d) {
        overview.setRows({{d}});
        auto chosen = std::make_unique<Zan::FirmwareUploader>(QStringLiteral("tftp_tmp"), repository.get());
        chosen->setFirmwareFile(custom.filePath(QStringLiteral("fw.sfwu")));
        auto dialog = std::make_unique<BatchFwUploadDialog>(&overview, repository.get(), std::move(chosen));
        dialog->findChild<QPushButton *>(QStringLiteral("selectAllButton"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("okayButton"))->click();
        return dialog;
    };
    for (const ChecksumListCase &c : checksumListsNotNaming("fw.sfwu", JovImage)) {
        SCOPED_TRACE(c.name);
        put(QStringLiteral("fw.sfwu"), damaged);
        put(QStringLiteral("SHA256SUMS"), c.list);
        const auto dialog = upload(device("Amp", 140, {1, 0, 2, 0}, 1, true, &exchanger));
        ASSERT_TRUE(waitFor([&] { return !dialog->model()->anyUploadsInProgress(); }, 3000))
            << "the damaged file went out";
        EXPECT_EQ(dialog->reportText(), QStringLiteral("<b>Update failed on 1 of 1 devices:</b>"));
        EXPECT_TRUE(dialog->errorIconShown());
        const QModelIndex status = dialog->filter()->index(0, M::StatusColumn);
        EXPECT_EQ(status.data().toString(), QStringLiteral("Init Fail"));
        const QString why = status.data(Qt::ToolTipRole).toString();
        EXPECT_TRUE(why.contains(QStringLiteral("SHA256SUMS")) && why.contains(QStringLiteral("fw.sfwu"))) << why.toStdString();
        QTest::qWait(50);
        EXPECT_TRUE(scripted.logic.received.isEmpty()) << "sent " << scripted.logic.received.size() << " bytes";
    }

    put(QStringLiteral("fw.sfwu"), JovImage);
    put(QStringLiteral("SHA256SUMS"), soundChecksumList("fw.sfwu", JovImage));
    Zan::DirectlyConnectedDevice *good = device("Amp", 140, {1, 0, 2, 0}, 1, true, &exchanger);
    const auto dialog = upload(good);
    restartWhenAsked(dialog->model(), 0, good);
    ASSERT_TRUE(waitFor([&] { return !dialog->model()->anyUploadsInProgress(); }, 15000));
    EXPECT_EQ(dialog->reportText(), QStringLiteral("Successfully uploaded <b>fw.sfwu</b> on 1 device(s):"));
    EXPECT_EQ(scripted.logic.received, JovImage);
}
