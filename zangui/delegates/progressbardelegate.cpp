#include "zangui/delegates/progressbardelegate.h"

#include "zangui/delegates/itemroles.h"
#include "zangui/delegates/readonlydelegate.h"

#include <QProgressBar>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <cmath>

namespace ZanGui {

ProgressBarDelegate::ProgressBarDelegate(QWidget *parentWidget)
    : QStyledItemDelegate(parentWidget)
    , m_styleSource(new QProgressBar(parentWidget))
{
    m_styleSource->hide();
}

int ProgressBarDelegate::progressPermille(const QModelIndex &index)
{
    const double p = index.data(ProgressRole).toDouble();
    // Out-of-range fractions are clamped before the integer conversion, where they would be undefined.
    if (std::isnan(p))
        return 0;
    return static_cast<int>(std::round(1000.0 * std::clamp(p, -1.0, 1.0)));
}

void ProgressBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int permille = progressPermille(index);
    if (permille < 0) {
        QStyledItemDelegate::paint(painter, readOnlyUnlessEditable(option, index), index);
        return;
    }
    QStyleOptionProgressBar bar;
    bar.initFrom(m_styleSource);
    // The hidden bar lends its style, not its state: a disabled item's bar is drawn disabled.
    bar.state = option.state;
    bar.palette = option.palette;
    bar.rect = option.rect;
    bar.minimum = 0;
    bar.maximum = 1000;
    bar.progress = permille;
    bar.text = index.data(Qt::DisplayRole).toString();
    bar.textVisible = true;
    m_styleSource->style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, m_styleSource);
}

} // namespace ZanGui
