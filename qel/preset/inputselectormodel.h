#pragma once

#include "zan/common/userinputtype.h"

#include <QAbstractListModel>
#include <QVector>

namespace Qel {

// The user input settings a box offers, one row each: its name (Qel::nameForUserInput) for display,
// its value as an int under Qt::UserRole, the role a combo box's item data is read from.
class InputSelectorModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit InputSelectorModel(QObject *parent = nullptr);

    void setAvailableInputs(const QVector<Zan::UserInputType> &inputs);
    const QVector<Zan::UserInputType> &availableInputs() const { return m_inputs; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QVector<Zan::UserInputType> m_inputs;
};

} // namespace Qel
