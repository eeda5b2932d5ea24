#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QPushButton;

namespace ZanGui {

// Shows an uninstall button in the cells of installed definition files (Qt::UserRole "button") and
// reports the file's id (Qt::UserRole + 1) when it is clicked.
class DescriptionFileManagerDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DescriptionFileManagerDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Owned by the caller.
    QPushButton *createUninstallButton(const QString &id) const;

signals:
    void uninstallRequested(const QString &id);

private:
    QAbstractItemView *m_view;
};

} // namespace ZanGui
