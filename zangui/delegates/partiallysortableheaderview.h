#pragma once

#include <QHeaderView>
#include <QVector>

namespace ZanGui {

// A horizontal header whose clicks sort (and select) only the given sections; clicks elsewhere are dropped.
class PartiallySortableHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    PartiallySortableHeaderView(const QVector<int> &sortableSections, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool isSortableAt(const QMouseEvent *event) const;

    QVector<int> m_sortableSections;
};

} // namespace ZanGui
