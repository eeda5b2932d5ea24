// Device preset libraries: the read-only library upload to three beam-steering devices, during the upload
// (progress bars) and after it with one device gone offline mid-upload (the failure report).

#include "app/system/presetlib/presetlibraryeditor.h"
#include "app/system/presetlib/readonlylibexaminedialog.h"
#include "app/system/presetlib/readonlylibuploaddialog.h"
#include "gallery/app/gallery.h"

#include "qel/devices/extensionrecords.h"
#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenario.h"
#include "qel/sync/abstractconnecteddevicesmodel.h"
#include "qel/virtualdevices/answerhold.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "zan/device/devicedataextension.h"
#include "zan/devices/mockcommunicator.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTableView>

#include <memory>
#include <vector>

namespace {

// Shared by beamDevice and beamSpec: the mock devices and the presets' spec must name the same
// vendor and model to belong together, so change them here and not in one of the two.
constexpr int BeamVendor = 7;
constexpr quint16 BeamModel = 2;

// A fixed two-column list of devices. It holds plain pointers and owns nothing, so the devices
// must outlive it; it sends no change signals, since the list never changes after construction.
class DeviceList : public Qel::AbstractConnectedDevicesModel
{
public:
    explicit DeviceList(QVector<Zan::Device *> devices) : m_devices(std::move(devices)) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_devices.size(); }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 2; }
    // Qt::UserRole gives the device itself in both columns. For display, column 0 is the device's
    // name and column 1 the same fixed text for all rows; other roles get an invalid QVariant. The
    // index must be valid, as at() does not accept a row out of range.
    QVariant data(const QModelIndex &index, int role) const override
    {
        Zan::Device *device = m_devices.at(index.row());
        if (role == Qt::UserRole)
            return QVariant::fromValue(device);
        if (role != Qt::DisplayRole)
            return QVariant();
        return index.column() == 0 ? device->deviceData().name() : QStringLiteral("Beam 12");
    }
    // An unknown device gives -1 here, and a row out of range gives a null pointer from
    // deviceForRow below.
    int rowForDevice(Zan::Device *device) const override { return m_devices.indexOf(device); }
    Zan::Device *deviceForRow(int row) const override { return m_devices.value(row); }

private:
    QVector<Zan::Device *> m_devices;
};

// Builds a virtual device in steps: the identity record, the name on top of it, an empty live
// preset, then the model block. Type, vendor and model agree with beamSpec. The uid has to differ
// between the devices of one list.
std::unique_ptr<Qel::BsaMockDevice> beamDevice(const Qel::DCRUniversal *repository, const QString &name,
                                                quint32 uid)
{
    Zan::tDeviceData record;
    record.typeId = Qel::Dti::Tqro273;
    record.metaFlags = 1;
    record.vendorId = Zan::VendorId(BeamVendor);
    record.nComponentsClaimed = 1;
    Zan::DeviceData data(record);
    data.setName(name);
    auto device = std::make_unique<Qel::BsaMockDevice>(data, repository, Zan::DeviceUniqueId(uid));
    // The unique_ptr keeps ownership: setLivePreset gets a plain pointer, and this preset is
    // deleted when the function returns.
    const std::unique_ptr<Zan::DPreset> live(repository->createEmptyPreset(252));
    device->setLivePreset(live.get());
    device->setDeviceDataExtension(Zan::DeviceDataExtension(
        {Qel::buildModelIdentBlock(QStringLiteral("Bsa"), BeamModel, std::nullopt, QString())}));
    // Answers are slowed so that an upload takes visible time and passes through its stages while
    // events are pumped.
    device->setAnswerDelay(std::chrono::milliseconds(40));
    return device;
}

Qel::DeviceSpec beamSpec()
{
    Qel::DeviceSpec spec;
    spec.category = Qel::Kep::DeviceCategory::Amplifier;
    spec.vendorId = Zan::VendorId(BeamVendor);
    spec.deviceTypeId = Qel::Dti::Tqro273;
    spec.modelId = BeamModel;
    return spec;
}

