#include "app/devices/dialogs/deviceinfodialog.h"

#include "app/common/prompter.h"
#include "app/devices/dialogs/ipsettings.h"
#include "app/devices/dialogs/vendornames.h"
#include "qel/devices/extensionrecords.h"
#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicestringvalidator.h"
#include "qel/preset/hwfeatureflaginfo.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/devicespecmini.h"
#include "zangui/input/validators.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/input/clampingboxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

constexpr int FlagCount = 9;
constexpr int FeatureBits = 32;
constexpr quint8 AllComponents = 255;
constexpr int ModelIdentitySize = 50;
constexpr int SerialFlagsOffset = 28;
constexpr int SerialNumberOffset = 30;
constexpr int SerialTextOffset = 32;
constexpr int SerialTextLength = 18;
constexpr quint16 TypeIdLockedMetaFlag = 0x01;
const QString AddressMask = QStringLiteral("000.000.000.000;_");

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *secondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("vid4_style", QStringLiteral("secondary"));
    return label;
}

QLineEdit *readOnlyField(QWidget *parent, const char *name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    return edit;
}

QString inputConfigurationText(const Zan::DeviceData &data, Zan::DeviceTypeId typeId)
{
    QStringList names;
    for (int bit = 0; bit < FeatureBits; ++bit) {
        const Qel::HwFeatureFlagInfo flag = Qel::hwFeatureFlagInfo(typeId, bit);
        if (!flag.inputFeature)
            continue;
        if (data.hardwareFeatures() & (1u << bit))
            names << flag.name;
        else if (bit == 0 && Qel::DCRUniversal::usesJovHardwareFeatures(typeId))
            names << DeviceInfoDialog::tr("Analog DRC");
        else if (bit == 0 && typeId == Qel::Dti::KrelAmp
                 && data.firmwareVersion() >= Zan::Krel::MinimumFirmwareSignalDante)
            names << DeviceInfoDialog::tr("No Dante");
    }
    return names.join(QStringLiteral(" + "));
}

// The width a group box needs to show its title whole: the style sheet sets the title off the box's left
// edge, which the box's own size hint leaves out, so a box at its hint cut the title's end.
int titleRoomPx(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.rect.setWidth(4 * (box->fontMetrics().horizontalAdvance(option.text) + 1));
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // As much room after the title as before it.
    return label.right() + 1 + label.left();
}

// Takes the form row of the field out of its form, hidden: Qt 5's form layout keeps the spacing of a
// hidden row, which left a gap twice the others where a device lacks the row.
void dropRow(QWidget *field)
{
    auto *form = qobject_cast<QFormLayout *>(field->parentWidget()->layout());
    Q_ASSERT(form);
    const QFormLayout::TakeRowResult row = form->takeRow(field);
    for (QLayoutItem *item : {row.labelItem, row.fieldItem}) {
        if (item && item->widget())
            item->widget()->hide();
        delete item;
    }
}

} // namespace

DeviceInfoDialog::DeviceInfoDialog(Zan::Device *device, const Qel::DCRUniversal *dcr, QWidget *parent,
                                   const VendorNames *vendorNames)
    : QDialog(parent)
    , m_device(device)
    , m_dcr(dcr)
    , m_vendorNames(vendorNames ? vendorNames : &VendorNames::numbered())
{
    Q_ASSERT(device && dcr);
    buildForm();
    fill();
    connectEdits();
}

