/*
 * Turns each channel's stored input type into a set of selected grid columns and back.
 * readFromPreset() rebuilds the rows and selections, setData() changes a selection, and
 * writeToPreset() converts the selections into input types again; edits stay in the model until
 * then. The pairing rule is kept by flags(), which enables just the cells that fit the current
 * selection, and inputtypeOfColumns() relies on it. Rows and channels are matched by position, so
 * a changed channel list needs a new readFromPreset().
 */
#include "app/devices/krel/inputmixmodel.h"

#include "app/devices/krel/routinggridhelpers.h"
#include "app/logging.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"

#include <QSize>

namespace KrelCon {
namespace {

using Columns = QSet<InputMixModel::Column>;

// Input type <-> columns, for the types the grid can show.
const struct
{
    int inputtype;
    std::initializer_list<InputMixModel::Column> columns;
} Correspondence[] = {
    {Zan::InputAnalog1, {InputMixModel::A1}},
    {Zan::InputAnalog2, {InputMixModel::A2}},
    {Zan::InputAnalogSum, {InputMixModel::A1, InputMixModel::A2}},
    {Zan::InputAnalog3, {InputMixModel::A3}},
    {Zan::InputAnalog4, {InputMixModel::A4}},
    {Zan::InputAnalogSum34, {InputMixModel::A3, InputMixModel::A4}},
    {Zan::InputAes1, {InputMixModel::D1}},
    {Zan::InputAes2, {InputMixModel::D2}},
    {Zan::InputAesSum, {InputMixModel::D1, InputMixModel::D2}},
    {Zan::InputAes3, {InputMixModel::D3}},
    {Zan::InputAes4, {InputMixModel::D4}},
    {Zan::InputAesSum34, {InputMixModel::D3, InputMixModel::D4}},
    {Zan::InputUltimo1, {InputMixModel::N1}},
    {Zan::InputUltimo2, {InputMixModel::N2}},
    {Zan::InputUltimo3, {InputMixModel::N3}},
    {Zan::InputUltimo4, {InputMixModel::N4}},
    {Zan::InputUltimoSum12, {InputMixModel::N1, InputMixModel::N2}},
    {Zan::InputUltimoSum34, {InputMixModel::N3, InputMixModel::N4}},
    {Zan::InputOff, {}},
};

// Indexed by Column. QT_TRANSLATE_NOOP only marks the texts for extraction; headerData()
// translates them, and the context must name this class for tr() to find them.
const char *const ColumnLabels[] = {QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "A1"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "A2"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "A3"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "A4"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "D1"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "D2"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "D3"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "D4"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "N1"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "N2"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "N3"),
                                    QT_TRANSLATE_NOOP("KrelCon::InputMixModel", "N4")};

const QSize CellSize(24, 24);
const QSize RowHeaderSize(165, 24);

bool isNetwork(int column)
{
    return column >= InputMixModel::N1 && column <= InputMixModel::N4;
}

bool holdsNetwork(const Columns &columns)
{
    for (InputMixModel::Column c : columns)
        if (isNetwork(c))
            return true;
    return false;
}

} // namespace

InputMixModel::InputMixModel(QObject *parent) : QAbstractTableModel(parent) {}

InputMixModel::~InputMixModel() = default;

// Returns true with an empty set for InputOff, so an empty set alone does not mean an unknown
// type.
bool InputMixModel::columnsOfInputtype(int inputtype, QSet<Column> *columns)
{
    for (const auto &entry : Correspondence) {
        if (entry.inputtype == inputtype) {
            *columns = Columns(entry.columns);
            return true;
        }
    }
    columns->clear();
    return false;
}

// Expects no column, one column, or the two of one pair. Both tables follow the order of Column
// and must change with it.
int InputMixModel::inputtypeOfColumns(const QSet<Column> &columns)
{
    if (columns.isEmpty())
        return Zan::InputOff;
    if (columns.size() == 2) {
        static const int Sums[] = {Zan::InputAnalogSum, Zan::InputAnalogSum34, Zan::InputAesSum,
                                   Zan::InputAesSum34,   Zan::InputUltimoSum12, Zan::InputUltimoSum34};
        // Both columns of a pair halve to the same number, so it does not matter which one the
        // unordered set yields first: D1 and D2 are 4 and 5, both give 2, and the result is
        // InputAesSum.
        return Sums[qBound(0, int(*columns.begin()) / 2, 5)];
    }
    static const int Singles[] = {Zan::InputAnalog1, Zan::InputAnalog2, Zan::InputAnalog3, Zan::InputAnalog4,
                                  Zan::InputAes1,    Zan::InputAes2,    Zan::InputAes3,    Zan::InputAes4,
                                  Zan::InputUltimo1, Zan::InputUltimo2, Zan::InputUltimo3, Zan::InputUltimo4};
    return Singles[*columns.begin()];
}