// Pumps events until the condition holds or the time is up. The condition is tested first, so one
// that is already true returns without handling any event. A timeout is not reported: the caller
// goes on and pictures whatever state it finds.
void waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// One dialog is taken through choosing, uploading and the final report. Holds on the mock devices
// stop the upload at known points, so the middle picture does not depend on timing.
void uploadPages(Gallery &gallery)
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, nullptr);
    auto *presets = manager->part<Qel::PresetsSystemModel>();
    manager->scenario()->set(Qel::ScenarioField::Description, QStringLiteral("Main hall, version: 3"));
    const Qel::DeviceSpec spec = beamSpec();
    const char *names[] = {"A01 Speech", "A02 Music", "B01 Wide", "B02 Narrow", "C01 Long throw"};
    for (const char *name : names) {
        const std::unique_ptr<Zan::DPreset> preset(repository.createEmptyPreset(252));
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QString::fromLatin1(name), false);
        presets->addPresetWithSpecInternal(preset.get(), spec);
    }
    // Declared before the list and the dialog, which therefore go away first: the dialog has the
    // list's address and the list has plain pointers to these devices.
    std::vector<std::unique_ptr<Qel::BsaMockDevice>> devices;
    devices.push_back(beamDevice(&repository, QStringLiteral("Stage left"), 0xFFFD0001));
    devices.push_back(beamDevice(&repository, QStringLiteral("Stage right"), 0xFFFD0002));
    devices.push_back(beamDevice(&repository, QStringLiteral("Balcony"), 0xFFFD0003));
    DeviceList list({devices[0].get(), devices[1].get(), devices[2].get()});
    ReadOnlyLibUploadDialog dialog(presets, &list, manager->scenario());
    gallery.save(&dialog, QStringLiteral("libupload-choose"), QSize(781, 404));
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("deviceTable"));
    // The choosing page is already saved with nothing selected by this code; now all three rows
    // are selected, which has to happen before the button is clicked.
    table->selectAll();
    dialog.show();
    dialog.findChild<QWidget *>(QStringLiteral("uploadButton"))->setProperty("pressed", false);
    // The stage devices are pictured held after three and two preset writes; the balcony device drops off
    // the network after its first.
    Qel::holdAfterWrites(devices[0].get(), Zan::BasicHeader::MsgPreset, 3);
    Qel::holdAfterWrites(devices[1].get(), Zan::BasicHeader::MsgPreset, 2);
    Qel::holdAfterWrites(devices[2].get(), Zan::BasicHeader::MsgPreset, 1);
    // click is a slot, so the button can be invoked by name without knowing its class. The holds
    // are in place by now; set later, they could miss the first writes.
    QMetaObject::invokeMethod(dialog.findChild<QObject *>(QStringLiteral("uploadButton")), "click");
    const auto holding = [&](int i) { return devices[size_t(i)]->mockCommunicator()->isHolding(); };
    waitUntil([&] { return holding(2); }, 5000);
    // The device goes offline while its communicator is still holding, and only then is the hold
    // released. The other way round, the held traffic could resume on a device that is still
    // online and the upload would move on.
    devices[2]->setOnline(false);
    devices[2]->mockCommunicator()->releaseHold();
    // The middle picture needs three things at once: both stage devices stopped and the balcony
    // row reading "Failed". Column 3 is one of the dialog's own, as DeviceList has two. The text
    // must match exactly; if it is reworded, this runs into its 5 seconds and the picture is taken
    // anyway.
    waitUntil([&] {
        return holding(0) && holding(1) && table->model()->index(2, 3).data().toString() == QLatin1String("Failed");
    }, 5000);
    gallery.save(&dialog, QStringLiteral("libupload-during"), QSize(781, 404));
    // Released after the picture, as the two stage uploads cannot finish while held.
    devices[0]->mockCommunicator()->releaseHold();
    devices[1]->mockCommunicator()->releaseHold();
    auto *intro = dialog.findChild<QStackedWidget *>(QStringLiteral("introStack"));
    // Page 1 of the stack is taken as the sign that the upload is over. The limit is longer than
    // above because the remaining presets have to be written at 40 ms an answer.
    waitUntil([&] { return intro->currentIndex() == 1; }, 20000);
    gallery.save(&dialog, QStringLiteral("libupload-after"), QSize(781, 404));
    dialog.hide();
}

// The examine dialog over a library with two presets on one slot: the duplicate report, no device asked.
void examinePages(Gallery &gallery)
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, nullptr);
    auto *presets = manager->part<Qel::PresetsSystemModel>();
    const Qel::DeviceSpec spec = beamSpec();
    // The first two names share "A01", which is what makes the duplicate; "B01 Wide" is there as
    // an entry without a conflict.
    for (const char *name : {"A01 Speech", "A01 Music", "B01 Wide"}) {
        const std::unique_ptr<Zan::DPreset> preset(repository.createEmptyPreset(252));
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QString::fromLatin1(name), false);
        presets->addPresetWithSpecInternal(preset.get(), spec);
    }
    // The dialog wants a device list, so one device is supplied, but no events are pumped for it
    // to answer anything.
    const std::unique_ptr<Qel::BsaMockDevice> device = beamDevice(&repository, QStringLiteral("Stage left"), 0xFFFD0011);
    DeviceList list({device.get()});
    ReadOnlyLibExamineDialog dialog(presets, &list);
    gallery.save(&dialog, QStringLiteral("examine-duplicates"), QSize(441, 428));
}

// The scenario library pane: the library summary, and one preset selected with its detail text.
void panePages(Gallery &gallery)
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, nullptr);
    auto *presets = manager->part<Qel::PresetsSystemModel>();
    const Qel::DeviceSpec spec = beamSpec();
    for (const char *name : {"A01 Speech", "A02 Music", "B01 Wide", "C01 Long throw"}) {
        const std::unique_ptr<Zan::DPreset> preset(repository.createEmptyPreset(252));
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QString::fromLatin1(name), false);
        presets->addPresetWithSpecInternal(preset.get(), spec);
    }
    PresetLibraryEditor pane(manager.get(), nullptr);
    gallery.save(&pane, QStringLiteral("librarypane-summary"), QSize(402, 475));
    // The same pane is used for both pictures: the summary is saved before a row is selected, the
    // detail after. Row 1 is the second row of the table.
    pane.findChild<QTableView *>(QStringLiteral("overviewTable"))->selectRow(1);
    gallery.save(&pane, QStringLiteral("librarypane-detail"), QSize(402, 475));
}

} // namespace

// The three functions share nothing, as each has its own repository, manager and devices, so they
// can be reordered or run alone.
CORVANA_GALLERY_PAGES("presetlib")
{
    panePages(gallery);
    uploadPages(gallery);
    examinePages(gallery);
}
