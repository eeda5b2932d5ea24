/*
 * Serves a flat device table from rows that a test supplies through setRows(), with lookups from
 * row to device and back. The devices stay the test's own and must outlive their rows.
 */
#pragma once

#include "qel/sync/abstractdeviceoverviewmodel.h"
#include "zan/devices/device.h"

#include <QVector>

// The device table as the firmware windows read it, over devices the test owns: name and type columns and
// the two firmware-action flags per row.
class FakeDeviceOverviewModel : public Qel::AbstractDeviceOverviewModel
{
public:
    struct Row
    {
        // May be null; such a row shows no text but still answers for its two flags.
        Zan::Device *device = nullptr;
        bool updateOffered = true;
        bool uploadOffered = true;
    };

    void setRows(QVector<Row> rows)
    {
        // The reset brackets the exchange, so attached views drop their old indexes.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows.size(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Row &row = m_rows.at(index.row());
        // The flags are answered for either column, before the display text is considered.
        if (role == FwUpdateVisibleRole)
            return row.updateOffered;
        if (role == FwUploadVisibleRole)
            return row.uploadOffered;
        if (role != Qt::DisplayRole || !row.device)
            return {};
        return index.column() == NameColumn ? row.device->name() : QStringLiteral("Type %1").arg(row.device->typeId().value());
    }
    // value() gives a default row when out of range, so the result is then null.
    Zan::Device *deviceForRow(int row) const override { return m_rows.value(row).device; }
    int rowForDevice(const Zan::Device *device) const override
    {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].device == device)
                return i;
        return -1;
    }

private:
    QVector<Row> m_rows;
};
