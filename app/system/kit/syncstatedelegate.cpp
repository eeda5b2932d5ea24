/*
 * Puts a small widget with an LED and a label on each top-level row of a view and keeps it in step
 * with the model. Model signals, and painting as well, lead to showItem, which finds or makes the
 * row's widget and hands it the state and the text. The widget remembers the state it last showed,
 * so repeated calls leave its LED alone. The delegate itself paints only the background beneath.
 */
#include "app/system/kit/syncstatedelegate.h"

#include "qel/store/kepenums.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <iterator>

namespace {

using ZanGui::GlobalStyleParams;
using Colour = QColor (GlobalStyleParams::*)() const;

// One state's LED: steady in `from` (to is null), or blinking from `from` to `to`.
struct StateLook
{
    // Getters rather than colours: they are called on the style instance when a state is applied,
    // so the static table needs no style object to exist yet.
    Colour from;
    Colour to;
    const char *toolTip;
};

// By Qel::Kep::SyncState.
const StateLook StateLooks[] = {
    {&GlobalStyleParams::meterBackground, nullptr, QT_TRANSLATE_NOOP("QWidget", "Object is not associated to a physical device")},
    {&GlobalStyleParams::linkIndicatorOutOfSync, nullptr, QT_TRANSLATE_NOOP("QWidget", "Physical device is unreachable")},
    {&GlobalStyleParams::meterBackground, &GlobalStyleParams::linkIndicatorOutOfSync,
     QT_TRANSLATE_NOOP("QWidget", "Object state is inconsistent")},
    {&GlobalStyleParams::linkIndicatorSyncing, nullptr, QT_TRANSLATE_NOOP("QWidget", "Communicating...")},
    {&GlobalStyleParams::linkIndicatorSyncing, &GlobalStyleParams::linkIndicatorInSync,
     QT_TRANSLATE_NOOP("QWidget", "Device is ready, but currently not synced.")},
    {&GlobalStyleParams::linkIndicatorSyncing, nullptr, QT_TRANSLATE_NOOP("QWidget", "Currently syncing state...")},
    {&GlobalStyleParams::linkIndicatorInSync, nullptr,
     QT_TRANSLATE_NOOP("QWidget", "Device is in sync.\nAuto EQ will apply immediately if selected.")},
    {&GlobalStyleParams::linkIndicatorOutOfSync, &GlobalStyleParams::linkIndicatorSyncing,
     QT_TRANSLATE_NOOP("QWidget", "Synchronisation has been lost")},
};

// The state a model value stands for; what is no number counts as Unmapped.
int stateOf(const QVariant &value)
{
    bool ok = false;
    const int state = value.toInt(&ok);
    return ok ? state : int(Qel::Kep::SyncState::Unmapped);
}

// The LED and the text of one item, on the item as its index widget.
class DspChanWidget : public QWidget
{
public:
    DspChanWidget(const QSize &ledSize, QWidget *parent)
        : QWidget(parent)
        , m_led(new ZanGui::LedIndicator(this))
        , m_label(new QLabel(this))
    {
        // The widget does not fill its own background, so what paint draws for the item stays
        // visible behind the LED and text.
        setAttribute(Qt::WA_NoSystemBackground);
        m_led->setFixedSize(ZanGui::Scaler(m_led).size(ledSize));
        // A hidden LED keeps its place, so that the texts of a list stay aligned.
        QSizePolicy keep = m_led->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_led->setSizePolicy(keep);
        m_led->setLedSize(ledSize);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(3, 3, 3, 3);
        layout->addWidget(m_led);
        layout->addWidget(m_label);
    }

    void showNoState()
    {
        // Clearing the flag makes the next showState apply its state even if the number is the
        // same as before.
        m_shown = false;
        m_led->hide();
    }

    void showState(int state)
    {
        // m_state starts at 0, which is itself a state of the table, so m_shown has to tell
        // whether anything was applied yet; comparing the numbers alone would skip a first state
        // of 0.
        if (!m_shown)
            m_led->show();
        else if (state == m_state)
            return;
        apply(state);
    }

