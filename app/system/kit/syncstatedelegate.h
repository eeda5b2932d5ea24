#pragma once

#include <QItemDelegate>
#include <QSize>

class QAbstractItemModel;
class QAbstractItemView;

// Shows each item of a list of scenario objects with an LED telling the sync state of the device mapped
// to it (Qt::UserRole + 2, a Qel::Kep::SyncState; none: no LED), the item's text beside it and a hover
// text explaining the state; a background brush of the model is drawn as a rounded rectangle. LED and
// text sit on a small index widget made at the item's first paint; an LED changes only with the state,
// so a blinking one keeps its phase across repaints.
class SyncStateDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    // Becomes the view's delegate and child. ledSize in design pixels.
    SyncStateDelegate(QAbstractItemView *view, const QSize &ledSize);
    ~SyncStateDelegate() override;

    // Shows model in the view (null: none). Each row's widget is made as the row comes, before any paint,
    // so that whatever waits for the rows' texts (a picture of the list) finds them; the model the view
    // has when the delegate is made is followed so too.
    void setModel(QAbstractItemModel *model);

    enum { SyncStateRole = Qt::UserRole + 2 };
    static constexpr int BlinkPeriodMs = 1000;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void follow(QAbstractItemModel *model);
    void makeWidgets(int firstRow, int lastRow) const;
    // The item's widget, made if need be, showing the item's state and text.
    void showItem(const QModelIndex &index) const;

    QSize m_ledSize;
    QAbstractItemView *m_view;
    QList<QMetaObject::Connection> m_followed;
};