void DeviceInfoDialog::buildForm()
{
    setObjectName(QStringLiteral("DeviceInfoDialog"));
    setWindowTitle(tr("Device/Network Settings..."));
    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    auto *info = named(new QGroupBox(tr("Device Information"), this), "deviceInfoGroup");
    auto *form = new QFormLayout(info);
    form->setSizeConstraint(QLayout::SetFixedSize);
    m_name = named(new QLineEdit(info), "deviceNameLineEdit");
    m_name->setMaxLength(31);
    m_vendor = readOnlyField(info, "vendorLineEdit");
    m_model = readOnlyField(info, "modelLineEdit");
    m_model->setPlaceholderText(tr("not set"));
    m_modelId = readOnlyField(info, "modelIdLineEdit");
    m_typeId = named(new ZanGui::ClampingSpinBox(info), "deviceIdBox");
    m_typeId->setRange(0, 65535);
    // Design pixels, so the box keeps its shape beside the scaled rows at any scale.
    const ZanGui::Scaler scaler(m_typeId);
    m_typeId->setMinimumSize(scaler.size(QSize(107, 32)));
    m_typeId->setStyleSheet(QStringLiteral("margin-right: %1px;").arg(scaler.px(3)));
    m_typeName = readOnlyField(info, "deviceTypeLineEdit");
    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(0);
    typeRow->addWidget(m_typeId);
    typeRow->addWidget(m_typeName);
    m_firmware = readOnlyField(info, "firmwareVersionLineEdit");
    m_vendorSerialStack = named(new QStackedWidget(info), "serialNoVendorStack");
    auto *numberPage = named(new QWidget, "pageSNNum");
    m_vendorSerialNumber = named(new ZanGui::ClampingSpinBox(numberPage), "serialNoVendorNumBox");
    m_vendorSerialNumber->setRange(0, 65535);
    (new QHBoxLayout(numberPage))->addWidget(m_vendorSerialNumber);
    auto *textPage = named(new QWidget, "pageSNString");
    m_vendorSerialText = named(new QLineEdit(textPage), "serialNoVendorStringBox");
    (new QHBoxLayout(textPage))->addWidget(m_vendorSerialText);
    // No margins of the pages' own: their inputs line up with the other rows'.
    for (QWidget *page : {numberPage, textPage})
        page->layout()->setContentsMargins(0, 0, 0, 0);
    m_vendorSerialStack->addWidget(numberPage);
    m_vendorSerialStack->addWidget(textPage);
    m_serial = readOnlyField(info, "serialNoLineEdit");
    m_inputConfiguration = readOnlyField(info, "inputConfigurationLineEdit");
    m_presetLib = readOnlyField(info, "presetLibraryVersionLineEdit");
    QLabel *vendorSerialLabel = secondaryLabel(tr("Serial No. (Vendor)"), info);
    QLabel *presetLibLabel = secondaryLabel(tr("Preset Library Version"), info);
    form->addRow(secondaryLabel(tr("Device Name"), info), m_name);
    form->addRow(secondaryLabel(tr("Vendor"), info), m_vendor);
    form->addRow(secondaryLabel(tr("Model Name"), info), m_model);
    form->addRow(secondaryLabel(tr("Model Id"), info), m_modelId);
    form->addRow(secondaryLabel(tr("Device Type"), info), typeRow);
    form->addRow(secondaryLabel(tr("Firmware Version"), info), m_firmware);
    form->addRow(vendorSerialLabel, m_vendorSerialStack);
    form->addRow(secondaryLabel(tr("Serial No. (PCB)"), info), m_serial);
    form->addRow(secondaryLabel(tr("Input Configuration"), info), m_inputConfiguration);
    form->addRow(presetLibLabel, m_presetLib);

    m_networkGroup = named(new QGroupBox(tr("Network Settings"), this), "networkGroup");
    auto *network = new QFormLayout(m_networkGroup);
    auto *warning = new QLabel(
        tr("Warning: Changing these settings may lead to the device becoming unreachable over network!"),
        m_networkGroup);
    warning->setWordWrap(true);
    warning->setProperty("isWarning", true);
    network->addRow(warning);
    m_dhcp = named(new QCheckBox(m_networkGroup), "ipBox");
    m_ip = named(new QLineEdit(m_networkGroup), "ipEdit");
    m_netmask = named(new QLineEdit(m_networkGroup), "netmaskEdit");
    m_gateway = named(new QLineEdit(m_networkGroup), "gatewayEdit");
    for (QLineEdit *edit : {m_ip, m_netmask, m_gateway}) {
        edit->setInputMask(AddressMask);
        connect(m_dhcp, &QCheckBox::toggled, edit, &QWidget::setDisabled);
    }
    network->addRow(secondaryLabel(tr("Use DHCP"), m_networkGroup), m_dhcp);
    network->addRow(secondaryLabel(tr("Static IP"), m_networkGroup), m_ip);
    network->addRow(secondaryLabel(tr("Netmask"), m_networkGroup), m_netmask);
    network->addRow(secondaryLabel(tr("Gateway"), m_networkGroup), m_gateway);

    auto *flags = named(new QGroupBox(tr("Hardware Flags"), this), "hwFlagsGroup");
    flags->setMinimumWidth(qMax(140, titleRoomPx(flags)));
    auto *flagGrid = new QGridLayout(flags);
    for (int i = 0; i < FlagCount; ++i) {
        auto *label = secondaryLabel(tr("Flag %1").arg(i), flags);
        label->setObjectName(QStringLiteral("flagLabel%1").arg(i));
        auto *box = new QCheckBox(flags);
        box->setObjectName(QStringLiteral("flag%1Box").arg(i));
        flagGrid->addWidget(label, i, 0);
        flagGrid->addWidget(box, i, 1);
        m_flagLabels << label;
        m_flagBoxes << box;
    }
    flagGrid->setRowStretch(FlagCount, 1);
    flagGrid->setColumnMinimumWidth(0, 80);
    flagGrid->setColumnStretch(0, 1);

    m_validationError = named(new QLabel(tr("Validation Error..."), this), "validationErrorLabel");
    m_validationError->setWordWrap(true);
    m_validationError->setProperty("isAlert", true);
    m_buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, Qt::Horizontal, this),
                      "buttonBox");
    connect(m_buttons, &QDialogButtonBox::accepted, this, &DeviceInfoDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    grid->addWidget(info, 0, 0);
    grid->addWidget(m_networkGroup, 1, 0);
    grid->addWidget(flags, 0, 1, 2, 1);
    grid->addWidget(m_validationError, 2, 0, 1, 2);
    grid->addWidget(m_buttons, 3, 0, 1, 2);
    QWidget::setTabOrder(m_name, m_vendor);
    QWidget::setTabOrder(m_vendor, m_model);
    QWidget::setTabOrder(m_model, m_modelId);
    QWidget::setTabOrder(m_modelId, m_typeId);
    QWidget::setTabOrder(m_typeId, m_typeName);
    QWidget::setTabOrder(m_typeName, m_firmware);
    QWidget::setTabOrder(m_firmware, m_vendorSerialStack);
    QWidget::setTabOrder(m_vendorSerialStack, m_inputConfiguration);
    QWidget::setTabOrder(m_inputConfiguration, m_dhcp);
    QWidget::setTabOrder(m_dhcp, m_ip);
    QWidget::setTabOrder(m_ip, m_netmask);
    QWidget::setTabOrder(m_netmask, m_gateway);
    QWidget *previous = m_gateway;
    for (QCheckBox *box : qAsConst(m_flagBoxes)) {
        QWidget::setTabOrder(previous, box);
        previous = box;
    }
}

