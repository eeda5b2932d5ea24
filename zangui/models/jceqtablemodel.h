#pragma once

#include "zangui/models/eqtablemodel.h"

#include <QVector>

class QAction;

namespace Qel::Cus {
class DeviceWatcher;
}

namespace ZanGui {

// The EQ table of a user preset's channel in a controller window: a "Reset" column that takes a band
// back to its base preset's, and a limit of bands that may be switched on, lowered by a stereo-linked
// neighbour with fewer bands and by the bands custom controllers put on the channel.
class JcEqTableModel : public EqTableModel
{
    Q_OBJECT

public:
    enum : int { ResetColumn = QualityColumn + 1 };
    // Rows served with a reset action.
    static constexpr int MaxRows = 20;

    // Neither preset nor watcher is owned; the watcher may be null.
    JcEqTableModel(Zan::DPreset *preset, const Zan::TIAddr &channel, const Qel::Cus::DeviceWatcher *watcher,
                   QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QString sectionHeader(int column) const override;

    int maxEnabledEqs() const { return m_maxEnabled; }
    QAction *resetAction(int row) const { return row >= 0 && row < m_resetActions.size() ? m_resetActions[row] : nullptr; }

public slots:
    void updateMaxEnabledEqId();
    // Takes the row's band back to the base preset's; a base that lacks it is logged, the band kept.
    void resetEq(int row);

private:
    void buildResetActions();
    // The actions work only while the context supplies a base preset.
    void updateResetActionsEnabled();
    Zan::DPreset *basePreset() const;

    const Qel::Cus::DeviceWatcher *m_watcher;
    QVector<QAction *> m_resetActions;
    int m_maxEnabled = MaxRows;
};

} // namespace ZanGui
