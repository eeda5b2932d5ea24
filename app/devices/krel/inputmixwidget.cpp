/*
 * Sets up a table view over the grid model and passes each preset call straight on to that model,
 * so the widget keeps no routing state of its own. Besides that it handles two streams from the
 * view. Mouse events of the viewport arrive through eventFilter for the hover effect, and geometry
 * signals of both headers lead to placeCornerCaption. The destructor has to cut those signals
 * before the base class takes the children down.
 */
#include "app/devices/krel/inputmixwidget.h"

#include "app/devices/krel/inputmixmodel.h"
#include "app/devices/krel/routinggridhelpers.h"
#include "app/devices/krel/routingtabledelegate.h"
#include "app/devices/krel/routingtableheaderviewinput.h"
#include "zangui/scaling/scaler.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace KrelCon {

InputMixWidget::InputMixWidget(QWidget *parent)
    : QWidget(parent), m_model(new InputMixModel(this)), m_view(new QTableView(this)), m_caption(nullptr)
{
    const ZanGui::Scaler scaler;
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setItemDelegate(new RoutingTableDelegate(m_view));
    // Without tracking, Qt reports mouse moves only while a button is held, and the hover would
    // not follow a free cursor.
    m_view->setMouseTracking(true);
    m_view->setVerticalHeader(new RoutingTableHeaderViewInput(m_view));
    m_view->setCornerButtonEnabled(false);
    // In a scroll area the mouse events go to the viewport, not to the view, so the filter sits
    // there and eventFilter compares against it.
    m_view->viewport()->installEventFilter(this);

    // A child of the view but in no layout: placeCornerCaption positions it by hand.
    m_caption = new QLabel(tr("LOGICAL CHANNELS"), m_view);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->horizontalHeader()->setMinimumSectionSize(scaler.px(24));
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(scaler.px(24));
    // The rows' size hint is in design pixels; the header grows with the scale like the rest.
    m_view->verticalHeader()->setMinimumWidth(scaler.px(165));
    // Room for the column header and four rows, which makes 96 design pixels below the header.
    m_view->setMinimumHeight(m_view->horizontalHeader()->sizeHint().height() + 4 * scaler.px(24));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // The corner is bounded by both headers, so a change in either one moves the caption.
    connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, this, &InputMixWidget::placeCornerCaption);
    connect(m_view->verticalHeader(), &QHeaderView::geometriesChanged, this, &InputMixWidget::placeCornerCaption);
}

// The view's headers change geometry while the base class deletes the children: no slot of ours may run then.
InputMixWidget::~InputMixWidget()
{
    disconnect(m_view->horizontalHeader(), nullptr, this, nullptr);
    disconnect(m_view->verticalHeader(), nullptr, this, nullptr);
}

void InputMixWidget::readPreset(const Zan::DPreset *preset)
{
    m_model->readFromPreset(preset);
}

void InputMixWidget::writeToPreset(Zan::DPreset *preset)
{
    m_model->writeToPreset(preset);
}

void InputMixWidget::updateChannelNames(const Zan::DPreset *preset)
{
    m_model->updateChannelNamesAndColoursFromPreset(preset);
}

void InputMixWidget::updateFallbacks(const Zan::DPreset *preset)
{
    m_model->updateFallbackValueFromPreset(preset);
}

void InputMixWidget::setAccentChannel(const Zan::TIAddr &channel)
{
    m_model->setAccentChannel(channel);
}

void InputMixWidget::setDanteAvailable(bool available)
{
    m_model->setDanteAvailable(available);
}

void InputMixWidget::setChannelFormulas(const QVector<QVector<int>> &outputsPerChannel)
{
    m_model->setChannelFormulas(outputsPerChannel);
}

bool InputMixWidget::eventFilter(QObject *watched, QEvent *event)
{
    // When trackHover returns true the event stops here and the viewport does not see it.
    if (watched == m_view->viewport() && trackHover(m_view, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void InputMixWidget::placeCornerCaption()
{
    placeCorner(m_view, m_caption);
}

} // namespace KrelCon
