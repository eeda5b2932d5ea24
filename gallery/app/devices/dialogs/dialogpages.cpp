// The device dialogs, each normal and in its refusing state: device information (invalid name, gateway
// outside the subnet), model information (offline), PIN (mismatch), vendor data and vendor id (offline),
// encoder simulation, input selection (simple, fallback and unknown pages) and the user presets.

#include "app/devices/dialogs/deviceinfodialog.h"
#include "app/devices/dialogs/encodersimulationdialog.h"
#include "app/devices/dialogs/inputselectplusdialog.h"
#include "app/devices/dialogs/modelinfodialog.h"
#include "app/devices/dialogs/modelinfotablemodel.h"
#include "app/devices/dialogs/setpassworddialog.h"
#include "app/devices/dialogs/userpresetmanagerwindow.h"
#include "app/devices/dialogs/vendordatadialog.h"
#include "app/devices/dialogs/vendoriddialog.h"
#include "gallery/app/gallery.h"
#include "qel/devices/extensionrecords.h"
#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/userpresetlistmodel.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/testdevice.h"
#include "zan/binary/inputselectplus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// Runs a nested event loop for the given time, so that timers, queued signals and the mock
// devices' delayed answers are delivered while the caller waits. A plain sleep would block this
// thread and deliver none of them. It returns after a fixed time, not on a condition.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Searches the whole tree below the parent, not just its direct children. The result is null when
// no child has both this object name and this type, so a caller has to allow for that.
template <class W>
W *child(QWidget &parent, const char *name)
{
    return parent.findChild<W *>(QLatin1String(name));
}

// Fills the field through setText(), which emits textChanged but not textEdited, so only handlers
// of the former react. A name that is not found is skipped silently, and the next picture then
// shows the dialog unchanged.
void type(QWidget &dialog, const char *field, const QString &text)
{
    if (auto *edit = child<QLineEdit>(dialog, field))
        edit->setText(text);
}

} // namespace

