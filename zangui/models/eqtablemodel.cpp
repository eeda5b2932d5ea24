/*
 * Lays out an EQ band as five columns, one for each tagged value of the band's tree item. Column
 * numbers index the parallel tables below, and tagForColumn() and columnRangeByTag() translate
 * between columns and tags. data() handles sizes, alignment, frequency texts and abbreviated types
 * and leaves the rest to AbstractTreeTableModel. setData() lets the base write and then decides
 * from the band's earlier active state whether eqEffectivelyChanged is due.
 */
#include "zangui/models/eqtablemodel.h"

#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSize>

#include <array>

namespace {

// Indexed by EQ type, so the order must match the type numbers. The macro merely marks the texts;
// eqTypeAbbreviation() translates them at run time and must use the same context, "QObject".
const std::array<const char *, 11> Abbreviations{
    QT_TRANSLATE_NOOP("QObject", "LP6"),   QT_TRANSLATE_NOOP("QObject", "LP12"),
    QT_TRANSLATE_NOOP("QObject", "HP6"),   QT_TRANSLATE_NOOP("QObject", "HP12"),
    QT_TRANSLATE_NOOP("QObject", "Bell"),  QT_TRANSLATE_NOOP("QObject", "LSH6"),
    QT_TRANSLATE_NOOP("QObject", "LSH12"), QT_TRANSLATE_NOOP("QObject", "HSH6"),
    QT_TRANSLATE_NOOP("QObject", "HSH12"), QT_TRANSLATE_NOOP("QObject", "AP6"),
    QT_TRANSLATE_NOOP("QObject", "AP12")};

// Tags, Headers and Widths must keep the order of the Column enum, since a column number indexes
// them.
const std::array<Zan::Tag, 5> Tags{Zan::ActiveTag, Zan::EqTypeTag, Zan::FrequencyTag, Zan::GainTag, Zan::QualityTag};
const std::array<const char *, 5> Headers{"", QT_TRANSLATE_NOOP("ZanGui::EqTableModel", "EQ-Type"),
                                          QT_TRANSLATE_NOOP("ZanGui::EqTableModel", "Frequency"),
                                          QT_TRANSLATE_NOOP("ZanGui::EqTableModel", "Gain"),
                                          QT_TRANSLATE_NOOP("ZanGui::EqTableModel", "Quality")};
const std::array<int, 5> Widths{30, 110, 85, 55, 60};
constexpr int AbbreviatedTypeWidth = 60;
constexpr int RowHeight = 20;

} // namespace

namespace ZanGui {

QString eqTypeAbbreviation(int eqType)
{
    if (eqType < 0 || eqType >= int(Abbreviations.size()))
        return QStringLiteral("?");
    return QCoreApplication::translate("QObject", Abbreviations[eqType]);
}

// Position i holds the text of type i, so "Bell" is at position 4.
QStringList eqTypeAbbreviations()
{
    QStringList texts;
    for (int type = 0; type < int(Abbreviations.size()); ++type)
        texts.append(eqTypeAbbreviation(type));
    return texts;
}

EqTableModel::EqTableModel(QObject *parent)
    : AbstractTreeTableModel(Zan::EqTag, parent)
{
    // An added band is active.
    connect(this, &QAbstractItemModel::rowsInserted, this, &EqTableModel::eqEffectivelyChanged);
}

int EqTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Tags.size());
}

QString EqTableModel::sectionHeader(int column) const
{
    const QString source = tableEntry(Headers, column);
    // The active column has an empty title, which is returned without a translation lookup.
    return source.isEmpty() ? source : tr(qPrintable(source));
}

const Zan::Tag *EqTableModel::tagForColumn(int column) const
{
    return tableTag(Tags, column);
}

QPair<int, int> EqTableModel::columnRangeByTag(const QString &tag) const
{
    // A type change can switch the gain and quality cells on or off.
    if (tag == Zan::EqTypeTag)
        return {0, columnCount() - 1};
    return singleColumnRange(Tags, tag);
}

bool EqTableModel::isItemEnabled(const Zan::TreeItem *item) const
{
    return Zan::isEqValueMeaningful(item);
}

QVariant EqTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    // Subclasses add columns, such as the remove button in column 5; the bound keeps those from
    // indexing past the five widths.
    if (role == Qt::SizeHintRole && column < int(Tags.size())) {
        const int width = column == TypeColumn && m_useAbbreviations ? AbbreviatedTypeWidth : Widths[column];
        return Scaler().size(QSize(width, RowHeight));
    }
    if (role == Qt::TextAlignmentRole && column != TypeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::DisplayRole && column == FrequencyColumn) {
        const Zan::TreeItem *item = itemByIndex(index);
        if (!item)
            return {};
        const double hz = item->data().toDouble();
        const QString unit = item->description()->unit();
        const QLocale locale;
        // With the unit Hz, 800 reads "800 Hz" and 1250 reads "1.25 kHz", with the decimal sign of
        // the locale.
        if (hz < 1000.0)
            return locale.toString(hz, 'g', 6) + QLatin1Char(' ') + unit;
        return locale.toString(hz / 1000.0, 'g', 6) + QStringLiteral(" k") + unit;
    }
    if (m_useAbbreviations && column == TypeColumn) {
        // The edit role is abbreviated as well, so that the current text matches an entry of the
        // list given for ValueListRole.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            const Zan::TreeItem *band = itemByRow(index.row());
            return band ? QVariant(ZanGui::eqTypeAbbreviation(Zan::eqTypeOfItem(band, 0))) : QVariant();
        }
        if (role == ValueListRole)
            return ZanGui::eqTypeAbbreviations();
    }
    return AbstractTreeTableModel::data(index, role);
}

bool EqTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Read before the write, which may replace this very value. The parameter hides the index()
    // method, hence this->.
    const bool wasActive = data(this->index(index.row(), ActiveColumn), Qt::DisplayRole).toBool();
    const bool written = AbstractTreeTableModel::setData(index, value, role);
    // In the active column a flip of the state counts, in the others whether the band is on: a new
    // gain on an inactive band emits nothing, nor does writing true to a band that is already
    // active.
    if (written && (index.column() == ActiveColumn ? value.toBool() != wasActive : wasActive))
        emit eqEffectivelyChanged();
    return written;
}

} // namespace ZanGui
