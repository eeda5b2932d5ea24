#include "app/devices/dialogs/vendoriddialog.h"

#include "app/devices/dialogs/requestwait.h"
#include "app/devices/dialogs/vendornames.h"
#include "qel/devices/extensionrecords.h"
#include "zan/devices/device.h"
#include "zan/devices/submitdevicedatarequest.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr quint8 AllComponents = 255;
}

VendorIdDialog::VendorIdDialog(Zan::Device *device, QWidget *parent, const VendorNames *vendorNames)
    : QDialog(parent)
    , m_device(device)
    , m_vendorNames(vendorNames ? vendorNames : &VendorNames::numbered())
    , m_selector(new QComboBox(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    Q_ASSERT(device);
    setObjectName(QStringLiteral("VendorIdDialog"));
    setWindowTitle(tr("Change Vendor Id..."));
    resize(332, 122);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *header = new QLabel(tr("<h2>Change Vendor Id for \"%1\":</h2>").arg(device->name().toHtmlEscaped()), this);
    header->setObjectName(QStringLiteral("headerLabel"));
    header->setTextFormat(Qt::RichText);
    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    auto *current = new QLineEdit(vendorNameById(device->deviceData().vendorId()), this);
    current->setObjectName(QStringLiteral("currentVendorDisplay"));
    current->setReadOnly(true);
    m_selector->setObjectName(QStringLiteral("vendorSelector"));
    auto *currentLabel = new QLabel(tr("Device currently belongs to"), this);
    currentLabel->setObjectName(QStringLiteral("deviceCurrentlyBelongsToLabel"));
    auto *assignedLabel = new QLabel(tr("Device will be assigned to"), this);
    assignedLabel->setObjectName(QStringLiteral("deviceWillBeAssignedToLabel"));
    form->addRow(currentLabel, current);
    form->addRow(assignedLabel, m_selector);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addWidget(m_buttons);

    for (Zan::VendorId id : m_vendorNames->offeredIds())
        m_selector->addItem(vendorNameById(id), int(id));
    m_selector->setCurrentIndex(m_selector->findData(int(quint8(device->deviceData().vendorId()))));
    connect(m_selector, qOverload<int>(&QComboBox::currentIndexChanged), this, &VendorIdDialog::updateButtonState);
    connect(device, &Zan::Device::onlineStateChanged, this, &VendorIdDialog::updateButtonState);
    updateButtonState();
}

Zan::VendorId VendorIdDialog::chosenVendorId() const
{
    return Zan::VendorId(m_selector->currentData().toInt() & 0xFF);
}

QString VendorIdDialog::vendorNameById(Zan::VendorId id) const
{
    return m_vendorNames->displayName(id);
}

void VendorIdDialog::updateButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(m_device->isOnline() && m_selector->currentIndex() >= 0
                     && chosenVendorId() != m_device->deviceData().vendorId());
}

void VendorIdDialog::accept()
{
    const Zan::DeviceData data = m_device->deviceData();
    const QByteArray record =
        Qel::buildIdentityBlock(data.hardwareFeatures(), data.typeId(), data.serial(), quint8(chosenVendorId()));
    DeviceDialogs::waitForRequestAndClose(this, m_device->submitDeviceDataExtension(record, AllComponents), m_device,
                                          tr("Setting Vendor ID"), tr("Setting vendor ID"));
}
