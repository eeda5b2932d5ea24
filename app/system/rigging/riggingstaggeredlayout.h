#pragma once

#include "app/system/rigging/riggingsubeditor.h"

#include <QGridLayout>
#include <QPair>
#include <QVector>

// Two columns, types and angles, each line two rows high and its angle offset by one row so that it
// stands between the two types it joins. Direction 0 lists element 0 at the top, 1 at the bottom.
class RiggingSubEditor::StaggeredLayout : public QGridLayout
{
public:
    StaggeredLayout(const QString &typeHeader, const QString &angleHeader);

    int direction() const { return m_direction; }
    // Re-places the lines held.
    void setDirection(int direction);
    void addLine(QWidget *type, QWidget *angle);
    void removeLastLine();
    void removeAllLines();

private:
    void place(int index);
    void unplaceAll();

    int m_nextFreeRow = 1;
    int m_direction = 0;
    QVector<QPair<QWidget *, QWidget *>> m_lines;
};
