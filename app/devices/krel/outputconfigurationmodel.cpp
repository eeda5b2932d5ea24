/*
 * Table model of which amplifier outputs each logical channel plays on, with channels as rows and
 * outputs as columns. readFromPreset loads the assignment, edits through setData change only the
 * model, and writeToPreset puts the result back. A channel with a known speaker preset takes a
 * block of neighbouring outputs, described by its first output and its number of components. A
 * channel without one keeps an explicit list of outputs instead. Painting, issue texts and writing
 * all go through blockContains, so they agree on who has which output. Overlapping blocks are
 * allowed while editing and reported as conflicts.
 */
#include "app/devices/krel/outputconfigurationmodel.h"

#include "app/devices/krel/routinggridhelpers.h"
#include "app/logging.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/readdelay.h"
#include "qel/preset/xoverpresetids.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QSize>

namespace KrelCon {
namespace {

const QSize RowHeaderSize(165, 24);

// A missing address reads as 0, the same as a stored 0.
int readInt(const Zan::DPreset *preset, const Zan::TIAddr &address)
{
    return preset->hasAddress(address) ? preset->readValue(address).toInt() : 0;
}

} // namespace

OutputConfigurationModel::OutputConfigurationModel(QObject *parent) : QAbstractTableModel(parent) {}

OutputConfigurationModel::~OutputConfigurationModel() = default;

// Rebuilds all rows inside a model reset, so edits not yet written are dropped. Example: input
// references 0, 0, 1, 1 give channel 0 the first output 0 and channel 1 the first output 2.
void OutputConfigurationModel::readFromPreset(const Zan::DPreset *preset,
                                              const Zan::XoverPresetInfoProvider &catalogue)
{
    beginResetModel();
    m_nOutputs = Zan::TreeItemAddressHelper::nOutputs(preset);
    m_rows.clear();
    for (const Zan::TreeItem *channel : channelItems(preset)) {
        // A channel without a speaker preset reference gets an empty category list, which the rest
        // of the model takes as "preset missing".
        const Zan::TreeItem *ref = channel->childOrNull(Zan::SpeakerPresetRefTag, 0);
        m_rows.append({channelName(channel), channelColour(channel),
                       ref ? Qel::Amp2::infoForItem(ref, catalogue).channelCategories
                           : QVector<Zan::SpeakerChannelCategory>(),
                       {}});
    }
    m_firstOutputs.clear();
    const QVector<int> refs = Qel::Amp2::readInputRefs(preset);
    for (int row = 0; row < m_rows.size(); ++row) {
        // The lowest output that refers to the channel starts its block. A channel no output
        // refers to gets no entry in m_firstOutputs, and that absence is what marks it as
        // unassigned.
        const int first = refs.indexOf(row);
        if (first >= 0)
            m_firstOutputs.insert(row, first);
        if (!m_rows.at(row).categories.isEmpty())
            continue;
        // Without categories the size of the block is unknown, so each output is recorded with the
        // component it plays. These outputs need not be neighbours. Both limits are checked, as
        // the list of references may be longer or shorter than the number of outputs.
        for (int j = 0; j < refs.size() && j < m_nOutputs; ++j) {
            if (refs.at(j) == row) {
                const Zan::TIAddr component = Zan::outputItemAddress(j).child(Zan::SpeakerComponentChannelIdTag);
                m_rows[row].keptOutputs.append({j, readInt(preset, component)});
            }
        }
    }
    endResetModel();
}

// Touches only outputs whose source differs from the preset. Unchanged outputs therefore keep
// their mute state, and a second call with the same assignment finds nothing to write.
void OutputConfigurationModel::writeToPreset(Zan::DPreset *preset) const
{
    if (m_nOutputs < 1)
        return;
    for (int j = 0; j < m_nOutputs; ++j) {
        const QPair<int, int> source = sourceOfOutput(j);
        const Zan::TIAddr output = Zan::outputItemAddress(j);
        const Zan::TIAddr inputRef = output.child(Zan::InputRefTag);
        const Zan::TIAddr component = output.child(Zan::SpeakerComponentChannelIdTag);
        if (readInt(preset, inputRef) == source.first && readInt(preset, component) == source.second)
            continue;
        // The mute goes first, so that the output is not heard while its channel and component
        // change one after the other. Nothing here unmutes it afterwards.
        Zan::TreeItemAddressHelper::tryWrite(preset, output.child(Zan::MuteTag), true);
        preset->writeValue(inputRef, source.first, false);
        preset->writeValue(component, source.second, false);
    }
}

// Returns the channel and component for an output. A two-way channel 1 starting at output 2 gives
// {1, 1} for output 3. Where blocks overlap the lowest row wins, and an output in no block is
// free, with component 0.
QPair<int, int> OutputConfigurationModel::sourceOfOutput(int output) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!blockContains(row, output))
            continue;
        if (m_rows.at(row).categories.isEmpty())
            return {row, keptComponent(row, output)};
        return {row, output - firstOutput(row)};
    }
    return {Qel::Amp2::FreeOutput, 0};
}

