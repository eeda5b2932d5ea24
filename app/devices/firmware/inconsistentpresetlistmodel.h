#pragma once

#include "zan/device/presetinfolist.h"

#include <QAbstractTableModel>
#include <QVector>

// The presets of a device merged over its components: a preset is one row where the components hold it at
// the same list position under the same name and slot. Built once from a copy of the list.
class InconsistentPresetListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum ExtPresetState { Okay = 0, Incompatible = 1, Incomplete = 2 };
    Q_ENUM(ExtPresetState)

    enum Role : int { SlotIndexRole = Qt::UserRole, ComponentsRole = Qt::UserRole + 1 };

    struct ExtPresetInfo
    {
        Zan::PresetInfoList::Index index;
        QString name;
        // Merged Zan::PresetInfoList::CompatibilityState: 2 when any component says 2, 1 when all say 1.
        int state = 0;
        QVector<int> components;
        int position = 0;
    };

    InconsistentPresetListModel(const Zan::PresetInfoList &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    ExtPresetState stateForRow(int row) const;
    ExtPresetState extPresetState(const ExtPresetInfo &entry) const;
    QString stateString(const ExtPresetInfo &entry, bool verbose) const;
    static QVariant stateColour(ExtPresetState state);
    // Exactly the components 0 … n-1 in this order.
    bool isComplete(const QVector<int> &components) const;

private:
    void buildExtPresetList(const Zan::PresetInfoList &list);

    int m_nComponents = 0;
    QVector<ExtPresetInfo> m_entries;
};
