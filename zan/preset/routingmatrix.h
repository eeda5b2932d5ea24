#pragma once

#include "zan/preset/routingitem.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace Zan {

class TIAddr;
class TreeItem;

// The routing of a preset: one cell per pair of preset input and output. A cell's address is
// /matrix[0]/input[i]/output[o]/matrix[0].
//
// Every read and write is bounds-checked: routing addresses reach the matrix from outside (live
// commands, preset images) without the owner being able to ask hasAddress first. Reads outside the
// matrix answer a default cell (an invalid QVariant from readValue); writes outside change nothing.
class RoutingMatrix : public QObject
{
    Q_OBJECT

public:
    explicit RoutingMatrix(QObject *parent = nullptr);

    RoutingMatrix *clone(QObject *parent) const;
    // Takes the other matrix's cells and dimensions; emits nothing.
    void copyStateFrom(const RoutingMatrix *other);

    int inputCount() const { return m_cells.size(); }
    int outputCount() const { return m_cells.isEmpty() ? 0 : m_cells.first().size(); }

    double gain(int input, int output) const;
    double delay(int input, int output) const;
    bool onOffState(int input, int output) const;
    bool excludeFromDelay(int input, int output) const;
    RoutingItem routingItem(int input, int output) const;

    // Each changes one field of one cell and emits entryChanged when it changed; answers that.
    bool setGain(int input, int output, double gainDb);
    bool setDelay(int input, int output, double delayS);
    bool setOnOffState(int input, int output, bool on);
    bool setExcludeFromDelay(int input, int output, bool exclude);
    // False, without change, outside the matrix; otherwise sets all four fields, emits
    // entryChanged once (changed or not) and answers true.
    bool setData(int input, int output, double gainDb, double delayS, bool onOffState, bool excludeFromDelay);

    // Cells inside both the old and the new size keep their values; new cells are default.
    // Emits nothing.
    void setDimensions(int inputs, int outputs);
    // Sizes to the device item's numbers of "input" and "output" children.
    void adaptDimensionsToDeviceItem(const TreeItem *deviceItem);

    static TIAddr addressForItem(int input, int output);
    bool hasAddress(const TIAddr &address) const;
    // The cell at the address's first "input" and "output" steps as a RoutingItem; an invalid
    // QVariant when the address names no cell of this matrix.
    QVariant readValue(const TIAddr &address) const;

signals:
    void entryChanged(int input, int output);

private:
    bool contains(int input, int output) const;
    // Applies change to the cell and emits entryChanged when it reports a change.
    template<typename Change>
    bool changeCell(int input, int output, Change change);
    // The indices of the address's first "input" and "output" steps; false when one is missing.
    static bool cellIndices(const TIAddr &address, int *input, int *output);

    QVector<QVector<RoutingItem>> m_cells; // one row per input, one cell per output
};

} // namespace Zan