// Refreshes the headers without a reset, so assignments being edited survive. Only rows present in
// both the preset and the model are updated.
void OutputConfigurationModel::updateChannelNamesAndColoursFromPreset(const Zan::DPreset *preset)
{
    const QList<Zan::TreeItem *> channels = channelItems(preset);
    const int n = qMin(channels.size(), m_rows.size());
    for (int i = 0; i < n; ++i) {
        m_rows[i].name = channelName(channels.at(i));
        m_rows[i].colour = channelColour(channels.at(i));
    }
    if (!m_rows.isEmpty())
        emit headerDataChanged(Qt::Vertical, 0, m_rows.size() - 1);
}

void OutputConfigurationModel::setAccentChannel(const Zan::TIAddr &channel)
{
    // -1 means no accent; headerData then marks no row as standing back.
    m_accentChannel = channel.isEmpty() ? -1 : channel.last().second;
}

int OutputConfigurationModel::firstOutput(int row) const
{
    // An unassigned channel's block lies beyond the last column.
    return m_firstOutputs.value(row, m_nOutputs);
}

// 0 means that the speaker preset is missing, not that the channel is unassigned.
int OutputConfigurationModel::componentCount(int row) const
{
    return m_rows.at(row).categories.size();
}

// The one test for whether a row has an output. The block is not cut at the last column: three
// components from output 2 on cover 2, 3 and 4 even with four outputs, and issues() relies on that
// overhang being measurable. For an unassigned row the start equals the number of outputs, so no
// real column matches.
bool OutputConfigurationModel::blockContains(int row, int column) const
{
    if (m_rows.at(row).categories.isEmpty())
        return m_firstOutputs.contains(row) && keptComponent(row, column) >= 0;
    const int first = firstOutput(row);
    return column >= first && column < first + componentCount(row);
}

// The component a kept output of the row plays, or -1 when the row keeps no such output.
int OutputConfigurationModel::keptComponent(int row, int column) const
{
    for (const QPair<int, int> &kept : m_rows.at(row).keptOutputs) {
        if (kept.first == column)
            return kept.second;
    }
    return -1;
}

bool OutputConfigurationModel::isActive(const QModelIndex &cell) const
{
    return cell.isValid() && blockContains(cell.row(), cell.column());
}

// Tells whether another row claims the same output. It does not ask whether the cell's own row
// does, so callers test that first.
bool OutputConfigurationModel::hasConflict(const QModelIndex &cell) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (row != cell.row() && blockContains(row, cell.column()))
            return true;
    }
    return false;
}

// Finds the cells a click on the hovered one would assign together, so its cases must match those
// in setData. Two components pair columns 0 with 1 and 2 with 3.
bool OutputConfigurationModel::isRelated(const QModelIndex &cell, const QModelIndex &other) const
{
    if (!cell.isValid() || !other.isValid() || cell.row() != other.row())
        return false;
    const int n = componentCount(cell.row());
    switch (n) {
    case 1: return cell.column() == other.column();
    case 2: return cell.column() / 2 == other.column() / 2;
    // Three components always start at output 0, so columns 0 to 2 light up wherever in the row
    // the mouse is, column 3 included.
    case 3: return cell.column() != 3;
    case 4: return true;
    // A channel whose speaker preset is gone has no outputs of its own to go with: the grid notes it.
    case 0: return false;
    default: qCWarning(lcApp) << "Unsupported number of channels:" << n; return false;
    }
}

// Lists what is wrong with the current assignment, at most one line for each kind; an empty list
// means none of the three problems was found. A block of three starting at output 2 of four ends
// at 5, so its channel is reported as short of outputs.
QStringList OutputConfigurationModel::issues() const
{
    bool conflicting = false;
    QVector<int> unassigned;
    QVector<int> cut;
    for (int row = 0; row < m_rows.size(); ++row) {
        for (int column = 0; column < m_nOutputs; ++column) {
            if (blockContains(row, column) && hasConflict(index(row, column)))
                conflicting = true;
        }
        if (!m_firstOutputs.contains(row))
            unassigned.append(row);
        else if (!m_rows.at(row).categories.isEmpty() && firstOutput(row) + componentCount(row) > m_nOutputs)
            cut.append(row); // a component no output would play
    }
    QStringList result;
    if (conflicting)
        result << tr("Conflicting output assignments");
    if (!unassigned.isEmpty())
        result << tr("No output assigned to %1").arg(channelsString(unassigned));
    if (!cut.isEmpty())
        result << tr("Not enough outputs for %1").arg(channelsString(cut));
    return result;
}

