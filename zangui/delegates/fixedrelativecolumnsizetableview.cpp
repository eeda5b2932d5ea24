/*
 * Gives each column but the last its rounded share of the viewport's width, and the last one the
 * remaining pixels. Widths are worked out when shares are set and again whenever the event filter
 * sees the viewport resize.
 */
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"

#include <QEvent>
#include <QHeaderView>

#include <cmath>

namespace ZanGui {

FixedRelativeColumnSizeTableView::FixedRelativeColumnSizeTableView(QWidget *parent)
    : QTableView(parent)
{
    // The style's minimum section width would widen narrow shares past the viewport.
    horizontalHeader()->setMinimumSectionSize(0);
    viewport()->installEventFilter(this);
}

void FixedRelativeColumnSizeTableView::setRelColumnWidths(const QVector<double> &widths)
{
    m_relWidths = widths;
    updateColumnWidths();
}

void FixedRelativeColumnSizeTableView::updateColumnWidths()
{
    if (m_relWidths.isEmpty())
        return;
    const int width = viewport()->width();
    int given = 0;
    for (int i = 0; i + 1 < m_relWidths.size(); ++i) {
        // Rounded to the nearest pixel: shares 0.25, 0.25 and 0.5 of 101 pixels give 25, 25 and,
        // as the remainder, 51.
        const int w = static_cast<int>(std::floor(m_relWidths.at(i) * width + 0.5));
        setColumnWidth(i, w);
        given += w;
    }
    setColumnWidth(m_relWidths.size() - 1, width - given);
}

bool FixedRelativeColumnSizeTableView::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport already has its new size when this event arrives.
    if (watched == viewport() && event->type() == QEvent::Resize && !m_relWidths.isEmpty())
        updateColumnWidths();
    return QTableView::eventFilter(watched, event);
}

} // namespace ZanGui