void DeviceInfoDialog::fill()
{
    const bool onNetwork = !m_device->contactData().hostAddress().isNull();
    const Zan::DeviceData data = m_device->deviceData();
    const Zan::DeviceDataExtension extension = m_device->deviceDataExtension();
    const Zan::DeviceTypeId typeId = Zan::DeviceConfigRepo::deviceTypeId(data);
    m_storedSerial = Qel::WhichVendorSerial::fromData(data, extension, 0);
    const Zan::PresetListSyncer *syncer = m_device->presetListSyncer();
    const std::optional<quint8> libVersion = syncer ? syncer->presetLibVersion() : std::nullopt;

    m_nameValidator = new Qel::DeviceStringValidator(this);
    m_nameValidator->setValidationStrategy(Zan::deviceSpecMini(data, extension), Qel::DeviceStringValidator::DeviceName);
    m_name->setValidator(m_nameValidator);
    m_name->setText(m_device->name());
    updateDeviceTypeName(typeId);
    updateHwFlagCheckboxes(typeId);
    m_typeId->setValue(typeId.value());
    m_firmware->setText(data.firmwareVersion().toDisplayString());
    m_inputConfiguration->setText(inputConfigurationText(data, typeId));
    m_inputConfiguration->setCursorPosition(0);
    m_serial->setText(QString::number(data.serial()));
    m_vendor->setText(m_vendorNames->displayName(data.vendorId()));
    m_model->setText(Zan::modelName(extension, 0));
    m_modelId->setText(Zan::fullModelId(m_device));
    m_vendorSerialText->setValidator(new ZanGui::NameValidator(SerialTextLength + 1, m_vendorSerialText));
    const bool hasVendorSerial = m_storedSerial.kind != Qel::WhichVendorSerial::None;
    if (!hasVendorSerial)
        dropRow(m_vendorSerialStack);
    if (m_storedSerial.kind == Qel::WhichVendorSerial::Number) {
        m_vendorSerialStack->setCurrentIndex(0);
        m_vendorSerialNumber->setValue(m_storedSerial.number);
    } else if (m_storedSerial.kind == Qel::WhichVendorSerial::Text) {
        m_vendorSerialStack->setCurrentIndex(1);
        m_vendorSerialText->setText(m_storedSerial.text);
    }
    if (!libVersion)
        dropRow(m_presetLib);
    else
        m_presetLib->setText(Qel::presetLibVersionString(int(*libVersion)));
    const bool typeLocked = data.metaFlags() & TypeIdLockedMetaFlag;
    m_typeId->setReadOnly(typeLocked);
    m_typeId->setButtonSymbols(typeLocked ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    ZanGui::forceStyleUpdate(m_typeId);
    m_validationError->hide();
    m_networkGroup->setVisible(onNetwork);
    m_ip->setValidator(new ZanGui::IpValidator(m_ip));
    m_gateway->setValidator(new ZanGui::IpValidator(m_gateway));
    m_netmask->setValidator(new ZanGui::NetmaskValidator(m_netmask));
    initIpGroup();
    connect(m_typeId, qOverload<int>(&QSpinBox::valueChanged), this, &DeviceInfoDialog::onDeviceTypeIdBoxChanged);
    QPushButton *upload = m_buttons->button(QDialogButtonBox::Ok);
    upload->setText(tr("Upload Changes"));
    upload->hide();
    for (int i = 0; i < FlagCount; ++i)
        m_flagBoxes.at(i)->setChecked(data.hardwareFeatures() & (1u << i));
}

void DeviceInfoDialog::connectEdits()
{
    for (QCheckBox *box : qAsConst(m_flagBoxes))
        connect(box, &QCheckBox::stateChanged, this, &DeviceInfoDialog::showUploadButton);
    connect(m_typeId, qOverload<int>(&QSpinBox::valueChanged), this, &DeviceInfoDialog::showUploadButton);
    connect(m_vendorSerialNumber, qOverload<int>(&QSpinBox::valueChanged), this, &DeviceInfoDialog::showUploadButton);
    connect(m_vendorSerialText, &QLineEdit::textChanged, this, &DeviceInfoDialog::showUploadButton);
    connect(m_name, &QLineEdit::textChanged, this, &DeviceInfoDialog::showUploadButton);
    connect(m_name, &QLineEdit::textChanged, this, &DeviceInfoDialog::updateOkayButtonState);
    connect(m_dhcp, &QCheckBox::clicked, this, &DeviceInfoDialog::showUploadButton);
    for (QLineEdit *edit : {m_ip, m_gateway, m_netmask}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            ZanGui::forceStyleUpdate(edit);
            showUploadButton();
        });
    }
}