// These are remarks rather than issues. A channel that has neither preset nor outputs is left to
// issues(), which lists it as unassigned.
QStringList OutputConfigurationModel::notes() const
{
    QStringList result;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).categories.isEmpty() && m_firstOutputs.contains(row))
            result << tr("The speaker preset of %1 is missing: its outputs are kept as they are")
                          .arg(channelsString({row}));
    }
    return result;
}

// Names a single channel in quotes and sums up several as "some channels", which keeps the
// messages short.
QString OutputConfigurationModel::channelsString(const QVector<int> &rows) const
{
    if (rows.size() == 1)
        return QLatin1Char('"') + m_rows.value(rows.first()).name + QLatin1Char('"');
    return tr("some channels");
}

// Walks the real columns only, so the part of a block beyond the last output is left out.
QVector<int> OutputConfigurationModel::outsForChannel(int row) const
{
    QVector<int> outputs;
    for (int column = 0; column < m_nOutputs; ++column) {
        if (blockContains(row, column))
            outputs.append(column);
    }
    return outputs;
}

// The position in the outer list is the row. An output in conflict appears under each row that
// claims it, and an unassigned row has an empty list.
QVector<QVector<int>> OutputConfigurationModel::outputSelection() const
{
    QVector<QVector<int>> selection;
    for (int row = 0; row < m_rows.size(); ++row)
        selection.append(outsForChannel(row));
    return selection;
}

// A table: cells have no children.
int OutputConfigurationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int OutputConfigurationModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_nOutputs;
}

QVariant OutputConfigurationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const bool occupied = isActive(index);
    switch (role) {
    case Qt::DisplayRole:
        if (!occupied || m_rows.at(index.row()).categories.isEmpty())
            return QString();
        // The column's distance from the start of the block picks the component. The check above
        // guarantees that it lies within the category list.
        return Qel::speakerChannelCategoryNameShort(
            m_rows.at(index.row()).categories.at(index.column() - firstOutput(index.row())));
    case Qt::EditRole: return occupied;
    // Occupancy for painting: 0 is free, 1 assigned, 2 assigned and claimed by another channel
    // too.
    case Qt::UserRole: return occupied ? (hasConflict(index) ? 2 : 1) : 0;
    // Hover state for painting: 2 is the cell under the mouse, 1 a cell that would be assigned
    // with it, 0 the rest.
    case Qt::UserRole + 1:
        if (index == QModelIndex(m_hovered))
            return 2;
        return isRelated(index, m_hovered) ? 1 : 0;
    default: return QVariant();
    }
}

// EditRole assigns or clears a whole block, not a single cell, and UserRole + 1 moves the hover.
// Other rows are never pushed aside; an overlap simply shows up as a conflict.
bool OutputConfigurationModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole) {
        const int row = index.row();
        if (value.toBool()) {
            const int n = componentCount(row);
            switch (n) {
            case 1: m_firstOutputs[row] = index.column(); break;
            // Integer division rounds down to an even start: a click on column 3 gives 2, so the
            // pair is outputs 2 and 3.
            case 2: m_firstOutputs[row] = index.column() / 2 * 2; break;
            case 3:
            case 4: m_firstOutputs[row] = 0; break;
            // Without its speaker preset the channel keeps the outputs it has.
            case 0: return true;
            default: qCWarning(lcApp) << "Unsupported number of channels:" << n; return true;
            }
        } else {
            m_firstOutputs.remove(row);
        }
        // One edit can create or clear conflicts in other rows, so the whole table is announced as
        // changed.
        emitAll();
        // The row header shows the channel's outputs.
        emit headerDataChanged(Qt::Vertical, row, row);
        return true;
    }
    if (role == Qt::UserRole + 1) {
        // Repeated moves within one cell change nothing and cause no repaint. An invalid index
        // clears the hover.
        if (QModelIndex(m_hovered) != index) {
            m_hovered = index;
            emitAll();
        }
        return true;
    }
    return false;
}

// Columns are numbered from 1 for the user. The row header adds two roles of its own: UserRole + 2
// gives the channel's outputs as text, and UserRole + 3 is true for rows other than the accent
// channel while one is set.
QVariant OutputConfigurationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(tr("OUTPUT %1").arg(section + 1)) : QVariant();
    if (section < 0 || section >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(section);
    switch (role) {
    case Qt::DisplayRole: return row.name;
    case Qt::BackgroundRole: return row.colour;
    case Qt::SizeHintRole: return RowHeaderSize;
    case Qt::UserRole + 2: return Qel::Amp2::channelFormulaFromList(outsForChannel(section));
    case Qt::UserRole + 3: return m_accentChannel >= 0 && section != m_accentChannel;
    default: return QVariant();
    }
}

void OutputConfigurationModel::emitAll()
{
    // With no rows or no outputs there is no last cell to name in the signal.
    if (m_rows.isEmpty() || m_nOutputs < 1)
        return;
    emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_nOutputs - 1));
}

} // namespace KrelCon
