/*
 * Puts the grid model into a table view and sends every model change down one path: dataChanged
 * and modelReset both run updateUI, which rewrites the text below the grid and emits
 * configurationChanged. Preset reads and writes, the accent and the output selection are forwarded
 * to the model, so the widget keeps no routing state of its own. Mouse events of the viewport pass
 * through the event filter for hover tracking, and geometry changes of either header put the
 * caption back into the corner.
 */
#include "app/devices/krel/outputconfigurationwidget.h"

#include "app/devices/krel/outputconfigurationmodel.h"
#include "app/devices/krel/routinggridhelpers.h"
#include "app/devices/krel/routingtabledelegate.h"
#include "app/devices/krel/routingtableheaderviewinput.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace KrelCon {

OutputConfigurationWidget::OutputConfigurationWidget(QWidget *parent)
    : QWidget(parent),
      m_view(new QTableView(this)),
      m_caption(new QLabel(tr("LOGICAL CHANNELS"), m_view)),
      m_issues(new QLabel(this)),
      m_model(new OutputConfigurationModel(this))
{
    const ZanGui::Scaler scaler;
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_issues->setProperty("isAlert", true);

    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setItemDelegate(new RoutingTableDelegate(m_view));
    // Without tracking, move events arrive only while a button is held, and the hover would not
    // follow the pointer.
    m_view->setMouseTracking(true);
    m_view->setVerticalHeader(new RoutingTableHeaderViewInput(m_view));
    // An item view receives its mouse events on the viewport, so a filter on the view itself would
    // miss them.
    m_view->viewport()->installEventFilter(this);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(scaler.px(24));
    // The rows' size hint is in design pixels; the header grows with the scale like the rest.
    m_view->verticalHeader()->setMinimumWidth(scaler.px(165));
    m_view->setCornerButtonEnabled(false);
    // Room for the column header and at least four rows of 24 design pixels.
    m_view->setMinimumHeight(m_view->horizontalHeader()->sizeHint().height() + 4 * scaler.px(24));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(m_issues);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_model, &QAbstractItemModel::dataChanged, this, &OutputConfigurationWidget::updateUI);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OutputConfigurationWidget::updateUI);
    connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            &OutputConfigurationWidget::resizeTableCorner);
    connect(m_view->verticalHeader(), &QHeaderView::geometriesChanged, this,
            &OutputConfigurationWidget::resizeTableCorner);
    // The model has signalled nothing yet, so the label gets its first text from this direct call.
    updateUI();
}

// The view's headers change geometry while the base class deletes the children: no slot of ours may run then.
OutputConfigurationWidget::~OutputConfigurationWidget()
{
    disconnect(m_view->horizontalHeader(), nullptr, this, nullptr);
    disconnect(m_view->verticalHeader(), nullptr, this, nullptr);
}

void OutputConfigurationWidget::readPreset(const Zan::DPreset *preset, const Zan::XoverPresetInfoProvider &catalogue)
{
    m_model->readFromPreset(preset, catalogue);
}

void OutputConfigurationWidget::writeToPreset(Zan::DPreset *preset)
{
    m_model->writeToPreset(preset);
}

void OutputConfigurationWidget::updateChannelNames(const Zan::DPreset *preset)
{
    m_model->updateChannelNamesAndColoursFromPreset(preset);
}

void OutputConfigurationWidget::setAccentChannel(const Zan::TIAddr &channel)
{
    m_model->setAccentChannel(channel);
}

QVector<QVector<int>> OutputConfigurationWidget::outputSelection() const
{
    return m_model->outputSelection();
}

bool OutputConfigurationWidget::isConsistent() const
{
    return m_model->issues().isEmpty();
}

void OutputConfigurationWidget::updateUI()
{
    // Notes are shown together with the issues, but isConsistent asks for the issues alone: a
    // channel with kept outputs is listed here and can still be saved.
    m_issues->setText(ZanGui::toHtmlUl(m_model->issues() + m_model->notes()));
    emit configurationChanged();
}

void OutputConfigurationWidget::resizeTableCorner()
{
    placeCorner(m_view, m_caption);
}

bool OutputConfigurationWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A true result from trackHover consumes the event; everything else goes on to the base class.
    if (watched == m_view->viewport() && trackHover(m_view, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace KrelCon
