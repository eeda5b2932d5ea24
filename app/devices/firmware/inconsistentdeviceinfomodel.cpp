#include "app/devices/firmware/inconsistentdeviceinfomodel.h"

#include "zan/device/devicedata.h"
#include "zangui/scaling/widgethelpers.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

QString componentNumbersText(const QVector<int> &components)
{
    QStringList numbers;
    for (int c : components)
        numbers << QCoreApplication::translate("InconsistentDeviceInfoModel", "#%1").arg(c + 1);
    return numbers.join(QStringLiteral(", "));
}

InconsistentDeviceInfoModel::InconsistentDeviceInfoModel(const Zan::DeviceData &data, QObject *parent)
    : QAbstractTableModel(parent)
{
    buildRowDatas(data);
}

void InconsistentDeviceInfoModel::buildRowDatas(const Zan::DeviceData &data)
{
    for (int i = 0; i < data.components().size(); ++i) {
        const QString name = data.componentData(i).name();
        const auto row = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &r) { return r.name == name; });
        if (row != m_rows.end())
            row->components << i;
        else
            m_rows.append({name, {i}});
    }
}

int InconsistentDeviceInfoModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int InconsistentDeviceInfoModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant InconsistentDeviceInfoModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const Row &row = m_rows.at(index.row());
    return index.column() == 0 ? row.name : componentNumbersText(row.components);
}

QVariant InconsistentDeviceInfoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? tr("Name") : tr("Components");
    if (role == Qt::SizeHintRole && section == 1)
        return ZanGui::tableCellSizeForTextOfLength(13);
    return {};
}