CORVANA_GALLERY_PAGES("dialogs")
{
    // Declared first and so destroyed last, after the manager and the factory that are given its
    // address.
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    Qel::UserPresetListModel::installAsDeviceManagerModel();
    Qel::DeviceManager manager(&repository, QHostAddress(QHostAddress::LocalHost));
    Qel::MockDeviceFactory factory(&repository);
    // The factory is configured anew before each build. The second device gets no
    // setHardwareFeatures() call of its own, so 0x02 is still the last value set when it is built;
    // the third sets 0x0F.
    factory.setName(QStringLiteral("Stage Left"));
    factory.setDeviceTypeId(Zan::DeviceTypeId(154));
    factory.setHardwareFeatures(0x02);
    std::unique_ptr<Qel::JovMockDevice> jov = factory.buildJovDevice(Zan::DeviceTypeId(154));
    factory.setName(QStringLiteral("Monitor Rack"));
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    std::unique_ptr<Zan::MockDevice> amp = factory.buildDevice(true);
    factory.setName(QStringLiteral("Beam Array"));
    factory.setDeviceTypeId(Zan::DeviceTypeId(273));
    factory.setHardwareFeatures(0x0F);
    std::unique_ptr<Zan::MockDevice> beam = factory.buildBsaDevice();
    // The cast gives the braced list a single element type, without which the loop would not
    // compile. The manager receives raw pointers, while the unique_ptrs in this function keep
    // ownership.
    for (Zan::MockDevice *device : {static_cast<Zan::MockDevice *>(jov.get()), amp.get(), beam.get()}) {
        device->setAnswerDelay(1ms);
        manager.injectDevice(device);
    }
    // Gives the manager half a second of event processing with the devices before the first dialog
    // opens.
    settle(500);

    // A device on the network: its IP settings are shown.
    Zan::tDeviceData record = jov->deviceData().data();
    record.ip = QHostAddress(QStringLiteral("192.168.1.20")).toIPv4Address();
    record.gateway = QHostAddress(QStringLiteral("192.168.1.1")).toIPv4Address();
    record.subnetPrefixLength = 24;
    TestDevice networked(nullptr, Zan::ConnectionInfo(QHostAddress(QStringLiteral("192.168.1.20"))));
    // Two records describe two components, and the extension carries one ident block for each, in
    // the same order.
    networked.data = Zan::DeviceData(QList<Zan::tDeviceData>{record, record});
    networked.extension = Zan::DeviceDataExtension(QVector<QByteArray>{
        Qel::buildModelIdentBlock(QStringLiteral("Line 12"), 171, quint16(4711), QString()),
        Qel::buildModelIdentBlock(QStringLiteral("Sub 18"), 172, quint16(4712), QString())});

    const QSize infoSize(620, 560);
    {
        DeviceInfoDialog dialog(&networked, &repository);
        gallery.save(&dialog, QStringLiteral("device-info"), infoSize);
        // The euro sign, U+20AC, is the only change against the mock device's name "Stage Left",
        // and it lies outside Latin-1.
        type(dialog, "deviceNameLineEdit", QStringLiteral("Stage Left \u20ac"));
        gallery.save(&dialog, QStringLiteral("device-info-invalid-name"), infoSize);
    }
    {
        DeviceInfoDialog dialog(&networked, &repository);
        type(dialog, "gatewayEdit", QStringLiteral("10.0.0.1"));
        // This page needs the click on OK, whereas the invalid name is pictured straight after
        // typing.
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        gallery.save(&dialog, QStringLiteral("device-info-gateway-outside"), infoSize);
    }
    {
        DeviceInfoDialog dialog(jov.get(), &repository);
        gallery.save(&dialog, QStringLiteral("device-info-virtual"), QSize(620, 420));
    }
    {
        ModelInfoDialog dialog(&networked);
        // Rows and columns count from zero, so this edits the second cell of the second row.
        dialog.model()->setData(dialog.model()->index(1, 1), QStringLiteral("Sub 18 B"));
        gallery.save(&dialog, QStringLiteral("model-info-edited"), QSize(400, 300));
        // The status is a plain member, so assigning it notifies nobody; the signal has to be
        // emitted by hand for the open dialog to learn of the change.
        networked.status = QBitArray(1, false);
        emit networked.onlineStateChanged(&networked);
        gallery.save(&dialog, QStringLiteral("model-info-offline"), QSize(400, 300));
        networked.status = QBitArray(1, true);
    }
    {
        Kos::SetPasswordDialog dialog(amp.get());
        gallery.save(&dialog, QStringLiteral("pin"), QSize(416, 239));
        // Both entries have the same length and the same digits, and differ only in the order of
        // the last two, so it takes a comparison of the two to refuse them.
        type(dialog, "pwEdit1", QStringLiteral("1234"));
        type(dialog, "pwEdit2", QStringLiteral("1243"));
        gallery.save(&dialog, QStringLiteral("pin-mismatch"), QSize(416, 239));
    }
    {
        VendorDataDialog dialog(jov.get(), &repository);
        gallery.save(&dialog, QStringLiteral("vendor-data"), QSize(360, 420));
    }
    {
        VendorIdDialog dialog(jov.get());
        gallery.save(&dialog, QStringLiteral("vendor-id"), QSize(332, 150));
        // Switched while the dialog is open, so the second picture shows it reacting to the loss
        // of the device, not being opened without one.
        jov->setOnline(false);
        gallery.save(&dialog, QStringLiteral("vendor-id-offline"), QSize(332, 150));
        jov->setOnline(true);
    }
    {
        // A static_cast checks nothing at run time: it relies on buildBsaDevice() having made a
        // BsaMockDevice.
        EncoderSimulationDialog dialog(static_cast<Qel::BsaMockDevice *>(beam.get()));
        gallery.save(&dialog, QStringLiteral("encoder-simulation"), QSize(258, 94));
    }
    if (Qel::AbstractSyncManager *syncer = manager.syncerForDevice(beam.get())) {
        InputSelectPlusDialog dialog(syncer);
        auto *option = child<QComboBox>(dialog, "inputSelect");
        // Looks the entry up by its stored value, so the order of the list does not matter. An
        // absent value would give -1, which clears the selection.
        option->setCurrentIndex(option->findData(int(InputSelectPlusDialog::Analog1)));
        gallery.save(&dialog, QStringLiteral("input-select-simple"), QSize(420, 160));
        option->setCurrentIndex(option->findData(int(InputSelectPlusDialog::DanteAesAnalog)));
        gallery.save(&dialog, QStringLiteral("input-select-fallback"), QSize(420, 240));
        Zan::InputSelectPlus unknown;
        for (Zan::Inputtype input : {Zan::InputAes1, Zan::InputAnalog1, Zan::InputUltimo1})
            unknown.addPrioLevel(input, 0, -80, syncer->userPresetDescription(), Zan::InputSelectPlus::SwitchOff);
        // The explicit length of 2 keeps the zero byte; built from the bare literal, the array
        // would end before it and hold one byte. The data is set before the second dialog is
        // constructed.
        static_cast<Qel::VirtualDevice *>(beam.get())->setDeviceData(QByteArray("\x01\x00", 2) + unknown.buildDeviceDataExt());
        InputSelectPlusDialog unknownDialog(syncer);
        gallery.save(&unknownDialog, QStringLiteral("input-select-unknown"), QSize(420, 160));
    }
    if (Qel::AbstractSyncManager *syncer = manager.syncerForDevice(amp.get())) {
        if (Qel::UserPresetListModel *model = manager.userPresetListModelForDevice(amp.get())) {
            UserPresetManagerWindow window(syncer, model);
            // Lets events run after the window is built, so that its list can fill before the
            // picture.
            settle(300);
            gallery.save(&window, QStringLiteral("user-presets"), QSize(465, 328));
            // Emits the model's failure signal directly, so the message appears without any real
            // transfer having to fail.
            emit model->failedSending(QStringLiteral("Storing the preset on \"Monitor Rack\" failed: the device is busy."));
            gallery.save(&window, QStringLiteral("user-presets-failed"), QSize(465, 328));
        }
    }
}
