#pragma once

#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/start/jovmanagerwindow.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/overviewmodel.h"
#include "zan/devices/device.h"

#include <QSortFilterProxyModel>

// The device table's rows, offline devices shown or not.
class JovManagerWindow::DeviceSortFilterModel : public QSortFilterProxyModel
{
public:
    DeviceSortFilterModel(DeviceOverviewModel *source, QObject *parent)
        : QSortFilterProxyModel(parent)
        , m_source(source)
    {
        setSourceModel(source);
    }

    void setOfflineShown(bool shown)
    {
        m_offlineShown = shown;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        if (m_offlineShown)
            return true;
        const Zan::Device *device = m_source->deviceForRow(row);
        return device && device->isOnline();
    }

private:
    DeviceOverviewModel *m_source;
    bool m_offlineShown = true;
};

// The custom controllers' rows A to Z by name, equal names by the controller's id: the model keeps the
// order in which they were found, which changed from one run to the next.
class JovManagerWindow::CusConSortModel : public QSortFilterProxyModel
{
public:
    CusConSortModel(Qel::Cus::OverviewModel *source, QObject *parent)
        : QSortFilterProxyModel(parent)
        , m_source(source)
    {
        setSourceModel(source);
        setSortCaseSensitivity(Qt::CaseInsensitive);
        sort(Qel::Cus::OverviewModel::ColName);
    }

    const Qel::Cus::OverviewModel::Entry *entryAt(const QModelIndex &index) const
    {
        return m_source->entryForRow(mapToSource(index).row());
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const int byName = QString::compare(left.data().toString(), right.data().toString(), Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        const Qel::Cus::OverviewModel::Entry *a = m_source->entryForRow(left.row());
        const Qel::Cus::OverviewModel::Entry *b = m_source->entryForRow(right.row());
        return a && b && a->syncer->id() < b->syncer->id();
    }

private:
    Qel::Cus::OverviewModel *m_source;
};
