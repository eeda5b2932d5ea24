// The "Devices" table empty and with four devices (an online Jov module, an amplifier with presets and
// an input, an offline one and an inconsistent one with a warning), and a row's gear menu open.

#include "app/devices/overview/devicemanagertableview.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/jovdeviceoverviewdelegate.h"
#include "gallery/app/gallery.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypeexpert.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/testdevice.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zangui/scaling/scaler.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// Pictures the device table empty, filled, with a hover text and with a row's menu open. Two
// virtual devices are injected into a device manager and two test devices are merely announced
// through its deviceFound signal; the model turns them into rows. Events need time to arrive, so
// settle() runs the loop for a fixed while between the steps. The order of the announcements
// matters, since later steps address the rows by number.
class TypeNames : public Qel::DeviceTypeExpert
{
public:
    explicit TypeNames(const Qel::DCRUniversal *repository) : m_repository(repository) {}
    QString modelNameOrType(const Zan::Device *device, bool) const override
    {
        return m_repository->deviceNameByTypeId(device->typeId());
    }

private:
    // Borrowed: the repository has to outlive the model that shares this object.
    const Qel::DCRUniversal *m_repository;
};

// Runs a nested event loop for the whole time given; no condition ends it sooner.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The start window's set-up of the table.
void setUpView(DeviceManagerTableView &view, DeviceOverviewModel &model)
{
    view.setObjectName(QStringLiteral("deviceTableView"));
    view.setProperty("hasHeader", true);
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.setSelectionMode(QAbstractItemView::NoSelection);
    // Shares of the table's width, one per column; the seven add up to 1.
    view.setRelColumnWidths({0.26, 0.16, 0.14, 0.20, 0.09, 0.09, 0.06});
    new JovDeviceOverviewDelegate(&view);
}

// Fields not set here keep their defaults. A name longer than the field is cut and still ends in a
// zero byte.
Zan::tDeviceData record(Zan::DeviceTypeId type, const char *name, quint8 diagnostic)
{
    Zan::tDeviceData r;
    r.typeId = type;
    r.firmwareVersion = Zan::FirmwareVersionNumber(1, 0, 6, 0).toUint32();
    r.diagnosticState = diagnostic;
    qstrncpy(r.name.data(), name, r.name.size());
    return r;
}

} // namespace

CORVANA_GALLERY_PAGES("overview")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    // Never polls: nothing is sent; the virtual devices are announced directly.
    Qel::DeviceManager manager(&repository, QHostAddress(QHostAddress::LocalHost));
    const QSize size(900, 200);
    {
        // The empty picture has a model and a view of its own, both gone before a device is
        // announced. The view is declared second so that it goes before its model.
        DeviceOverviewModel model(&manager, nullptr, nullptr, nullptr);
        DeviceManagerTableView view;
        setUpView(view, model);
        gallery.save(&view, QStringLiteral("device-table-empty"), size);
    }

    DeviceOverviewModel model(&manager, nullptr, nullptr, nullptr);
    model.setDeviceTypeExpert(std::make_shared<TypeNames>(&repository));
    Qel::MockDeviceFactory factory(&repository);
    factory.setName(QStringLiteral("Stage Left"));
    factory.setHardwareFeatures(0x02);
    factory.setDeviceTypeId(Zan::DeviceTypeId(154));
    std::unique_ptr<Qel::JovMockDevice> jov = factory.buildJovDevice(Zan::DeviceTypeId(154));
    factory.setName(QStringLiteral("Monitor Rack"));
    // Name and type are changed for the second build; the hardware features set above are not set
    // anew.
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    std::unique_ptr<Zan::MockDevice> amp = factory.buildDevice(true);
    TestDevice offline;
    offline.data = Zan::DeviceData(record(Zan::DeviceTypeId(141), "Delay Tower", 0));
    // A single status bit that is off makes this the offline row.
    offline.status = QBitArray(1, false);
    TestDevice inconsistent;
    Zan::tDeviceData second = record(Zan::DeviceTypeId(141), "Front Fill", 0x01);
    second.firmwareVersion = Zan::FirmwareVersionNumber(1, 0, 4, 0).toUint32();
    inconsistent.data = Zan::DeviceData(QList<Zan::tDeviceData>{record(Zan::DeviceTypeId(141), "Front Fill", 0x01), second});
    // The cast gives both pointers one type, without which the braced list could not be deduced.
    for (Zan::MockDevice *device : {static_cast<Zan::MockDevice *>(jov.get()), amp.get()}) {
        // Set before the injection, so that even the first requests are answered quickly.
        device->setAnswerDelay(1ms);
        manager.injectDevice(device);
    }
    const std::unique_ptr<Zan::DPreset> preset = jov->getLivePresetClone();
    jov->addPreset(preset.get(), false);
    jov->addPreset(preset.get(), true);
    // The test devices follow the injected ones, which puts the amplifier in row 1 and the
    // inconsistent device in row 3, as used further down.
    emit manager.deviceFound(&offline);
    emit manager.deviceFound(&inconsistent);
    settle(600);
    // The active presets as the devices would report them: the amplifier's one modified since recalled.
    for (Zan::MockDevice *device : {static_cast<Zan::MockDevice *>(jov.get()), amp.get()}) {
        Zan::PresetListSyncer *syncer = device->presetListSyncer();
        if (!syncer)
            continue;
        // The list is filled by answers that arrive through the event loop, hence the wait before
        // it is read.
        syncer->resyncPresetList();
        settle(300);
        const Zan::PresetInfoList &list = syncer->presetList();
        // The count is tested first because rawList(0) needs a component, and the emptiness
        // because first() must not be called on an empty list.
        if (list.componentCount() > 0 && !list.rawList(0).isEmpty()) {
            const Zan::PresetInfoList::Index first = list.rawList(0).first().index;
            // The last argument is true for the amplifier alone, which marks its preset as
            // modified.
            device->setActivePreset(first, first, device == amp.get());
        }
    }

    DeviceManagerTableView view;
    setUpView(view, model);
    // The cells' buttons are made at the first paint and placed at the next.
    view.resize(ZanGui::Scaler().size(size));
    view.show();
    settle(50);
    // Asks for the second paint, the one that places the buttons.
    view.viewport()->update();
    settle(50);
    gallery.save(&view, QStringLiteral("device-table-four-devices"), size);
    // The point lies in row 3, and the text is that row's own tooltip from the model.
    gallery.saveWithHoverText(&view, QStringLiteral("device-table-warning-hover"), size, QPoint(60, 112),
                              model.data(model.index(3, DeviceOverviewModel::Name), Qt::ToolTipRole).toString());

    auto *gear = qobject_cast<QPushButton *>(view.indexWidget(model.index(1, DeviceOverviewModel::Menu)));
    // A row without a gear button or a menu simply gives no picture.
    if (gear && gear->menu()) {
        gear->menu()->adjustSize();
        gallery.save(gear->menu(), QStringLiteral("device-table-gear-menu"), QSize(230, 250));
    }
}
