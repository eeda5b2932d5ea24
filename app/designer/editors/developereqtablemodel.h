#pragma once

#include "zangui/models/dynamiceqtablemodel.h"

// The designer's EQ table: fixed column sizes, inactive rows greyed.
class DeveloperEqTableModel : public ZanGui::DynamicEqTableModel
{
    Q_OBJECT

public:
    explicit DeveloperEqTableModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
};
