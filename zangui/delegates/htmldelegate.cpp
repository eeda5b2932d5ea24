#include "zangui/delegates/htmldelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace ZanGui {

HtmlDelegate::HtmlDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void HtmlDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // Asked while the option still has its text: without one the style lays out an empty text box,
    // a sliver at the top of the cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(margin, 0, -margin, 0);
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(opt.font);
    document.setHtml(opt.text);
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    // Plain cells centre their text in the text box and take the colours of the row's state.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : !(opt.state & QStyle::State_Active) ? QPalette::Inactive
                                                                             : QPalette::Normal;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    context.palette.setColor(QPalette::Text, opt.palette.color(group, opt.state & QStyle::State_Selected
                                                                          ? QPalette::HighlightedText
                                                                          : QPalette::Text));
    const QPointF origin(textRect.left(), textRect.top() + (textRect.height() - document.size().height()) / 2.0);
    painter->save();
    painter->setClipRect(textRect);
    painter->translate(origin);
    context.clip = QRectF(textRect).translated(-origin);
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize HtmlDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // Laid out as paint lays it out (the cell's font, no document margin), with paint's margins inside the
    // style's text box and the style's own margins around it (both the focus frame's margin and one).
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(opt.font);
    document.setHtml(opt.text);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const int width = static_cast<int>(std::ceil(document.idealWidth())) + 4 * margin;
    const int height = static_cast<int>(std::ceil(document.size().height()));
    return QSize(std::max(option.decorationSize.width(), width), std::max(option.decorationSize.height(), height));
}

} // namespace ZanGui
