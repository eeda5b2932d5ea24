#pragma once

#include <QStyledItemDelegate>

class QProgressBar;

namespace ZanGui {

// Paints ProgressRole as a progress bar with the cell's display text; a negative progress paints a
// normal cell.
class ProgressBarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ProgressBarDelegate(QWidget *parentWidget);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The bar's value out of 1000 for a cell; negative for no bar. A missing progress reads 0.
    static int progressPermille(const QModelIndex &index);

private:
    // Never shown: the source of the bars' style, palette and font.
    QProgressBar *m_styleSource;
};

} // namespace ZanGui