void DeviceInfoDialog::showUploadButton()
{
    m_buttons->button(QDialogButtonBox::Ok)->show();
}

void DeviceInfoDialog::updateDeviceTypeName(Zan::DeviceTypeId id)
{
    const QString name = m_dcr->deviceNameByTypeId(id);
    m_typeName->setText(name.isEmpty() ? tr("-- unknown --") : name);
}

void DeviceInfoDialog::updateHwFlagCheckboxes(Zan::DeviceTypeId id)
{
    for (int i = 0; i < FlagCount; ++i) {
        const Qel::HwFeatureFlagInfo flag = Qel::hwFeatureFlagInfo(id, i);
        m_flagBoxes.at(i)->setVisible(flag.present);
        m_flagLabels.at(i)->setVisible(flag.present);
        if (flag.present) {
            m_flagLabels.at(i)->setText(flag.name);
            m_flagBoxes.at(i)->setEnabled(!flag.locked);
        }
    }
}

void DeviceInfoDialog::onDeviceTypeIdBoxChanged(int id)
{
    updateDeviceTypeName(Zan::DeviceTypeId(id));
    updateHwFlagCheckboxes(Zan::DeviceTypeId(id));
}

void DeviceInfoDialog::updateOkayButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_name->hasAcceptableInput());
    ZanGui::forceStyleUpdate(m_name);
}