void InputMixModel::readFromPreset(const Zan::DPreset *preset)
{
    beginResetModel();
    const QList<Zan::TreeItem *> channels = channelItems(preset);
    const QStringList formulas = Qel::Amp2::channelFormulas(preset);
    m_rows.clear();
    m_selections.clear();
    m_keptRows.clear();
    for (int i = 0; i < channels.size(); ++i) {
        const Zan::TreeItem *channel = channels.at(i);
        m_rows.append({channelName(channel), channelColour(channel),
                       formulas.value(i)});
        QSet<Column> columns;
        try {
            const Zan::Inputtype type = Zan::inputtypeOfItem(channel, 0);
            if (!columnsOfInputtype(type, &columns)) {
                qCWarning(lcApp) << "Unsupported inputtype" << type;
                // The selection stays empty here, which would be written back as InputOff; the
                // kept mark makes writeToPreset() leave the stored type alone.
                m_keptRows.insert(i);
            }
        } catch (const Zan::TreeItemDataOutOfRange &) {
            // Not a type of the description: shown empty, kept as stored.
            qCWarning(lcApp) << "Unsupported inputtype" << channel->childData(Zan::InputTypeTag, 0);
            m_keptRows.insert(i);
        }
        m_selections.insert(i, columns);
    }
    m_fallbackToAnalog = preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::FallbackToAnalogTag}).toBool();
    m_fallbackToAes = preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::FallbackToAesTag}).toBool();
    endResetModel();
}

void InputMixModel::writeToPreset(Zan::DPreset *preset) const
{
    // The wildcard covers the channels. Item i is taken as the type of row i, for the same input 0
    // that readFromPreset() reads.
    const Zan::TIBAddr types{Zan::inputItemAddress(0), Zan::TIBAddr::Wildcard{}, Zan::InputTypeTag};
    const QList<Zan::TreeItem *> items = preset->itemsForAddress(types);
    const int n = qMin(items.size(), m_rows.size());
    for (int i = 0; i < n; ++i) {
        if (m_keptRows.contains(i))
            continue;
        items.at(i)->setDataFromBinaryImported(inputtypeOfColumns(selection(i)));
    }
}

// Leaves selections and formulas as they are, so edits not yet written survive a renamed or
// recoloured channel.
void InputMixModel::updateChannelNamesAndColoursFromPreset(const Zan::DPreset *preset)
{
    const QList<Zan::TreeItem *> channels = channelItems(preset);
    Q_ASSERT(channels.size() >= m_rows.size());
    // Q_ASSERT checks nothing in release builds, where this bound keeps the loop within the
    // shorter list.
    const int n = qMin(channels.size(), m_rows.size());
    for (int i = 0; i < n; ++i) {
        m_rows[i].name = channelName(channels.at(i));
        m_rows[i].colour = channelColour(channels.at(i));
    }
    if (!m_rows.isEmpty())
        emit headerDataChanged(Qt::Vertical, 0, m_rows.size() - 1);
}

void InputMixModel::updateFallbackValueFromPreset(const Zan::DPreset *preset)
{
    m_fallbackToAnalog = preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::FallbackToAnalogTag}).toBool();
    m_fallbackToAes = preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::FallbackToAesTag}).toBool();
    // The fallback flags decide which cells light besides the selected ones, so the whole grid is
    // announced.
    emitWholeRows(0, m_rows.size() - 1, 0);
}

void InputMixModel::setAccentChannel(const Zan::TIAddr &channel)
{
    // The number in the last address part is the row; -1 means no accent, and then no header is
    // dimmed.
    m_accentChannel = channel.isEmpty() ? -1 : channel.last().second;
}

void InputMixModel::setDanteAvailable(bool available)
{
    m_danteAvailable = available;
    emitWholeRows(0, m_rows.size() - 1, N1);
}

void InputMixModel::setChannelFormulas(const QVector<QVector<int>> &outputsPerChannel)
{
    Q_ASSERT(outputsPerChannel.size() <= m_rows.size());
    const int n = qMin(outputsPerChannel.size(), m_rows.size());
    // Rows beyond the end of the given list keep their formula.
    for (int i = 0; i < n; ++i)
        m_rows[i].formula = Qel::Amp2::channelFormulaFromList(outputsPerChannel.at(i));
    if (!m_rows.isEmpty())
        emit headerDataChanged(Qt::Vertical, 0, m_rows.size() - 1);
}

