#pragma once

#include "zan/measurement/din.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace Zan {
class TreeItem;
}

namespace ZanGui {

// Toward zero and clamped into int (descriptions use huge bounds for "unlimited"); NaN gives 0.
int truncatedToInt(double value);

// Range from the item's description, then the item's value.
void updateDoubleSpinBoxFromItem(const Zan::TreeItem *item, QDoubleSpinBox *box);
void updateSpinBoxFromItem(const Zan::TreeItem *item, QSpinBox *box);

// The name, cut to leave room for two digits, followed by the first number from 1 on (right-aligned
// to two places) that gives a name not in existing: "Preset" → "Preset 1", "Preset 2", ... "Preset10".
QString findSubstitutePresetName(const QString &name, const QStringList &existing);

// Fills the box with the bands of the series and selects the last band whose exact midband
// frequency is at most the given one (band 0 when even band 1 lies above it).
void updateBandSelector(QComboBox *box, Zan::Din::BandType type, double frequency);

} // namespace ZanGui