void DeviceInfoDialog::initIpGroup()
{
    const Zan::DeviceData data = m_device->deviceData();
    const bool dhcp = data.ip().toIPv4Address() == 0;
    m_ip->setText(data.ip().toString());
    m_dhcp->setChecked(dhcp);
    const int prefix = data.subnetPrefixLength() == 0 ? 24 : data.subnetPrefixLength();
    m_netmask->setText(IpSettings::netmaskForPrefix(prefix));
    m_gateway->setText(data.gateway().toString());
}

QHostAddress DeviceInfoDialog::ipAddrFromUI() const
{
    return QHostAddress(ZanGui::normalizedIpAddress(m_ip->text()));
}

QHostAddress DeviceInfoDialog::gatewayFromUI() const
{
    return QHostAddress(ZanGui::normalizedIpAddress(m_gateway->text()));
}

int DeviceInfoDialog::subnetPrefixLengthFromUI() const
{
    return IpSettings::prefixOfNetmask(ZanGui::normalizedIpAddress(m_netmask->text()));
}

bool DeviceInfoDialog::areIpSettingsChanged(const Zan::DeviceData &data) const
{
    if (m_networkGroup->isHidden())
        return false;
    const bool deviceDhcp = data.ip().toIPv4Address() == 0;
    if (m_dhcp->isChecked() || deviceDhcp)
        return m_dhcp->isChecked() != deviceDhcp;
    return ipAddrFromUI() != data.ip() || gatewayFromUI() != data.gateway()
        || subnetPrefixLengthFromUI() != data.subnetPrefixLength();
}

bool DeviceInfoDialog::applyIpSettings(Zan::DeviceData &copy, bool &dataChanged)
{
    if (!areIpSettingsChanged(copy))
        return true;
    if (m_dhcp->isChecked()) {
        copy.setIp(QHostAddress(quint32(0)));
        dataChanged = true;
        return true;
    }
    const QHostAddress ip = ipAddrFromUI();
    const QHostAddress gateway = gatewayFromUI();
    const int prefix = subnetPrefixLengthFromUI();
    const bool usable = !ip.isNull() && prefix >= IpSettings::MinimumPrefix && prefix <= IpSettings::MaximumPrefix;
    if (!usable) {
        // No subnet to suggest a gateway from: say what is wrong instead.
        m_validationError->setText(tr("The static IP address or the netmask is invalid. The netmask must have "
                                      "between %1 and %2 leading ones.")
                                       .arg(IpSettings::MinimumPrefix)
                                       .arg(IpSettings::MaximumPrefix));
        m_validationError->show();
        return false;
    }
    if (!IpSettings::isGatewayInSubnet(ip, gateway, prefix)) {
        m_validationError->setText(tr("The chosen gateway %1 was outside of the subnet. Click \"Upload Changes\" "
                                      "again to use our suggestion.")
                                       .arg(m_gateway->text()));
        m_validationError->show();
        m_gateway->setText(IpSettings::firstHostOfSubnet(ip, prefix).toString());
        return false;
    }
    copy.setIp(ip);
    copy.setGateway(gateway);
    copy.setSubnetPrefixLength(quint8(prefix));
    dataChanged = true;
    return true;
}

