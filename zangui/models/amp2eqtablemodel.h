#pragma once

#include "zangui/models/eqtablemodel.h"

#include "zan/cuscon/cusconeqvalue.h"

#include <QColor>
#include <QVector>

namespace Qel::Cus {
class DeviceWatcher;
}

namespace Zan {
class CusConValueAddress;
class DeviceConfigRepo;
} // namespace Zan

namespace ZanGui {

// Role answered by the controller-window EQ tables: true on the rows that custom controllers add.
constexpr int IsCusConRowRole = AbstractTreeTableModel::SampleRateRole + 1; // 269

// The EQ table of a logical channel: the channel's own bands, then, read-only, the bands that custom
// controllers apply to the channel (they take up EQ slots of the channel, so fewer may be added).
class Amp2EqTableModel : public EqTableModel
{
    Q_OBJECT

public:
    // The repository gives the units of the family's global preset; neither is owned, the watcher may be null.
    Amp2EqTableModel(const Qel::Cus::DeviceWatcher *watcher, const Zan::DeviceConfigRepo *repository,
                     QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool mayAddElement() const override;

    void setColours(const QColor &activeEq, const QColor &inactiveEq, const QColor &activeCusConEq);
    int cusConRowCount() const { return m_bands.size(); }

protected:
    void onAddressSet() override;

private:
    void updateCusConDefinitions();
    void onCusConDefinitionsChanged();
    void onCusConValuesChanged();
    int ownRowCount() const { return EqTableModel::rowCount(); }
    QVariant cusConData(int bandIndex, int column, int role) const;
    QString unitOfColumn(int column) const;

    const Qel::Cus::DeviceWatcher *m_watcher;
    const Zan::DeviceConfigRepo *m_repository;
    QVector<Zan::CusConEqValue::Band> m_bands;
    QColor m_activeEq = Qt::green;
    QColor m_inactiveEq = Qt::gray;
    QColor m_activeCusConEq = Qt::red;
};

} // namespace ZanGui
