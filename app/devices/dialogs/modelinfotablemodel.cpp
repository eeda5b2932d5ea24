#include "app/devices/dialogs/modelinfotablemodel.h"

#include "qel/devices/extensionrecords.h"
#include "qel/devices/whichvendorserial.h"
#include "zan/common/lebytes.h"
#include "zan/device/devicedataextension.h"
#include "zan/devices/device.h"
#include "zan/preset/devicespecmini.h"
#include "zangui/style/globalstyleparams.h"

#include <QColor>

namespace {

constexpr int RecordSize = 50;
constexpr int NameOffset = 2;
constexpr int NameLength = 24;
constexpr int ModelIdOffset = 26;
constexpr int SerialFlagsOffset = 28;
constexpr int SerialNumberOffset = 30;

enum Column { ModelId, ModelName, VendorSerial, ColumnCount };

} // namespace

ModelInfoTableModel::ModelInfoTableModel(Zan::Device *device, QObject *parent)
    : QAbstractTableModel(parent)
    , m_device(device)
{
    Q_ASSERT(device);
}

int ModelInfoTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_device->deviceDataExtension().size();
}

int ModelInfoTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ModelInfoTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case ModelId: return tr("Model ID");
        case ModelName: return tr("Model Name");
        case VendorSerial: return tr("Vendor Serial");
        default: break;
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QByteArray ModelInfoTableModel::blockForRow(int row) const
{
    if (m_edited.contains(row))
        return m_edited.value(row);
    const Zan::DeviceDataExtension extension = m_device->deviceDataExtension();
    if (!Qel::hasExtensionRecord(extension, row, Zan::DeviceDataExtension::TagModelIdentity))
        return Qel::buildModelIdentBlock(QString(), 0, std::nullopt, QString());
    return Qel::readExtensionRecord(extension, row, Zan::DeviceDataExtension::TagModelIdentity, RecordSize);
}

QVariant ModelInfoTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::ForegroundRole) {
        const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
        return isRowEdited(index.row()) && style ? QVariant(style->semiAlertFontColor()) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QByteArray block = blockForRow(index.row());
    switch (index.column()) {
    case ModelId: {
        const quint16 id = Zan::LeBytes::readU16(block, ModelIdOffset);
        return role == Qt::EditRole ? QVariant(int(id)) : QVariant(QStringLiteral("0x%1").arg(id, 4, 16, QLatin1Char('0')));
    }
    case ModelName:
        return Zan::modelNameFromRecord(block);
    case VendorSerial: {
        // An edited number shows as edited; the stored serial is the device's (its first component's).
        if (isRowEdited(index.row()) && (quint8(block.at(SerialFlagsOffset)) & 0x01))
            return int(Zan::LeBytes::readU16(block, SerialNumberOffset));
        const Qel::WhichVendorSerial serial =
            Qel::WhichVendorSerial::fromData(m_device->deviceData(), m_device->deviceDataExtension(), 0);
        switch (serial.kind) {
        case Qel::WhichVendorSerial::Number: return int(serial.number);
        case Qel::WhichVendorSerial::Text: return serial.text;
        default: return QStringLiteral("-");
        }
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags ModelInfoTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() != VendorSerial)
        return Qt::ItemIsEditable | Qt::ItemIsEnabled;
    const Qel::WhichVendorSerial serial =
        Qel::WhichVendorSerial::fromData(m_device->deviceData(), m_device->deviceDataExtension(), index.row());
    switch (serial.kind) {
    case Qel::WhichVendorSerial::Number: return Qt::ItemIsEditable | Qt::ItemIsEnabled;
    case Qel::WhichVendorSerial::Text: return Qt::ItemIsEnabled;
    default: return Qt::NoItemFlags;
    }
}

bool ModelInfoTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    QByteArray block = blockForRow(index.row());
    switch (index.column()) {
    case ModelId:
        Zan::LeBytes::writeU16(block, ModelIdOffset, quint16(value.toInt() & 0xFFFF));
        break;
    case ModelName:
        Zan::LeBytes::writeLatin1Field(block.data() + NameOffset, NameLength, value.toString());
        break;
    case VendorSerial:
        Zan::LeBytes::writeU16(block, SerialNumberOffset, quint16(value.toInt() & 0xFFFF));
        break;
    default:
        return false;
    }
    m_edited.insert(index.row(), block);
    emit dataChanged(this->index(index.row(), ModelId), this->index(index.row(), VendorSerial));
    return true;
}
