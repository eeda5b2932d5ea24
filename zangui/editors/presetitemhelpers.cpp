/*
 * Carries preset items into input widgets and works out free preset names and matching frequency
 * bands.
 */
#include "zangui/editors/presetitemhelpers.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZanGui {

int truncatedToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Clamped before the cast, since converting a double outside int's range is undefined: 1e12
    // gives INT_MAX.
    return static_cast<int>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

void updateDoubleSpinBoxFromItem(const Zan::TreeItem *item, QDoubleSpinBox *box)
{
    // The range comes first, or the old one could clip the new value.
    box->setRange(item->description()->min(), item->description()->max());
    box->setValue(item->data().toDouble());
}

void updateSpinBoxFromItem(const Zan::TreeItem *item, QSpinBox *box)
{
    box->setRange(truncatedToInt(item->description()->min()), truncatedToInt(item->description()->max()));
    box->setValue(item->data().toInt());
}

QString findSubstitutePresetName(const QString &name, const QStringList &existing)
{
    const int room = Zan::DPreset::maximumNameLength() - 2;
    const QString base = name.size() > room ? name.left(room) : name;
    for (int n = 1;; ++n) {
        // A number already in the name stays: "Preset 1" becomes "Preset 1 1".
        const QString candidate = base + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char(' '));
        if (!existing.contains(candidate, Qt::CaseSensitive))
            return candidate;
    }
}

void updateBandSelector(QComboBox *box, Zan::Din::BandType type, double frequency)
{
    box->clear();
    const QStringList names = Zan::Din::bandNamesForBandType(type);
    box->addItems(names);
    if (names.isEmpty())
        return;
    // Needs midbands in rising order. With 100, 200 and 400 Hz, a frequency of 250 stops at i = 2
    // and selects index 1.
    int i = 1;
    while (i < names.size() && !(frequency < Zan::Din::exactMidbandByIndex(type, i)))
        ++i;
    box->setCurrentIndex(i - 1);
}

} // namespace ZanGui
