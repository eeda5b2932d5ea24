/*
 * Presents a replaceable list of user input settings as a flat, read-only Qt list model.
 */
#include "qel/preset/inputselectormodel.h"

#include "qel/preset/deviceinputs.h"

namespace Qel {

InputSelectorModel::InputSelectorModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void InputSelectorModel::setAvailableInputs(const QVector<Zan::UserInputType> &inputs)
{
    // The reset must enclose the assignment, so that views drop their old indexes and read the
    // rows afresh.
    beginResetModel();
    m_inputs = inputs;
    endResetModel();
}

int InputSelectorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_inputs.size();
}

QVariant InputSelectorModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, because at() below requires an existing
    // row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Zan::UserInputType input = m_inputs.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return nameForUserInput(input);
    case Qt::UserRole: return int(input);
    default: return {};
    }
}

} // namespace Qel
