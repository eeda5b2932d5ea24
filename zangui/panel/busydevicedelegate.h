#pragma once

#include "zangui/delegates/readonlydelegate.h"

class QAbstractItemView;
class QLabel;

namespace ZanGui {

// A read-only delegate that shows a small busy animation in cells whose Qt::UserRole is true (the row's
// device is busy).
class BusyDeviceDelegate : public ZanGui::ReadOnlyDelegate
{
    Q_OBJECT

public:
    explicit BusyDeviceDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QLabel *createBusyLabel() const;

private:
    QAbstractItemView *m_view;
};

} // namespace ZanGui
