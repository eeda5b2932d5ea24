// The model information dialog: the records per component, as the device receives them.

#include "app/devices/dialogs/modelinfodialog.h"
#include "app/devices/dialogs/modelinfotablemodel.h"
#include "qel/devices/extensionrecords.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "support/app/apptest.h"
#include "support/deviceids.h"
#include "support/refusingdevice.h"
#include "support/testdevice.h"
#include "support/waitfor.h"

#include <QDialogButtonBox>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

class ModelInfoDialogTest : public AppTest
{
protected:
    static QPushButton *ok(QDialog &dialog) { return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok); }
};

TEST_F(ModelInfoDialogTest, EditedIdAndNameReachTheDevice)
{
    Qel::JovMockDevice *device = addJovDevice(154, QStringLiteral("Stage Left"));
    ModelInfoDialog dialog(device);
    ModelInfoTableModel *model = dialog.model();
    ASSERT_GE(model->rowCount(), 1);
    EXPECT_FALSE(ok(dialog)->isEnabled());
    ASSERT_TRUE(model->setData(model->index(0, 0), 171));
    ASSERT_TRUE(model->setData(model->index(0, 1), QString(30, QLatin1Char('n'))));
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("0x00ab"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QString(24, QLatin1Char('n')));
    EXPECT_TRUE(ok(dialog)->isEnabled());
    dialog.show();
    ok(dialog)->click();
    ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 10000));
    // Read back from what the device stored.
    const QByteArray stored =
        Qel::readExtensionRecord(device->deviceDataExtension(), 0, Zan::DeviceDataExtension::TagModelIdentity, 50);
    EXPECT_EQ(stored.mid(26, 2).toHex().toStdString(), "ab00");
    EXPECT_EQ(stored.mid(2, 24), QByteArray(24, 'n'));
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// A component without a record must not be sent a record whose tag and length are zero.
TEST_F(ModelInfoDialogTest, ComponentWithoutRecordGetsAWholeRecord)
{
    TestDevice device;
    Zan::tDeviceData record;
    record.typeId = 154_dti;
    device.data = Zan::DeviceData(QList<Zan::tDeviceData>{record, record});
    device.extension = Zan::DeviceDataExtension(QVector<QByteArray>(2));
    ModelInfoDialog dialog(&device);
    ModelInfoTableModel *model = dialog.model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("0x0000"));
    EXPECT_EQ(model->data(model->index(1, 2)).toString(), QStringLiteral("-"));
    EXPECT_EQ(model->flags(model->index(1, 2)), Qt::NoItemFlags);
    model->setData(model->index(0, 0), 7);
    model->setData(model->index(1, 1), QStringLiteral("Sub"));
    dialog.accept();
    ASSERT_EQ(device.submissions.size(), 2u);
    for (const auto &sent : device.submissions) {
        EXPECT_TRUE(sent.extensionOnly);
        ASSERT_EQ(sent.extension.size(), 50);
        EXPECT_EQ(sent.extension.left(2).toHex().toStdString(), "0432") << int(sent.component);
    }
    EXPECT_NE(device.submissions[0].component, device.submissions[1].component) << "each to its own component";
}

TEST_F(ModelInfoDialogTest, EditedVendorSerialIsShownOnItsRow)
{
    TestDevice device;
    Zan::tDeviceData record;
    record.typeId = 154_dti;
    device.data = Zan::DeviceData(QList<Zan::tDeviceData>{record, record});
    device.extension = Zan::DeviceDataExtension(QVector<QByteArray>{
        Qel::buildModelIdentBlock(QStringLiteral("A"), 1, quint16(100), QString()),
        Qel::buildModelIdentBlock(QStringLiteral("B"), 2, quint16(200), QString())});
    ModelInfoTableModel model(&device);
    ASSERT_EQ(model.flags(model.index(1, 2)), Qt::ItemIsEditable | Qt::ItemIsEnabled);
    ASSERT_TRUE(model.setData(model.index(1, 2), 4711));
    EXPECT_EQ(model.data(model.index(1, 2)).toInt(), 4711) << "the edit is not lost behind component 0's serial";
    EXPECT_EQ(model.blockForRow(1).mid(30, 2).toHex().toStdString(), "6712");
}

TEST_F(ModelInfoDialogTest, RefusalEndsInOneBoxAndOfflineDisablesOk)
{
    auto made = refusingJovDevice();
    made->refusals.append({Zan::BasicHeader::MsgDeviceData, 0, Zan::DeviceError::Busy, true});
    RefusingJovDevice *device = addDevice(std::move(made));
    device->setAnswerDelay(1ms);
    ModelInfoDialog dialog(device);
    dialog.model()->setData(dialog.model()->index(0, 0), 9);
    device->setOnline(false);
    EXPECT_FALSE(ok(dialog)->isEnabled());
    device->setOnline(true);
    EXPECT_TRUE(ok(dialog)->isEnabled());
    prompter.answer(QStringLiteral("OK"));
    dialog.show();
    ok(dialog)->click();
    ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 10000));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().title.toStdString(), "Error Setting Model Info");
}

} // namespace
