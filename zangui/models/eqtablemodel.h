#pragma once

#include "zangui/models/abstracttreetablemodel.h"

#include <QStringList>

namespace ZanGui {

// "LP6", "Bell", "HSH12", ... for the EQ types 0 to 10; "?" for any other value.
QString eqTypeAbbreviation(int eqType);
QStringList eqTypeAbbreviations();

// The EQ bands of a channel: "active", "eqtype", "frequency", "gain", "quality". The base of every EQ
// table, and the layout the graphical EQ editor reads by column number.
class EqTableModel : public AbstractTreeTableModel
{
    Q_OBJECT

public:
    enum Column : int { ActiveColumn = 0, TypeColumn, FrequencyColumn, GainColumn, QualityColumn };

    explicit EqTableModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The write's result; eqEffectivelyChanged after a write that can change the summed response.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QString sectionHeader(int column) const override;
    const Zan::Tag *tagForColumn(int column) const override;
    QPair<int, int> columnRangeByTag(const QString &tag) const override;

    // Type cells show abbreviations; views are not told.
    void setUseAbbreviations(bool on) { m_useAbbreviations = on; }
    bool useAbbreviations() const { return m_useAbbreviations; }

signals:
    // An active band changed, or a band was switched on or off, or added.
    void eqEffectivelyChanged();

protected:
    bool isItemEnabled(const Zan::TreeItem *item) const override;

private:
    bool m_useAbbreviations = false;
};

} // namespace ZanGui