void DeviceInfoDialog::accept()
{
    Zan::DeviceData copy = m_device->deviceData();
    const Zan::DeviceDataExtension extension = m_device->deviceDataExtension();
    bool dataChanged = false;
    if (m_name->text() != copy.name()) {
        copy.setName(m_name->text());
        dataChanged = true;
    }
    if (!applyIpSettings(copy, dataChanged))
        return;
    m_validationError->hide();

    Qel::WhichVendorSerial change;
    if (m_storedSerial.kind == Qel::WhichVendorSerial::Number && m_vendorSerialNumber->value() != m_storedSerial.number) {
        change.kind = Qel::WhichVendorSerial::Number;
        change.number = quint16(m_vendorSerialNumber->value());
    } else if (m_storedSerial.kind == Qel::WhichVendorSerial::Text && m_vendorSerialText->text() != m_storedSerial.text) {
        change.kind = Qel::WhichVendorSerial::Text;
        change.text = m_vendorSerialText->text();
    }

    const Zan::DeviceTypeId newType = Zan::DeviceTypeId(m_typeId->value());
    quint32 bits = newType == copy.typeId() ? copy.hardwareFeatures() : 0;
    for (int i = 0; i < FlagCount; ++i) {
        if (m_flagBoxes.at(i)->isHidden())
            continue;
        bits = m_flagBoxes.at(i)->isChecked() ? bits | (1u << i) : bits & ~(1u << i);
    }
    const bool identityChanged = newType != copy.typeId() || bits != copy.hardwareFeatures();
    if (identityChanged) {
        copy.data().typeId = newType;
        copy.data().hardwareFeatures = bits;
    }

    QList<std::function<Zan::AbstractRequest *()>> steps;
    if (identityChanged) {
        steps << [this, copy] {
            return m_device->submitDeviceDataExtension(
                Qel::buildIdentityBlock(copy.hardwareFeatures(), copy.typeId(), copy.serial(), copy.vendorId()),
                AllComponents);
        };
    }
    if (change.kind != Qel::WhichVendorSerial::None) {
        QByteArray record = Qel::readExtensionRecord(extension, 0, Zan::DeviceDataExtension::TagModelIdentity,
                                                     ModelIdentitySize);
        record[0] = char(Zan::DeviceDataExtension::TagModelIdentity);
        record[1] = char(ModelIdentitySize);
        if (change.kind == Qel::WhichVendorSerial::Number) {
            if (!(quint8(record.at(SerialFlagsOffset)) & 0x01)) {
                m_buttons->setEnabled(false);
                fail(Zan::AbstractRequest::ProcessingError);
                return;
            }
            record[SerialNumberOffset] = char(change.number & 0xFF);
            record[SerialNumberOffset + 1] = char(change.number >> 8);
        } else {
            const QByteArray text = change.text.toLatin1().left(SerialTextLength);
            record.replace(SerialTextOffset, SerialTextLength, text + QByteArray(SerialTextLength - text.size(), '\0'));
        }
        steps << [this, record] { return m_device->submitDeviceDataExtension(record, 0); };
    }
    if (dataChanged)
        steps << [this, copy] { return m_device->submitDeviceData(copy, AllComponents); };
    m_buttons->setEnabled(false);
    runChain(steps);
}

void DeviceInfoDialog::runChain(QList<std::function<Zan::AbstractRequest *()>> steps)
{
    if (steps.isEmpty()) {
        done(QDialog::Accepted);
        return;
    }
    Zan::AbstractRequest *request = steps.takeFirst()();
    if (!request) {
        fail(Zan::AbstractRequest::ProcessingError);
        return;
    }
    // The dialog is the context: closed mid-chain, it hears nothing more and starts no later step.
    connect(request, &Zan::AbstractRequest::finished, this, [this, steps] { runChain(steps); });
    connect(request, &Zan::AbstractRequest::failed, this, &DeviceInfoDialog::fail);
}

void DeviceInfoDialog::fail(Zan::AbstractRequest::FailureReason reason)
{
    const QString name = m_device->name();
    QString text;
    switch (reason) {
    case Zan::AbstractRequest::Rejected: text = tr("Request to set Device Info was rejected by \"%1\".").arg(name); break;
    case Zan::AbstractRequest::TimedOut: text = tr("Request to set Device Info on \"%1\" timed out.").arg(name); break;
    case Zan::AbstractRequest::ProcessingError:
        text = tr("Setting Device Info on \"%1\" failed due to a system error.").arg(name);
        break;
    default: text = tr("Setting Device Info on %1 failed:\nRequest was aborted.").arg(name); break;
    }
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Setting Device Info"), text);
    done(QDialog::Rejected);
}
