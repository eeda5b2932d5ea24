#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>

namespace Qel {
class AutoEqObject;
}

// The warnings of one auto-EQ subsystem, one row each: the text, and the warning icon whatever the
// level. Follows the subsystem's Qel::CalcField::Warnings.
class AutoEqWarningListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit AutoEqWarningListModel(QObject *parent = nullptr);
    ~AutoEqWarningListModel() override;

    void setAutoEq(const Qel::AutoEqObject *autoEq);
    void updateWarnings();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public slots:
    void onAutoEqChanged(const QString &key);

private:
    QPointer<const Qel::AutoEqObject> m_autoEq;
    // The subsystem gives texts only; every row shows the same icon.
    QStringList m_warnings;
};
