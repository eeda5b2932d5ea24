/*
 * Sits between a view and its real delegate. Painting goes one of two ways: a selected cell
 * flagged by AlertRole is drawn here from start to finish, while any other has its hover state
 * adjusted, may get a wash and then goes to the wrapped delegate. The other calls are handed on
 * unchanged, and the wrapped delegate's signals are passed back, so the view deals only with the
 * decorator.
 */
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"

#include "zangui/delegates/itemroles.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/style/contrast.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QPainter>

namespace ZanGui {

namespace {

// How strongly a hovered row is washed with the highlight colour: plain to see, far from a selection.
constexpr double HoverWashOpacity = 0.3;

} // namespace

RowWiseHoverDelegateDecorator::RowWiseHoverDelegateDecorator(QAbstractItemDelegate *wrapped, RowWiseHoverTableView *view)
    : QAbstractItemDelegate(wrapped)
    , m_wrapped(wrapped)
    , m_view(view)
{
    // A view listens only to the delegate it was given; without these relays an edit in the
    // wrapped delegate's editor would be neither committed nor closed.
    connect(wrapped, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
    connect(wrapped, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    connect(wrapped, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
}

void RowWiseHoverDelegateDecorator::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // The hovered row is matched by number, so with the mouse on row 4, column 0, the cell at row
    // 4, column 2 gets the flag too. Cells that can't be selected lose it even under the mouse;
    // with a null view the incoming flag stays as it is.
    if (!(index.flags() & Qt::ItemIsSelectable))
        opt.state &= ~QStyle::State_MouseOver;
    else if (m_view && index.row() == m_view->hoveredRow())
        opt.state |= QStyle::State_MouseOver;

    if ((opt.state & QStyle::State_Selected) && index.data(AlertRole).toBool()) {
        // The alert colour as text on the highlight falls far below a readable contrast (crimson on
        // blue: 1.75:1); the selection takes the alert colour instead, under text that reads on it.
        opt.state &= ~QStyle::State_MouseOver;
        // The wrapped delegate is bypassed on this path and nothing else here fills the option
        // from the model, so the text and its feature flag are set by hand.
        opt.text = index.data(Qt::DisplayRole).toString();
        opt.features |= QStyleOptionViewItem::HasDisplay;
        const QColor alert = GlobalStyleParams::instance()->alertFontColor();
        const QColor text = readableTextColour(alert, opt.palette.color(QPalette::HighlightedText));
        // Filled here, not by the style, which may blend its selection with what lies below.
        painter->fillRect(opt.rect, alert);
        // With the selected state left on, the style could paint its highlight over the fill. Both
        // text roles get the colour, so it holds whichever one the style picks.
        opt.state &= ~QStyle::State_Selected;
        opt.palette.setColor(QPalette::All, QPalette::Text, text);
        opt.palette.setColor(QPalette::All, QPalette::HighlightedText, text);
        QStyle *style = m_view ? m_view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_view);
        return;
    }
    // Many styles draw no hover for item views: the hovered row gets a wash of its own.
    if ((opt.state & QStyle::State_MouseOver) && !(opt.state & QStyle::State_Selected)) {
        QColor wash = opt.palette.color(QPalette::Highlight);
        wash.setAlphaF(HoverWashOpacity);
        // Painted before the wrapped delegate runs, so the cell's text lands on top of the wash.
        painter->fillRect(opt.rect, wash);
    }
    m_wrapped->paint(painter, opt, index);
}

QSize RowWiseHoverDelegateDecorator::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_wrapped->sizeHint(option, index);
}

QWidget *RowWiseHoverDelegateDecorator::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                     const QModelIndex &index) const
{
    return m_wrapped->createEditor(parent, option, index);
}

void RowWiseHoverDelegateDecorator::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // The editor came from the wrapped delegate's createEditor, so the same delegate disposes of
    // it.
    m_wrapped->destroyEditor(editor, index);
}

void RowWiseHoverDelegateDecorator::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    m_wrapped->setEditorData(editor, index);
}

void RowWiseHoverDelegateDecorator::setModelData(QWidget *editor, QAbstractItemModel *model,
                                                 const QModelIndex &index) const
{
    m_wrapped->setModelData(editor, model, index);
}

void RowWiseHoverDelegateDecorator::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                         const QModelIndex &index) const
{
    m_wrapped->updateEditorGeometry(editor, option, index);
}

bool RowWiseHoverDelegateDecorator::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    return m_wrapped->editorEvent(event, model, option, index);
}

bool RowWiseHoverDelegateDecorator::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                              const QStyleOptionViewItem &option, const QModelIndex &index)
{
    return m_wrapped->helpEvent(event, view, option, index);
}

QVector<int> RowWiseHoverDelegateDecorator::paintingRoles() const
{
    return m_wrapped->paintingRoles();
}

bool RowWiseHoverDelegateDecorator::eventFilter(QObject *watched, QEvent *event)
{
    // The view installs its delegate, here the decorator, as event filter on editors; handing
    // events on keeps the wrapped delegate's key and focus handling at work.
    return m_wrapped->eventFilter(watched, event);
}

} // namespace ZanGui
