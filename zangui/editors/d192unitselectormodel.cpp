/*
 * Serves a caller-chosen list of delay units to a combo box, and answers statically how a spin box
 * should count in each unit. Both sides read the same fixed table, indexed by the Unit value
 * rather than by the row, so a list may hold any subset in any order.
 */
#include "zangui/editors/d192unitselectormodel.h"

namespace ZanGui {

namespace {

// Texts are untranslated sources that data() passes to tr(); decimals and step count in the unit
// itself, so mm moves by 10 mm with no decimals.
struct UnitInfo {
    const char *text;
    const char *toolTip;
    int decimals;
    double step;
};

// The entries must stay in the order of the Unit enum, since its values 0 to 5 are the array
// indexes.
const UnitInfo Units[] = {
    {QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "ms"),
     QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "milliseconds"), 2, 0.01},
    {QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "mm"),
     QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "millimetres"), 0, 10},
    {QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "m"),
     QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "metres"), 3, 0.01},
    {QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "ft"),
     QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "feet"), 2, 0.01},
    {QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "smp"),
     QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "samples"), 0, 1},
    {QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "i.u. (1/192 ms)"),
     QT_TRANSLATE_NOOP("ZanGui::D192UnitSelectorModel", "internal unit (1/192 ms)"), 0, 1},
};

const UnitInfo &info(D192UnitSelectorModel::Unit unit)
{
    // An out-of-range value falls back to the milliseconds entry, giving 2 decimals and a step of
    // 0.01.
    return Units[D192UnitSelectorModel::isUnit(unit) ? unit : D192UnitSelectorModel::Ms];
}

} // namespace

D192UnitSelectorModel::D192UnitSelectorModel(const QVector<Unit> &units, QObject *parent)
    : QAbstractListModel(parent)
    , m_units(units)
{
}

int D192UnitSelectorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_units.size();
}

QVariant D192UnitSelectorModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Unit unit = m_units.at(index.row());
    // Answered before the range check, so even an unknown unit reports its value, though it has no
    // text.
    if (role == Qt::UserRole)
        return QVariant::fromValue(unit);
    if (!isUnit(unit) || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return tr(role == Qt::DisplayRole ? info(unit).text : info(unit).toolTip);
}

int D192UnitSelectorModel::decimals(Unit unit)
{
    return info(unit).decimals;
}

double D192UnitSelectorModel::step(Unit unit)
{
    return info(unit).step;
}

} // namespace ZanGui
