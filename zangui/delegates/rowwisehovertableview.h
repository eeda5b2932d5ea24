#pragma once

#include <QTableView>

namespace ZanGui {

// A table whose whole row under the mouse counts as hovered (RowWiseHoverDelegateDecorator paints it).
class RowWiseHoverTableView : public QTableView
{
    Q_OBJECT

public:
    explicit RowWiseHoverTableView(QWidget *parent = nullptr);

    int hoveredRow() const { return m_hoveredRow; }

signals:
    void hoveredRowChanged(int row);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_hoveredRow = -1;
};

} // namespace ZanGui