QSet<InputMixModel::Column> InputMixModel::selection(int row) const
{
    return m_selections.value(row);
}

// Active means selected or standing in for a selected input, so a cell can be active without being
// in the selection.
bool InputMixModel::isActive(const QModelIndex &cell) const
{
    const Columns s = selection(cell.row());
    const int c = cell.column();
    if (s.contains(Column(c)))
        return true;
    // A fallback source lights too: analog behind AES/EBU, AES/EBU behind the network.
    const int c2 = (m_fallbackToAnalog && c <= A4) ? c + 4 : c;
    if (s.contains(Column(c2)))
        return true;
    // Works on c2, so the fallbacks chain. With both on and N1 (8) selected, A1 goes from 0 to 4
    // to 8 and lights; with only the analog fallback it stops at 4 and stays dark.
    const int c3 = (m_fallbackToAes && c2 >= D1 && c2 <= D4) ? c2 + 4 : c2;
    return s.contains(Column(c3));
}

// A table: cells have no children.
int InputMixModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int InputMixModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NColumns;
}

QVariant InputMixModel::data(const QModelIndex &index, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return isActive(index);
    case Qt::SizeHintRole: return CellSize;
    case Qt::UserRole: return isActive(index) ? 1 : 0;
    case Qt::UserRole + 1: return index == QModelIndex(m_hovered) ? 2 : 0;
    default: return QVariant();
    }
}

QVariant InputMixModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // No size of its own: the header measures the titles in its font, as tall as they need at any
        // scale; the view keeps the sections no narrower than a cell.
        if (role == Qt::DisplayRole && section >= 0 && section < NColumns)
            return tr(ColumnLabels[section]);
        return QVariant();
    }
    if (section < 0 || section >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(section);
    switch (role) {
    case Qt::DisplayRole: return row.name;
    case Qt::BackgroundRole: return row.colour;
    case Qt::SizeHintRole: return RowHeaderSize;
    case Qt::UserRole + 2: return row.formula;
    case Qt::UserRole + 3: return m_accentChannel >= 0 && section != m_accentChannel;
    default: return QVariant();
    }
}

// An empty row offers each available column; a filled one just the pair of its selection, so
// moving to another pair means clearing the row first, unless the selection is an unavailable
// network input. Cells lit only as a fallback belong to another pair and so are normally disabled.
Qt::ItemFlags InputMixModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Columns s = selection(index.row());
    const int c = index.column();
    if (s.isEmpty())
        return (m_danteAvailable || !isNetwork(c)) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    const int f = *s.begin();
    if (!m_danteAvailable) {
        if (isNetwork(c))
            return Qt::NoItemFlags;
        // A network input the device no longer has: any other input may replace it.
        if (isNetwork(f))
            return Qt::ItemIsEnabled;
    }
    // With D1 (4) selected, D2 gives 5 / 2 = 2 as well and is enabled, while A4 gives 3 / 2 = 1
    // and is not.
    return c / 2 == f / 2 ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Edits do not consult flags(), so callers must pass enabled cells only; otherwise a row could
// hold columns of two pairs, which no input type expresses.
bool InputMixModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole) {
        const int row = index.row();
        const Column c = Column(index.column());
        Columns &s = m_selections[row];
        // From the first toggle on, the row's selection replaces the stored type, even when it
        // ends up empty.
        m_keptRows.remove(row);
        if (value.toBool()) {
            // The unavailable network selection is dropped whole, since adding to it would mix two
            // pairs.
            if (!m_danteAvailable && holdsNetwork(s))
                s = Columns{c};
            else
                s.insert(c);
        } else {
            s.remove(c);
        }
        // Covers the whole row, since one toggle also changes fallback lights and which other
        // cells are enabled.
        emit dataChanged(this->index(row, 0), this->index(row, NColumns - 1), {});
        return true;
    }
    if (role == Qt::UserRole + 1) {
        // Staying on the same cell emits nothing, and an invalid index clears the hover.
        if (QModelIndex(m_hovered) != index) {
            m_hovered = index;
            emitWholeRows(0, m_rows.size() - 1, 0);
        }
        return true;
    }
    return false;
}

void InputMixModel::emitWholeRows(int first, int last, int firstColumn)
{
    // Without rows the callers pass a last row of -1, for which no valid index exists.
    if (last < first)
        return;
    emit dataChanged(index(first, firstColumn), index(last, NColumns - 1));
}

} // namespace KrelCon
