/*
 * Compares the children of a preset item with prescribed values and renders the result as an HTML
 * list. renderItemComparison makes one line per expected value through renderLine, which finds the
 * child by its tag and lets fuzzyEqualValue decide between plain text and a bold deviation.
 */
#include "app/system/window/itemcomparison.h"

#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/widgethelpers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double ZeroDbuVolts = 0.7746;

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString renderLine(const Zan::TreeItem *item, const ExpectedValue &expected)
{
    const QString tag = QString::fromLatin1(expected.tag);
    const Zan::TreeItem *child = item->childOrNull(tag, 0);
    if (!child)
        return tag + QStringLiteral(": -");
    const double value = child->data().toDouble();
    const QString unit = child->description()->unit().toHtmlEscaped();
    if (!expected.check || fuzzyEqualValue(value, expected.value)) {
        // A child with a value list shows the text of its value, without the unit.
        if (child->description()->hasValueList())
            return tag + QStringLiteral(": ") + child->stringValue().toHtmlEscaped();
        return tag + QStringLiteral(": ") + number(value) + QLatin1Char(' ') + unit;
    }
    return QStringLiteral("<b>%1: %2 (~%3) %4</b>").arg(tag, number(value), number(expected.value), unit);
}

} // namespace

bool fuzzyEqualValue(double a, double b)
{
    // Relative to the smaller magnitude and without a division: 100 against 100.00000000001 gives
    // about 10 <= 100, equal; 0 against 1e-20 gives 1e-8 <= 0, different.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

double dbuToVolts(double levelDbu)
{
    // 20 dBu gives 0.7746 * 10 = 7.746 V.
    return ZeroDbuVolts * std::pow(10.0, levelDbu / 20.0);
}

bool isItemActive(const Zan::TreeItem *item)
{
    const Zan::TreeItem *active = item->childOrNull(Zan::ActiveTag, 0);
    return active && active->data().toBool();
}

QString renderItemComparison(const Zan::TreeItem *item, const QVector<ExpectedValue> &expected)
{
    QStringList lines;
    for (const ExpectedValue &entry : expected)
        lines.append(renderLine(item, entry));
    return ZanGui::toHtmlUl(lines);
}
