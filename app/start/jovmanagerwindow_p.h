#pragma once

#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/start/jovmanagerwindow.h"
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
