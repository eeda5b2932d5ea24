/*
 * Keeps a list of type and angle widget pairs and turns each pair's position into grid rows below
 * the header. Since a line's rows can depend on how many lines there are, each change takes all
 * the widgets out, alters the list or the direction, and places everything again. Widgets taken
 * out stay alive; deleting them is left to whoever added them.
 */
#include "app/system/rigging/riggingstaggeredlayout.h"

#include <QLabel>

RiggingSubEditor::StaggeredLayout::StaggeredLayout(const QString &typeHeader, const QString &angleHeader)
{
    addWidget(new QLabel(typeHeader), 0, 0);
    addWidget(new QLabel(angleHeader), 0, 1);
}

void RiggingSubEditor::StaggeredLayout::place(int index)
{
    // Direction 0: line k has its angle in rows 2k+1, 2k+2 and its type in 2k+2, 2k+3. Direction 1:
    // the newest line on top, its type in rows 1, 2 and its angle below it in 2, 3.
    const int n = m_lines.size();
    // With three lines in direction 1, index 0 gets slot 2: its type in rows 5 and 6, its angle in
    // 6 and 7.
    const int slot = m_direction == 0 ? index : n - 1 - index;
    const auto &[type, angle] = m_lines.at(index);
    if (m_direction == 0) {
        addWidget(angle, 2 * slot + 1, 1, 2, 1);
        addWidget(type, 2 * slot + 2, 0, 2, 1);
    } else {
        addWidget(type, 2 * slot + 1, 0, 2, 1);
        addWidget(angle, 2 * slot + 2, 1, 2, 1);
    }
}

void RiggingSubEditor::StaggeredLayout::unplaceAll()
{
    for (const auto &[type, angle] : qAsConst(m_lines)) {
        removeWidget(type);
        removeWidget(angle);
    }
}

void RiggingSubEditor::StaggeredLayout::setDirection(int direction)
{
    unplaceAll();
    m_direction = direction;
    for (int i = 0; i < m_lines.size(); ++i)
        place(i);
}

void RiggingSubEditor::StaggeredLayout::addLine(QWidget *type, QWidget *angle)
{
    unplaceAll();
    m_lines.append(qMakePair(type, angle));
    for (int i = 0; i < m_lines.size(); ++i)
        place(i);
    m_nextFreeRow += 2;
}

void RiggingSubEditor::StaggeredLayout::removeLastLine()
{
    if (m_lines.isEmpty())
        return;
    // Has to come before the pair is dropped, as unplaceAll only reaches widgets still in m_lines.
    unplaceAll();
    m_lines.removeLast();
    for (int i = 0; i < m_lines.size(); ++i)
        place(i);
    m_nextFreeRow -= 2;
}

void RiggingSubEditor::StaggeredLayout::removeAllLines()
{
    while (m_nextFreeRow > 1 && !m_lines.isEmpty())
        removeLastLine();
}
