#pragma once

// Preset items laid beside the values a speaker definition prescribes, as HTML lists for the preset
// limiter viewer.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace Zan {
class TreeItem;
}

// A child of a preset item and the value the definition prescribes; unchecked children are shown only.
struct ExpectedValue
{
    QByteArray tag; // Latin-1
    double value = 0.0;
    bool check = false;
};

// Equal within 12 significant digits; a zero equals only zero.
bool fuzzyEqualValue(double a, double b);
// The voltage of a level in dBu (0 dBu is 0.7746 V).
double dbuToVolts(double levelDbu);
// The item's "active" child reads true.
bool isItemActive(const Zan::TreeItem *item);
// One list entry per expected value, in order: the child's value, or a deviation in bold with the expected
// value beside it; a missing child as its tag followed by ": -".
QString renderItemComparison(const Zan::TreeItem *item, const QVector<ExpectedValue> &expected);
