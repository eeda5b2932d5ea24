// The input selection dialog of a beam-steering device: options offered, the device's setting read,
// and the setting the device receives.

#include "app/devices/dialogs/inputselectplusdialog.h"
#include "qel/preset/deviceinputs.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/app/apptest.h"
#include "support/waitfor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QStackedWidget>

using namespace std::chrono_literals;
using D = InputSelectPlusDialog;

namespace {

class InputSelectPlusDialogTest : public AppTest
{
protected:
    // A beam-steering device with every input, or with the shared analog/AES switch.
    Qel::BsaMockDevice *device(quint32 features = 0x0F)
    {
        Qel::MockDeviceFactory factory(repository());
        factory.setDeviceTypeId(Zan::DeviceTypeId(273));
        factory.setName(QStringLiteral("Beam One"));
        factory.setHardwareFeatures(features);
        auto made = std::unique_ptr<Qel::BsaMockDevice>(static_cast<Qel::BsaMockDevice *>(factory.buildBsaDevice().release()));
        made->setAnswerDelay(1ms);
        return addDevice(std::move(made));
    }
    Qel::AbstractSyncManager *syncer(Zan::Device *device)
    {
        EXPECT_TRUE(waitFor([&] { return deviceManager().syncerForDevice(device) != nullptr; }));
        return deviceManager().syncerForDevice(device);
    }
    static Zan::InputSelectPlus list(const QVector<Zan::Inputtype> &types, const Zan::PresetDescription *description)
    {
        Zan::InputSelectPlus isp;
        for (Zan::Inputtype type : types)
            isp.addPrioLevel(type, 0.0, -80.0, description, Zan::InputSelectPlus::SwitchOff);
        return isp;
    }
    static void store(Qel::BsaMockDevice *device, const Zan::InputSelectPlus &isp)
    {
        device->setDeviceData(QByteArray("\x01\x00", 2) + isp.buildDeviceDataExt());
    }
    static QStringList offered(D &dialog)
    {
        QStringList texts;
        auto *box = dialog.findChild<QComboBox *>(QStringLiteral("inputSelect"));
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

TEST_F(InputSelectPlusDialogTest, DeviceListsMatchTheirOptions)
{
    Qel::BsaMockDevice *bsa = device();
    const Zan::PresetDescription *description = syncer(bsa)->userPresetDescription();
    const struct {
        QVector<Zan::Inputtype> levels;
        D::InputSelect option;
        D::ChannelNo channel;
    } cases[] = {
        {{Zan::InputUltimo2, Zan::InputAes2}, D::DanteAes, D::Channel2},
        {{Zan::InputUltimoSum12, Zan::InputAesSum, Zan::InputAnalogSum}, D::DanteAesAnalog, D::Channel12},
        {{Zan::InputAes1, Zan::InputAnalog1, Zan::InputUltimo1}, D::Unknown, D::NoChannel},
        {{Zan::InputAnalog2}, D::Analog2, D::Channel2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(D::inputSelectForIsp(list(c.levels, description)), c.option) << int(c.option);
        if (c.option != D::Unknown && D::isFallbackOption(c.option)) {
            EXPECT_EQ(D::itypesForIs(c.option, c.channel), c.levels);
        }
    }
    EXPECT_TRUE(D::itypesForIs(D::Unknown, D::Channel1).isEmpty());
    EXPECT_TRUE(D::itypesForIs(D::DanteAes, D::NoChannel).isEmpty());
}

TEST_F(InputSelectPlusDialogTest, SensitivityToGain)
{
    Qel::BsaMockDevice *bsa = device();
    D dialog(syncer(bsa));
    auto *option = dialog.findChild<QComboBox *>(QStringLiteral("inputSelect"));
    auto *sens = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("sensBox"));
    const struct {
        D::InputSelect option;
        double value;
        double gain;
    } cases[] = {{D::Analog1, 10.0, -1.85}, {D::Aes1, -6.0, 6.0}, {D::Dante1, 12.5, -12.5}};
    for (const auto &c : cases) {
        option->setCurrentIndex(option->findData(int(c.option)));
        sens->setValue(c.value);
        EXPECT_NEAR(dialog.gainForBox(sens), c.gain, 1e-9) << int(c.option);
    }
}

TEST_F(InputSelectPlusDialogTest, SharedSwitchHidesAnalogAfterAes)
{
    Qel::BsaMockDevice *plain = device();
    Qel::BsaMockDevice *shared = device(0x1F);
    ASSERT_TRUE(Qel::usesAnalogAesSwitch(shared->deviceData()));
    D all(syncer(plain));
    D some(syncer(shared));
    for (const char *text : {"AES > Analog", "Dante > AES > Analog", "AES > Dante > Analog"}) {
        EXPECT_TRUE(offered(all).contains(QLatin1String(text))) << text;
        EXPECT_FALSE(offered(some).contains(QLatin1String(text))) << text;
    }
}

TEST_F(InputSelectPlusDialogTest, UnknownSettingShowsItsPageAndRefusesOk)
{
    Qel::BsaMockDevice *bsa = device();
    Qel::AbstractSyncManager *sync = syncer(bsa);
    store(bsa, list({Zan::InputAes1, Zan::InputAnalog1, Zan::InputUltimo1}, sync->userPresetDescription()));
    D dialog(sync);
    EXPECT_EQ(dialog.findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("unknownPage"));
    EXPECT_FALSE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(InputSelectPlusDialogTest, ChosenFallbackReachesTheDeviceAndResetRestores)
{
    Qel::BsaMockDevice *bsa = device();
    Qel::AbstractSyncManager *sync = syncer(bsa);
    store(bsa, list({Zan::InputUltimo2, Zan::InputAes2}, sync->userPresetDescription()));
    D dialog(sync);
    auto *option = dialog.findChild<QComboBox *>(QStringLiteral("inputSelect"));
    auto *channel = dialog.findChild<QComboBox *>(QStringLiteral("channelBox"));
    EXPECT_EQ(option->currentText(), QStringLiteral("Dante > AES"));
    EXPECT_EQ(channel->currentText(), QStringLiteral("2"));
    option->setCurrentIndex(option->findData(int(D::AesDanteAnalog)));
    EXPECT_EQ(channel->currentIndex(), 0) << "a hand-chosen option starts from its defaults";
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Reset)->click();
    EXPECT_EQ(option->currentText(), QStringLiteral("Dante > AES"));
    EXPECT_EQ(channel->currentText(), QStringLiteral("2"));

    option->setCurrentIndex(option->findData(int(D::DanteAesAnalog)));
    channel->setCurrentIndex(2);
    dialog.show();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); }, 10000));
    // Read back from the record the device stored.
    EXPECT_EQ(Zan::InputSelectPlus::fromDeviceDataExtension(bsa->deviceDataExtension()).inputtypes(),
              (QVector<Zan::Inputtype>{Zan::InputUltimoSum12, Zan::InputAesSum, Zan::InputAnalogSum}));
    EXPECT_TRUE(prompter.shown.isEmpty());
}

} // namespace
