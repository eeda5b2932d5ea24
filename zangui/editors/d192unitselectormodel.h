#pragma once

#include <QAbstractListModel>
#include <QVector>

namespace ZanGui {

// The units a Delay192Editor offers, with the decimals and step its spin box uses in each.
class D192UnitSelectorModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Unit : int { Ms = 0, Mm = 1, M = 2, Ft = 3, SamplesCurrent = 4, Samples192 = 5 };
    Q_ENUM(Unit)

    D192UnitSelectorModel(const QVector<Unit> &units, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // UserRole: the Unit; DisplayRole and ToolTipRole: its texts.
    QVariant data(const QModelIndex &index, int role) const override;

    static int decimals(Unit unit);
    static double step(Unit unit);
    static bool isUnit(int value) { return value >= Ms && value <= Samples192; }

private:
    QVector<Unit> m_units;
};

} // namespace ZanGui
