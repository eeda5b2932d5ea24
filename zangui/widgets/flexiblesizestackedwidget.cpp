/*
 * Both hints ask the current page on each call and fall back to the base class when
 * currentWidget() is null.
 */
#include "zangui/widgets/flexiblesizestackedwidget.h"

namespace ZanGui {

QSize FlexibleSizeStackedWidget::sizeHint() const
{
    const QWidget *page = currentWidget();
    return page ? page->sizeHint() : QStackedWidget::sizeHint();
}

QSize FlexibleSizeStackedWidget::minimumSizeHint() const
{
    const QWidget *page = currentWidget();
    return page ? page->minimumSizeHint() : QStackedWidget::minimumSizeHint();
}

} // namespace ZanGui
