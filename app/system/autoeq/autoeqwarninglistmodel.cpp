/*
 * Caches the warning texts of the current subsystem and serves them as a flat list. A new
 * subsystem or a change under the warnings key leads to updateWarnings, which replaces the whole
 * cache inside a model reset.
 */
#include "app/system/autoeq/autoeqwarninglistmodel.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/scenario/fieldkeys.h"
#include "zan/common/iconcolourscheme.h"
#include "zangui/style/globalstyleparams.h"

#include <QIcon>

AutoEqWarningListModel::AutoEqWarningListModel(QObject *parent) : QAbstractListModel(parent) {}

AutoEqWarningListModel::~AutoEqWarningListModel() = default;

void AutoEqWarningListModel::setAutoEq(const Qel::AutoEqObject *autoEq)
{
    // Without this the previous subsystem would go on triggering updates here, and setting the
    // same one twice would connect it twice.
    if (m_autoEq)
        disconnect(m_autoEq, nullptr, this, nullptr);
    m_autoEq = autoEq;
    updateWarnings();
    if (autoEq)
        connect(autoEq, &Qel::AutoEqObject::somethingChanged, this, &AutoEqWarningListModel::onAutoEqChanged);
}

void AutoEqWarningListModel::onAutoEqChanged(const QString &key)
{
    if (key == Qel::CalcField::Warnings)
        updateWarnings();
}

void AutoEqWarningListModel::updateWarnings()
{
    beginResetModel();
    m_warnings = m_autoEq ? m_autoEq->warnings() : QStringList();
    endResetModel();
}

int AutoEqWarningListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children: only the invisible root reports rows.
    return parent.isValid() ? 0 : m_warnings.size();
}

QVariant AutoEqWarningListModel::data(const QModelIndex &index, int role) const
{
    // After this check the row lies within m_warnings, so at() below cannot run out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_warnings.at(index.row());
    case Qt::DecorationRole:
        if (const ZanGui::GlobalStyleParams *params = ZanGui::GlobalStyleParams::instance())
            return params->icon(QStringLiteral("warning32"), Zan::IconColourScheme::Table);
        return {};
    default:
        return {};
    }
}
