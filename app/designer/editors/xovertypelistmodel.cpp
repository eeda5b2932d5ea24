/*
 * Offers the five crossover types as a string list and locks the rows a device without IIR filters
 * cannot use.
 */
#include "app/designer/editors/xovertypelistmodel.h"

#include <QCoreApplication>

namespace {

bool isFirOrCustom(int type)
{
    // These are row numbers of the list below, so reordering its strings means changing them too.
    // Without IIR filters, rows 0 and 3 are refused.
    return type == 1 || type == 2 || type == 4;
}

} // namespace

XoverTypeListModel::XoverTypeListModel(QObject *parent)
    : QStringListModel(parent)
{
    setStringList({QCoreApplication::translate("QObject", "Off"),
                   QCoreApplication::translate("QObject", "FIR (no speaker compensation)"),
                   QCoreApplication::translate("QObject", "FIR (with speaker compensation)"),
                   QCoreApplication::translate("QObject", "IIR"), QCoreApplication::translate("QObject", "Custom")});
}

void XoverTypeListModel::setDeviceHasIirFilters(bool has)
{
    m_deviceHasIirFilters = has;
}

bool XoverTypeListModel::isXoverTypeAllowed(int type) const
{
    return m_deviceHasIirFilters || isFirOrCustom(type);
}

Qt::ItemFlags XoverTypeListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QStringListModel::flags(index);
    // The row stays visible but cannot be picked. Views learn of a changed device flag only when
    // they ask again.
    if (!m_deviceHasIirFilters && !isFirOrCustom(index.row()))
        flags &= ~Qt::ItemIsEnabled;
    return flags;
}