    void setText(const QString &text) { m_label->setText(text); }

private:
    void apply(int state)
    {
        m_state = state;
        m_shown = true;
        // A number outside the table is still remembered, but it only clears the hover text; the
        // LED's colour is not touched.
        if (state < 0 || state >= int(std::size(StateLooks))) {
            setToolTip(QString());
            return;
        }
        const StateLook &look = StateLooks[state];
        const GlobalStyleParams *style = GlobalStyleParams::instance();
        if (look.to)
            m_led->setBlinkingColor((style->*look.from)(), (style->*look.to)(), SyncStateDelegate::BlinkPeriodMs);
        else
            m_led->setBrush(QBrush((style->*look.from)()));
        // The context must be the one the table's texts are marked with, or no translation is
        // found.
        setToolTip(QCoreApplication::translate("QWidget", look.toolTip));
    }

    ZanGui::LedIndicator *m_led;
    QLabel *m_label;
    int m_state = 0;
    bool m_shown = false;
};

} // namespace

SyncStateDelegate::SyncStateDelegate(QAbstractItemView *view, const QSize &ledSize)
    : QItemDelegate(view)
    , m_ledSize(ledSize)
    , m_view(view)
{
    // The view does not take ownership of a delegate; the parent given to the base class does
    // that.
    view->setItemDelegate(this);
    follow(view->model());
}

SyncStateDelegate::~SyncStateDelegate() = default;

void SyncStateDelegate::setModel(QAbstractItemModel *model)
{
    // The view gets the model first: its own handlers are then connected before those of follow,
    // and makeWidgets reads the model back from the view.
    m_view->setModel(model);
    follow(model);
}

void SyncStateDelegate::follow(QAbstractItemModel *model)
{
    // Without this a replaced model that lives on would keep triggering work on the rows of the
    // current one.
    for (const QMetaObject::Connection &c : qAsConst(m_followed))
        disconnect(c);
    m_followed.clear();
    if (!model)
        return;
    // After the view's own handlers (it was connected first): a reset has dropped the old rows' widgets.
    const auto all = [this, model] { makeWidgets(0, model->rowCount(m_view->rootIndex()) - 1); };
    m_followed << connect(model, &QAbstractItemModel::rowsInserted, this,
                          [this](const QModelIndex &parent, int first, int last) {
                              // Rows below another parent are not shown by this list and get no
                              // widget.
                              if (parent == m_view->rootIndex())
                                  makeWidgets(first, last);
                          })
               << connect(model, &QAbstractItemModel::dataChanged, this,
                          [this](const QModelIndex &from, const QModelIndex &to) {
                              if (from.parent() == m_view->rootIndex())
                                  makeWidgets(from.row(), to.row());
                          })
               << connect(model, &QAbstractItemModel::modelReset, this, all)
               << connect(model, &QAbstractItemModel::layoutChanged, this, all);
    // Covers the rows the model already has. An empty model gives a last row of -1, and the loop
    // in makeWidgets does not run.
    all();
}

void SyncStateDelegate::makeWidgets(int firstRow, int lastRow) const
{
    const QAbstractItemModel *model = m_view->model();
    for (int row = firstRow; model && row <= lastRow; ++row)
        if (const QModelIndex index = model->index(row, 0, m_view->rootIndex()); index.isValid())
            showItem(index);
}

void SyncStateDelegate::showItem(const QModelIndex &index) const
{
    // DspChanWidget has no Q_OBJECT macro, so qobject_cast cannot be used on it. A null result
    // covers both no widget and one of another type, which setIndexWidget then replaces; the view
    // owns the widget it is given.
    auto *widget = dynamic_cast<DspChanWidget *>(m_view->indexWidget(index));
    if (!widget) {
        widget = new DspChanWidget(m_ledSize, m_view);
        m_view->setIndexWidget(index, widget);
    }
    const QVariant state = index.data(SyncStateRole);
    if (state.isValid())
        widget->showState(stateOf(state));
    else
        widget->showNoState();
    widget->setText(index.data(Qt::DisplayRole).toString());
}

void SyncStateDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Catches up on a row that has no widget yet or whose data changed without a signal followed
    // here.
    showItem(index);

    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid() && background.canConvert<QBrush>()) {
        const qreal radius = GlobalStyleParams::instance()->defaultCornerRadius();
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(background.value<QBrush>());
        painter->drawRoundedRect(QRectF(option.rect), radius, radius, Qt::AbsoluteSize);
        painter->restore();
    } else {
        // The text is not drawn here, since the label shows it; drawing it as well would double
        // it.
        drawBackground(painter, option, index);
    }
}

QSize SyncStateDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A row without its widget yet falls back to the base class's hint.
    if (const QWidget *widget = m_view->indexWidget(index))
        return widget->sizeHint();
    return QItemDelegate::sizeHint(option, index);
}
