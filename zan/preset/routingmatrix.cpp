/*
 * Holds the routing as a table of cells indexed by input, then output, and gives access by index
 * pair or by tree address. Single-field reads go through routingItem and single-field writes
 * through changeCell, so the bounds check and the signal stay in one place each. Addresses are
 * turned into indices by cellIndices and then pass the same bounds check. Changes of size and
 * copied state emit nothing, so whoever makes them has to refresh listeners itself.
 */
#include "zan/preset/routingmatrix.h"

#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QtGlobal>

namespace Zan {

RoutingMatrix::RoutingMatrix(QObject *parent) : QObject(parent) {}

RoutingMatrix *RoutingMatrix::clone(QObject *parent) const
{
    auto *copy = new RoutingMatrix(parent);
    copy->copyStateFrom(this);
    return copy;
}

// The rows are implicitly shared after this; the first write on either side gives that side its
// own copy.
void RoutingMatrix::copyStateFrom(const RoutingMatrix *other)
{
    Q_ASSERT(other);
    if (other)
        m_cells = other->m_cells;
}

bool RoutingMatrix::contains(int input, int output) const
{
    return input >= 0 && input < inputCount() && output >= 0 && output < outputCount();
}

RoutingItem RoutingMatrix::routingItem(int input, int output) const
{
    return contains(input, output) ? m_cells.at(input).at(output) : RoutingItem();
}

double RoutingMatrix::gain(int input, int output) const
{
    return routingItem(input, output).gain();
}

double RoutingMatrix::delay(int input, int output) const
{
    return routingItem(input, output).delay();
}

bool RoutingMatrix::onOffState(int input, int output) const
{
    return routingItem(input, output).onOffState();
}

bool RoutingMatrix::excludeFromDelay(int input, int output) const
{
    return routingItem(input, output).excludeFromDelay();
}

// The signal goes out after the change and with no cell reference held, so a directly connected
// slot reads the new value and may even resize the matrix.
template<typename Change>
bool RoutingMatrix::changeCell(int input, int output, Change change)
{
    if (!contains(input, output))
        return false;
    if (!change(m_cells[input][output]))
        return false;
    emit entryChanged(input, output);
    return true;
}

bool RoutingMatrix::setGain(int input, int output, double gainDb)
{
    return changeCell(input, output, [gainDb](RoutingItem &cell) { return cell.setGain(gainDb); });
}

bool RoutingMatrix::setDelay(int input, int output, double delayS)
{
    return changeCell(input, output, [delayS](RoutingItem &cell) { return cell.setDelay(delayS); });
}

bool RoutingMatrix::setOnOffState(int input, int output, bool on)
{
    return changeCell(input, output, [on](RoutingItem &cell) { return cell.setOnOffState(on); });
}

bool RoutingMatrix::setExcludeFromDelay(int input, int output, bool exclude)
{
    return changeCell(input, output, [exclude](RoutingItem &cell) { return cell.setExcludeFromDelay(exclude); });
}

// The setters' answers are ignored on purpose of the single signal, which follows the fourth store
// so that listeners never see a half-written cell.
bool RoutingMatrix::setData(int input, int output, double gainDb, double delayS, bool onOffState,
                            bool excludeFromDelay)
{
    if (!contains(input, output))
        return false;
    RoutingItem &cell = m_cells[input][output];
    cell.setGain(gainDb);
    cell.setDelay(delayS);
    cell.setOnOffState(onOffState);
    cell.setExcludeFromDelay(excludeFromDelay);
    emit entryChanged(input, output);
    return true;
}

// Negative counts become 0. Every row gets the same length, which outputCount relies on because it
// looks at the first row only. With 0 inputs there are no rows, so the number of outputs is not
// remembered: setDimensions(0, 8) leaves outputCount at 0.
void RoutingMatrix::setDimensions(int inputs, int outputs)
{
    m_cells.resize(qMax(inputs, 0));
    for (QVector<RoutingItem> &row : m_cells)
        row.resize(qMax(outputs, 0));
}

void RoutingMatrix::adaptDimensionsToDeviceItem(const TreeItem *deviceItem)
{
    Q_ASSERT(deviceItem);
    if (deviceItem)
        setDimensions(deviceItem->childCountByXmlTag(InputTag), deviceItem->childCountByXmlTag(OutputTag));
}

// The indices are not checked against any matrix. A tag without a number after it gets index 0, as
// both matrix steps do.
TIAddr RoutingMatrix::addressForItem(int input, int output)
{
    return TIAddr{MatrixTag, InputTag, input, OutputTag, output, MatrixTag};
}

// Writes the results only when both steps exist. The indices come back unchecked and may be
// negative, so callers follow up with contains.
bool RoutingMatrix::cellIndices(const TIAddr &address, int *input, int *output)
{
    const int inputLevel = address.positionOf(InputTag);
    const int outputLevel = address.positionOf(OutputTag);
    if (inputLevel < 0 || outputLevel < 0)
        return false;
    *input = address.at(inputLevel).second;
    *output = address.at(outputLevel).second;
    return true;
}

// The level test comes first, so first and last are not asked of an empty address.
bool RoutingMatrix::hasAddress(const TIAddr &address) const
{
    int input = 0;
    int output = 0;
    return address.level() == 4 && address.first().first == MatrixTag && address.last().first == MatrixTag
           && cellIndices(address, &input, &output) && contains(input, output);
}

// Accepts more than hasAddress does, since neither depth nor matrix steps are tested:
// /input[1]/output[2] alone reads cell (1, 2).
QVariant RoutingMatrix::readValue(const TIAddr &address) const
{
    int input = 0;
    int output = 0;
    if (!cellIndices(address, &input, &output) || !contains(input, output))
        return QVariant();
    return QVariant::fromValue(m_cells.at(input).at(output));
}

} // namespace Zan
