#pragma once

#include <QStackedWidget>

namespace ZanGui {

// Takes the size of its current page instead of the largest one.
class FlexibleSizeStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    using QStackedWidget::QStackedWidget;

    // Without a page, those of an empty stacked widget.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace ZanGui
