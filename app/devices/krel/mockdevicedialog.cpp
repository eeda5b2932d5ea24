/*
 * Lets the user create simulated devices by name, list them and switch them on and off. Each edit
 * of the name refreshes the factory, so that a click on the build button only has to ask it for a
 * device. A new device is announced to the device manager and then moved into the list model, from
 * which the toggle action later fetches it by row. The device manager works with plain pointers to
 * these devices.
 */
#include "app/devices/krel/mockdevicedialog.h"

#include "app/logging.h"
#include "qel/devicetypeids.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/devicestringvalidator.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "qel/virtualdevices/mockdevicelistmodel.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/devices/mockdevice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace KrelCon {

namespace {

constexpr int KrelVendorId = 4;

} // namespace

// The device manager and the firmware repository are used but not owned, and have to outlive the
// dialog. Q_ASSERT checks them in debug builds only.
MockDeviceDialog::MockDeviceDialog(const Qel::DCRUniversal *repository, Qel::DeviceManager *deviceManager,
                                   const Qel::FirmwareRepositoryUniversal *firmwareRepository, QWidget *parent)
    : QDialog(parent),
      m_factory(std::make_unique<Qel::MockDeviceFactory>(repository)),
      m_deviceManager(deviceManager),
      m_firmwareRepository(firmwareRepository),
      m_model(new Qel::MockDeviceListModel(this)),
      m_deviceListView(new QListView(this)),
      m_toggleOnlineButton(new QPushButton(tr("Toggle Online State"), this)),
      m_nameEdit(new QLineEdit(QStringLiteral("My Krel"), this)),
      m_buildButton(new QPushButton(tr("Build Device"), this))
{
    Q_ASSERT(m_deviceManager && m_firmwareRepository);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KrelCon__MockDeviceDialog"));
    setWindowTitle(tr("Virtual Device Manager"));
    auto *top = new QHBoxLayout(this);
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout"));
    m_deviceListView->setObjectName(QStringLiteral("deviceListView"));
    m_toggleOnlineButton->setObjectName(QStringLiteral("toggleOnlineButton"));
    left->addWidget(m_deviceListView);
    left->addWidget(m_toggleOnlineButton);
    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *heading = new QLabel(tr("<h2>VIRTUAL DEVICES</h2>"), this);
    heading->setObjectName(QStringLiteral("label"));
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_buildButton->setObjectName(QStringLiteral("buildButton"));
    m_buildButton->setDefault(true);
    right->addWidget(heading);
    right->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    right->addWidget(m_nameEdit);
    right->addWidget(m_buildButton);
    top->addLayout(left);
    top->addLayout(right);

    // Room for a handful of devices in the list, in lines of the dialog's font: it grows with the scale.
    const int line = fontMetrics().lineSpacing();
    // With a line spacing of 16 pixels this asks for at least 416 by 256. Where the size hint is
    // larger in a direction, the hint wins.
    resize(sizeHint().expandedTo(QSize(26 * line, 16 * line)));

    m_deviceListView->setModel(m_model);
    auto *validator = new Qel::DeviceStringValidator(this);
    validator->setValidationStrategy(DAGlobalBin::SpecVYK260K, Qel::DeviceStringValidator::DeviceName);
    // hasAcceptableInput(), which guards both updateFactory and buildMockDevice, gets its answer
    // from this validator.
    m_nameEdit->setValidator(validator);
    // The default name was set before textChanged was connected, so the factory and the build
    // button are brought up to date by hand here.
    updateFactory();

    connect(m_toggleOnlineButton, &QPushButton::clicked, this, &MockDeviceDialog::toggleMockDevice);
    connect(m_buildButton, &QPushButton::clicked, this, &MockDeviceDialog::buildMockDevice);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &MockDeviceDialog::updateFactory);
}

// Defined here because the header only forward declares MockDeviceFactory, and destroying the
// unique_ptr needs the complete type.
MockDeviceDialog::~MockDeviceDialog() = default;

// While the name is not acceptable, the factory keeps the values of the last good name and the
// build button is off.
void MockDeviceDialog::updateFactory()
{
    const bool acceptable = m_nameEdit->hasAcceptableInput();
    m_buildButton->setEnabled(acceptable);
    if (!acceptable)
        return;
    m_factory->setDeviceTypeId(Qel::Dti::KrelAmp);
    m_factory->setVendorId(Zan::VendorId(KrelVendorId));
    m_factory->setName(m_nameEdit->text());
    // Comes last because the version is looked up from the factory's device data, which should
    // already hold the type, vendor and name set above.
    m_factory->setFirmwareVersion(m_firmwareRepository->versionNumber(m_factory->deviceData()));
}

void MockDeviceDialog::buildMockDevice()
{
    // A click can come while the name is not acceptable (the button follows the edit): build nothing then.
    if (!m_nameEdit->hasAcceptableInput())
        return;
    std::unique_ptr<Zan::MockDevice> device = m_factory->buildDevice(false);
    // Set before the device is announced, so the device manager's first requests already meet the
    // delay.
    device->setAnswerDelay(50ms);
    // The raw pointer must be taken before the move on the next line, which leaves the unique_ptr
    // empty. The model then keeps the device alive for as long as the device manager may use it.
    m_deviceManager->injectDevice(device.get());
    m_model->addDevice(std::move(device));
}

// Works on the whole selection and flips each device by its own state: with one online and one
// offline row selected, the two swap states.
void MockDeviceDialog::toggleMockDevice()
{
    const QModelIndexList rows = m_deviceListView->selectionModel()->selectedRows(0);
    if (rows.isEmpty()) {
        qCWarning(lcApp) << "What shall I toggle? No device selected.";
        return;
    }
    for (const QModelIndex &row : rows) {
        // A row without a device is skipped, and the remaining rows are still handled.
        Zan::MockDevice *device = m_model->deviceForRow(row.row());
        if (!device)
            continue;
        if (device->isOnline()) {
            device->setOnline(false);
        } else {
            device->setOnline(true);
            // Setting the flag is not enough on the way back: the device is announced again, just
            // as after it was built. Going offline needs no such call.
            m_deviceManager->injectDevice(device);
        }
    }
}

} // namespace KrelCon
