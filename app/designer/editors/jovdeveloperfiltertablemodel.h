#pragma once

#include "zangui/models/filtertablemodel.h"

// The IIR filters of one output in the designer: the base's columns, the maximum order a user may set
// later ("max-order") and a remove button. A special filter whose type an earlier special filter of the
// output already has is "surplus": a user of the finished preset cannot reach it, so it is marked.
class JovDeveloperFilterTableModel : public ZanGui::FilterTableModel
{
    Q_OBJECT

public:
    enum Column : int { MaxOrderColumn = 5, RemoveColumn = 6 };

    explicit JovDeveloperFilterTableModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QString sectionHeader(int column) const override;
    const Zan::Tag *tagForColumn(int column) const override;
    QPair<int, int> columnRangeByTag(const QString &tag) const override;

    bool isSurplus(int row) const;
};
