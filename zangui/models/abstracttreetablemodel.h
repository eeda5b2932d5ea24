#pragma once

#include "zan/preset/tiaddr.h"

#include <QAbstractTableModel>
#include <QPair>
#include <QPointer>
#include <QString>

#include <array>
#include <cstddef>

namespace Zan {
class DPreset;
class TreeItem;
} // namespace Zan

namespace ZanGui {

// A table over the children with one tag of one preset-tree item (the EQ bands of a channel, the
// filters of a crossover): one row per child, one column per value child of it. Reads and writes the
// preset directly, follows its change signals and answers the item descriptions' ranges, units and
// value lists through custom roles, so that one family of delegates edits every cell.
class AbstractTreeTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role : int {
        BinaryValueRole = Qt::UserRole, // 256
        EditorTypeRole,                 // "valuelist", "button", "int", "scalar", "string", "unknown"
        ButtonTypeRole,                 // "checkbox"
        MinimumRole,
        MaximumRole,
        StepRole,
        SuffixRole,
        ValueListRole,
        ValueListDataRole,
        RawValueRole,
        RowRole,
        HoveredRole,
        SampleRateRole, // 268
    };
    Q_ENUM(Role)
    // Models built on this one number their own roles on from SampleRateRole: these never move.
    static_assert(EditorTypeRole == Qt::UserRole + 1 && SampleRateRole == Qt::UserRole + 12, "role numbers");

    AbstractTreeTableModel(const Zan::Tag &tag, QObject *parent = nullptr);

    // The rows become the children with this model's tag of the item at address.
    void setAddress(Zan::DPreset *preset, const Zan::TIAddr &address);
    Zan::DPreset *preset() const;
    const Zan::TIAddr &address() const { return m_address; }
    const Zan::Tag &tag() const { return m_tag; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Writes cleaned and clamped; false when the preset refuses the value (it throws then).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Removes one row; any other count, a row out of range or a row the description needs refuse.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Writes uncleaned and reports the whole row; a refused value is logged and changes nothing.
    void setChildItemData(int row, const Zan::Tag &childTag, const QVariant &value);
    virtual bool mayAddElement() const;
    bool mayRemoveElement() const;
    bool isRowActive(int row) const;
    Zan::TreeItem *itemByRow(int row) const;
    Zan::TreeItem *itemByIndex(const QModelIndex &index) const;
    Zan::TIAddr addrByIndex(const QModelIndex &index) const;
    Zan::TreeItem *rootItem() const;
    double samplerate() const;
    QPair<double, double> valueRangeForIdx(const QModelIndex &index) const;
    void setHoveredEq(int row);
    int hoveredRow() const { return m_hoveredRow; }

    virtual QString sectionHeader(int column) const = 0;
    // Null for a column that shows no child of the row.
    virtual const Zan::Tag *tagForColumn(int column) const = 0;
    // First and last column showing the tag; (-1, -1) for none.
    virtual QPair<int, int> columnRangeByTag(const QString &tag) const = 0;

public slots:
    // Appends an active row and returns its index; -1 (and no change) when the description allows no
    // further child.
    int addElement();
    void clear();

protected:
    // Helpers of models whose columns come from fixed tables: the entry of a column (empty or null
    // outside the table) and the one-column range of a tag ((-1, -1) when the table lacks it).
    template <std::size_t N>
    static QString tableEntry(const std::array<const char *, N> &table, int column)
    {
        return column >= 0 && column < int(N) ? QString::fromLatin1(table[column]) : QString();
    }
    template <std::size_t N>
    static const Zan::Tag *tableTag(const std::array<Zan::Tag, N> &tags, int column)
    {
        return column >= 0 && column < int(N) ? &tags[column] : nullptr;
    }
    template <std::size_t N>
    static QPair<int, int> singleColumnRange(const std::array<Zan::Tag, N> &tags, const QString &tag)
    {
        for (int column = 0; column < int(N); ++column) {
            if (tag == tags[column])
                return {column, column};
        }
        return {-1, -1};
    }

    virtual void onAddressSet() {}
    virtual bool isItemEnabled(const Zan::TreeItem *item) const;

private:
    void onValueChanged(const Zan::TIAddr &changed);
    void onStructureChanged(const Zan::TIAddr &changed);
    void emitRowChanged(int row);

    Zan::Tag m_tag;
    QPointer<Zan::DPreset> m_preset;
    Zan::TIAddr m_address;
    int m_hoveredRow = -1;
    bool m_changingStructure = false;
};

} // namespace ZanGui
