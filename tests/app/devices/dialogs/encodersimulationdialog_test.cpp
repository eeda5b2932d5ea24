// The encoder position a user sets reaches the virtual beam-steering device.

#include "app/devices/dialogs/encodersimulationdialog.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "support/app/apptest.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

class EncoderSimulationDialogTest : public AppTest
{
protected:
    Qel::BsaMockDevice *device = static_cast<Qel::BsaMockDevice *>(addBsaDevice(QStringLiteral("Beam")));
};

TEST_F(EncoderSimulationDialogTest, OpensOnTheDevicePositionAndWritesTheChoice)
{
    device->setEncoderIdx({2, 9});
    EncoderSimulationDialog dialog(device);
    auto *letter = dialog.findChild<QComboBox *>(QStringLiteral("encoder1"));
    auto *number = dialog.findChild<QComboBox *>(QStringLiteral("encoder2"));
    ASSERT_TRUE(letter && number);
    EXPECT_EQ(letter->count(), 15);
    EXPECT_EQ(number->itemText(14), QStringLiteral("15"));
    EXPECT_EQ(letter->currentText(), QStringLiteral("C"));
    EXPECT_EQ(number->currentText(), QStringLiteral("10"));
    letter->setCurrentIndex(14);
    number->setCurrentIndex(0);
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(device->encoderIdx(), (Qel::BsaMockDevice::EncoderIdx{14, 0}));
}

TEST_F(EncoderSimulationDialogTest, OkWithoutChangeWritesTheSamePairAndCancelNothing)
{
    device->setEncoderIdx({3, 4});
    {
        EncoderSimulationDialog dialog(device);
        dialog.findChild<QComboBox *>(QStringLiteral("encoder1"))->setCurrentIndex(7);
        dialog.reject();
    }
    EXPECT_EQ(device->encoderIdx(), (Qel::BsaMockDevice::EncoderIdx{3, 4}));
    EncoderSimulationDialog dialog(device);
    dialog.accept();
    EXPECT_EQ(device->encoderIdx(), (Qel::BsaMockDevice::EncoderIdx{3, 4}));
}

} // namespace
