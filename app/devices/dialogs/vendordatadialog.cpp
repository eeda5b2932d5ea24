#include "app/devices/dialogs/vendordatadialog.h"

#include "app/devices/dialogs/requestwait.h"
#include "app/devices/dialogs/vendornames.h"
#include "qel/devices/extensionrecords.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/hwfeatureflaginfo.h"
#include "zan/devices/device.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zangui/input/clampingboxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int FlagCount = 18;
constexpr int FlagRows = 9;
constexpr quint8 AllComponents = 255;

template <class W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

VendorDataDialog::VendorDataDialog(Zan::Device *device, const Qel::DCRUniversal *dcr, QWidget *parent,
                                   const VendorNames *vendorNames)
    : QDialog(parent)
    , m_device(device)
    , m_dcr(dcr)
    , m_vendorNames(vendorNames ? vendorNames : &VendorNames::numbered())
{
    Q_ASSERT(device && dcr);
    setObjectName(QStringLiteral("VendorDataDialog"));
    setWindowTitle(tr("System Vendor Data"));
    resize(340, 362);
    auto *layout = named(new QVBoxLayout(this), QStringLiteral("verticalLayout"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A virtual or demo device has no address to show.
    const QString contact = device->contactData().toString();
    auto *connection = named(new QLabel(contact.isEmpty() ? tr("Enter Vendor Data for \"%1\":").arg(device->name())
                                                          : tr("Enter Vendor Data for \"%1\" (%2):")
                                                                .arg(device->name(), contact),
                                        this),
                             QStringLiteral("connLabel"));
    auto *grid = named(new QGridLayout, QStringLiteral("gridLayout"));
    const int minimumWidths[] = {100, 30, 100, 30};
    for (int column = 0; column < 4; ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, minimumWidths[column]);
    }
    m_typeId = named(new ZanGui::ClampingSpinBox(this), QStringLiteral("deviceIdBox"));
    m_typeId->setRange(0, 0xFFFF);
    m_typeId->setMinimumWidth(55);
    m_typeName = named(new QLineEdit(this), QStringLiteral("deviceIdDisplay"));
    m_typeName->setReadOnly(true);
    m_serial = named(new ZanGui::ClampingSpinBox(this), QStringLiteral("serialNumberSpinBox"));
    m_serial->setRange(0, 0xFFFF);
    m_vendorId = named(new ZanGui::ClampingSpinBox(this), QStringLiteral("vidBox"));
    m_vendorId->setRange(0, 255);
    m_vendorId->setMinimumWidth(55);
    m_vendorName = named(new QLineEdit(this), QStringLiteral("vidDisplay"));
    grid->addWidget(named(new QLabel(tr("Device Type Id"), this), QStringLiteral("deviceIdLabel")), 0, 0);
    grid->addWidget(m_typeId, 0, 1);
    grid->addWidget(m_typeName, 0, 2, 1, 2);
    grid->addWidget(named(new QLabel(tr("Serial Number"), this), QStringLiteral("serialNumberLabel")), 1, 0);
    grid->addWidget(m_serial, 1, 1, 1, 3);
    grid->addWidget(named(new QLabel(tr("Vendor Id"), this), QStringLiteral("vendorIdLabel")), 2, 0);
    grid->addWidget(m_vendorId, 2, 1);
    grid->addWidget(m_vendorName, 2, 2, 1, 2);
    for (int i = 0; i < FlagCount; ++i) {
        auto *label = named(new QLabel(this), QStringLiteral("flagLabel%1").arg(i));
        auto *box = named(new QCheckBox(this), QStringLiteral("flagBox%1").arg(i));
        const int column = i < FlagRows ? 0 : 2;
        grid->addWidget(label, 3 + i % FlagRows, column);
        grid->addWidget(box, 3 + i % FlagRows, column + 1);
        if (i % FlagRows == 0)
            label->setMinimumWidth(100);
        m_flagLabels << label;
        m_flagBoxes << box;
    }
    m_buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this),
                      QStringLiteral("buttonBox"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(connection);
    layout->addLayout(grid);
    layout->addWidget(m_buttons);
    QWidget::setTabOrder(m_typeId, m_typeName);
    QWidget::setTabOrder(m_typeName, m_serial);
    QWidget::setTabOrder(m_serial, m_vendorId);
    QWidget::setTabOrder(m_vendorId, m_vendorName);
    QWidget *previous = m_vendorName;
    for (QCheckBox *box : qAsConst(m_flagBoxes)) {
        QWidget::setTabOrder(previous, box);
        previous = box;
    }

    initUi();
    connect(m_typeId, qOverload<int>(&QSpinBox::valueChanged), this, &VendorDataDialog::onDeviceTypeIdBoxChanged);
    connect(m_vendorId, qOverload<int>(&QSpinBox::valueChanged), this, &VendorDataDialog::updateVendorName);
    updateButtonState();
    updateVendorName(m_vendorId->value());
}

void VendorDataDialog::initUi()
{
    const Zan::DeviceData data = m_device->deviceData();
    const Zan::DeviceTypeId id = data.typeId();
    updateHwFlagBoxLabels(id);
    updateDeviceTypeName(id);
    for (int i = 0; i < FlagCount; ++i)
        m_flagBoxes.at(i)->setChecked(data.hardwareFeatures() & (1u << i));
    m_typeId->setValue(id.value());
    m_serial->setValue(data.serial());
    m_vendorId->setValue(quint8(data.vendorId()));
}

void VendorDataDialog::updateDeviceTypeName(Zan::DeviceTypeId id)
{
    const QString name = m_dcr->deviceNameByTypeId(id);
    m_typeName->setText(name.isEmpty() ? tr("-- unknown --") : name);
}

void VendorDataDialog::updateHwFlagBoxLabels(Zan::DeviceTypeId id)
{
    for (int i = 0; i < FlagCount; ++i) {
        QString text = tr("Flag %1").arg(i);
        const QString name = Qel::hwFeatureFlagInfo(id, i).name;
        if (!name.isEmpty())
            text += QStringLiteral(" (%1)").arg(name);
        m_flagLabels.at(i)->setText(text);
    }
}

void VendorDataDialog::updateButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_device->isOnline());
}

void VendorDataDialog::onDeviceTypeIdBoxChanged(int id)
{
    updateDeviceTypeName(Zan::DeviceTypeId(id));
    updateHwFlagBoxLabels(Zan::DeviceTypeId(id));
}

void VendorDataDialog::updateVendorName(int vendorId)
{
    m_vendorName->setText(m_vendorNames->displayName(Zan::VendorId(vendorId & 0xFF)));
}

void VendorDataDialog::accept()
{
    quint32 bits = m_device->deviceData().hardwareFeatures();
    for (int i = 0; i < FlagCount; ++i)
        bits = m_flagBoxes.at(i)->isChecked() ? bits | (1u << i) : bits & ~(1u << i);
    const QByteArray record = Qel::buildIdentityBlock(bits, Zan::DeviceTypeId(quint16(m_typeId->value())), quint16(m_serial->value()),
                                                      quint8(m_vendorId->value()));
    DeviceDialogs::waitForRequestAndClose(this, m_device->submitDeviceDataExtension(record, AllComponents), m_device,
                                          tr("Sending Vendor Data"), tr("Sending vendor data"));
}
