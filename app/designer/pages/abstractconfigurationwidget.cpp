/*
 * Builds a configuration page around one working preset and keeps it current, leaving the contents
 * to virtual hooks. init() makes containers for MaxOutputs outputs up front, and reload() attaches
 * or detaches them to match the preset, so a change in outputs creates no new editors. A changed
 * preset or a change directly under the device leads to reload(), which also raises or hides the
 * overlay; a few value changes lead to the lighter updateChannelLayout(). Copying loads another
 * preset, lets the page write into it and stores it back.
 */
#include "app/designer/pages/abstractconfigurationwidget.h"

#include "app/common/prompter.h"
#include "app/designer/document/configurationglassoverlay.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/widgets/plusminuswidget.h"
#include "app/logging.h"

#include "qel/preset/devamplifier.h"
#include "qel/preset/devoutputs.h"
#include "qel/project/presetlistsqlmodel.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlError>
#include <QTabWidget>
#include <QVBoxLayout>

// Dynamic property that carries a control's output index, read back through sender() so that one
// slot serves the same control on several tabs. A control without it would read as output 0,
// because an invalid QVariant converts to 0.
const char *const AbstractConfigurationWidget::OutputNoProp = "OutputNo";

namespace {
// The controller preset, whose channel map follows its outputs.
constexpr Zan::PresetTypeId Kt5PresetTypeId = 2000;
} // namespace

// The pointer to the working preset is fetched once and kept, so the page follows changes inside
// that object and would not notice the manager handing out another one.
AbstractConfigurationWidget::AbstractConfigurationWidget(PresetManager *manager, bool withOutputTabs, bool withOverlay,
                                                         QWidget *parent)
    : QWidget(parent), m_scrollArea(new QScrollArea(this)), m_copyButton(new QPushButton(this)),
      m_copyMenu(new QMenu(this)), m_preset(manager->workingPreset()), m_manager(manager)
{
    if (withOutputTabs) {
        m_outputTabs = new QTabWidget(this);
        m_plusMinus = new PlusMinusWidget(this);
    }
    // The overlay is in no layout, so block() and resizeEvent() size it by hand.
    if (withOverlay)
        m_overlay = new ConfigurationGlassOverlay(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    layout->addWidget(m_copyButton);
    // The page's needs never widen its column (a page change, a filter row or another crossover type moved
    // every column of the window): where a font makes the contents wider than the column, they scroll.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->installEventFilter(this);
    m_scrollArea->viewport()->installEventFilter(this);
    auto *inner = new QWidget(this);
    m_scrollArea->setWidget(inner);
    inner->installEventFilter(this);
    m_contentLayout = new QVBoxLayout(inner);

    if (m_outputTabs) {
        m_outputTabs->setCornerWidget(m_plusMinus, Qt::TopRightCorner);
        connect(m_plusMinus, &PlusMinusWidget::plusClicked, this, &AbstractConfigurationWidget::addOutput);
        connect(m_plusMinus, &PlusMinusWidget::minusClicked, this, &AbstractConfigurationWidget::removeOutput);
        connect(m_outputTabs, &QTabWidget::currentChanged, this, &AbstractConfigurationWidget::currentOutputTabChanged);
    }
    if (m_overlay)
        connect(m_overlay, &ConfigurationGlassOverlay::unblockedByUser, this,
                &AbstractConfigurationWidget::onUnblockedByUser);
    connect(m_copyMenu, &QMenu::aboutToShow, this, &AbstractConfigurationWidget::updateCopyMenu);
}

AbstractConfigurationWidget::~AbstractConfigurationWidget() = default;

void AbstractConfigurationWidget::init()
{
    Q_ASSERT(!m_initialised);
    m_initialised = true;
    // A widget added to a shown layout is shown in a later turn of the loop, after the paint that
    // shows its neighbours: made while the contents are hidden, everything appears with them.
    QWidget *contents = m_scrollArea->widget();
    const bool shown = contents->isVisible();
    if (shown)
        contents->hide();
    if (QWidget *prefix = buildPrefixWidget())
        m_contentLayout->addWidget(prefix);
    if (m_outputTabs) {
        qCDebug(lcApp) << "Init tab widget..";
        m_contentLayout->addWidget(m_outputTabs);
    }
    // Containers are made for outputs 0 to 5 whatever the preset has now. With 4 outputs, the
    // reload() below takes 4 and 5 out again but keeps them for later.
    for (int i = 0; i < MaxOutputs; ++i) {
        QWidget *container = m_outputTabs ? new QWidget(this)
                                           : new QGroupBox(Qel::Dev::nameForOutput(m_preset, i), this);
        // A tab's container stands in the tab widget before it is filled: moved there filled, every
        // editor in it was polished again. reload() then keeps the tabs of the preset's outputs.
        if (m_outputTabs)
            m_outputTabs->addTab(container, Qel::Dev::nameForOutput(m_preset, i));
        fillOutputGroupWidget(container, i);
        // Appended after the hook returns, so outputWidget(i) is still null while
        // fillOutputGroupWidget() runs for output i.
        m_outputWidgets.append(container);
        if (!m_outputTabs)
            m_contentLayout->addWidget(container);
    }
    if (QWidget *suffix = buildSuffixWidget())
        m_contentLayout->addWidget(suffix);
    m_contentLayout->addStretch();

    m_copyButton->setText(copyActionText());
    m_copyButton->setMenu(m_copyMenu);
    afterOutputWidgetsInitialized();

    // The queued connection below stores copies of its arguments until delivery, which needs their
    // types registered.
    Zan::registerTIAddrMetaType();
    qRegisterMetaType<Zan::ChangeType>();
    connect(m_preset, &Zan::DPreset::presetChanged, this, &AbstractConfigurationWidget::reload);
    // Queued, so that a reload waits for the event loop and does not run between the steps of
    // addOutput() or removeOutput().
    connect(m_preset, &Zan::DPreset::structureChanged, this, &AbstractConfigurationWidget::onStructureChanged,
            Qt::QueuedConnection);
    connect(m_preset, &Zan::DPreset::valueChanged, this, &AbstractConfigurationWidget::onValueChanged);
    reload();
    if (shown)
        contents->show();
}

int AbstractConfigurationWidget::nOutputs() const
{
    return qMin(Zan::TreeItemAddressHelper::nOutputs(m_preset), int(MaxOutputs));
}

// Can be repeated at will, as containers are attached, detached or hidden but not created or
// destroyed. The contents are refreshed even while the page is blocked.
void AbstractConfigurationWidget::reload()
{
    const Jov::ConfigurationBlockReason reason = blockReason();
    if (reason != Jov::NotBlocked) {
        block(reason);
    } else if (m_overlay) {
        m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_overlay->hide();
    }

    const int n = nOutputs();
    for (int i = 0; i < n; ++i) {
        reloadOutput(i);
        if (m_outputTabs) {
            // Tabs are filled from the left, so a missing one is appended and tab index and output
            // number stay equal. Going from 4 outputs to 6, i = 4 finds a count of 4 and adds a
            // tab, then i = 5 finds 5 and adds the next.
            if (i >= m_outputTabs->count())
                m_outputTabs->addTab(m_outputWidgets.at(i), Qel::Dev::nameForOutput(m_preset, i));
        } else if (m_outputsVisible) {
            m_outputWidgets.at(i)->show();
        }
    }
    // Counts down so that removing a tab does not shift those still to be checked: with 4 outputs,
    // tab 5 goes first, then tab 4.
    for (int i = MaxOutputs - 1; i >= n; --i) {
        unloadOutput(i);
        if (m_outputTabs) {
            if (i < m_outputTabs->count()) {
                // removeTab() does not delete the page, so the loop above can add the same
                // container again.
                m_outputTabs->removeTab(i);
                m_outputWidgets.at(i)->hide();
            }
        } else {
            m_outputWidgets.at(i)->hide();
        }
    }
    updatePlusMinusState();
    updateGeneralWidgets();
    // Comes last, because the show() calls above do not ask isOutputDisplayed(); this hides such
    // group boxes again.
    updateChannelLayout();
}

// Refreshes names and availability without reloading contents. A tab whose output is not displayed
// is disabled rather than removed, which keeps tab index and output number equal; a group box is
// hidden instead.
void AbstractConfigurationWidget::updateChannelLayout()
{
    const int n = nOutputs();
    for (int i = 0; i < n; ++i) {
        const QString name = Qel::Dev::nameForOutput(m_preset, i);
        if (m_outputTabs) {
            // A value change can arrive before the queued reload() has added the tab of a new
            // output.
            if (i < m_outputTabs->count()) {
                m_outputTabs->setTabText(i, name);
                m_outputTabs->setTabEnabled(i, isOutputDisplayed(i));
            }
        } else {
            auto *box = static_cast<QGroupBox *>(m_outputWidgets.at(i));
            box->setTitle(name);
            box->setVisible(m_outputsVisible && isOutputDisplayed(i));
        }
    }
    onChannelLayoutChanged();
}

void AbstractConfigurationWidget::updatePlusMinusState()
{
    if (!m_plusMinus)
        return;
    const Zan::AmplifierCharacteristic *characteristic = Qel::Dev::getAmpCharacteristic(m_preset);
    const bool configurable = characteristic && characteristic->isNOutputsUserConfigurable();
    m_plusMinus->setVisible(configurable);
    if (!configurable)
        return;
    const Zan::TreeItem *device = m_preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag});
    m_plusMinus->setPlusEnabled(Zan::TreeItemAddressHelper::nOutputs(m_preset) < Qel::Dev::nOutputsMax(m_preset));
    m_plusMinus->setMinusEnabled(device && device->mayRemove(Zan::OutputTag));
}

// Changes the preset and leaves the widgets alone; the preset's signals bring the page up to date.
// The lock setup and the channel mapping are redone once the output is in place.
void AbstractConfigurationWidget::addOutput()
{
    qCDebug(lcApp) << "Adding output:" << Qel::Dev::nRealOutputs(m_preset) + 1 << "real outputs";
    Qel::Dev::addRealOutput(m_preset);
    Qel::Dev::restoreDefaultXoverLockSetup(m_preset);
    Qel::Dev::restoreConsistencyAfterAddingChannels(m_preset);
    if (m_preset->presetTypeId() == Kt5PresetTypeId)
        Qel::Dev::generateDefaultKt5ChannelMapping(m_preset);
}

void AbstractConfigurationWidget::removeOutput()
{
    qCDebug(lcApp) << "Removing output:" << Qel::Dev::nRealOutputs(m_preset) - 1 << "outputs left";
    Qel::Dev::removeRealOutput(m_preset);
    Qel::Dev::restoreDefaultXoverLockSetup(m_preset);
    if (m_preset->presetTypeId() == Kt5PresetTypeId)
        Qel::Dev::generateDefaultKt5ChannelMapping(m_preset);
}

void AbstractConfigurationWidget::updateCopyMenu()
{
    m_copyMenu->clear();
    Qel::PresetListSqlModel *list = m_manager->presetListModel();
    const PresetManager::Address working = m_manager->workingPresetAddr();
    for (int row = 0; row < list->rowCount(); ++row) {
        // The working preset is not offered as its own target. Its row is compared only if the
        // first part of the address is null; otherwise no row is left out.
        if (working.first == nullptr && working.second == row)
            continue;
        QAction *action = m_copyMenu->addAction(list->presetName(row));
        action->setData(row);
        const Zan::DPreset *other = list->presetRef(row);
        action->setEnabled(other && isCopyToPresetOkay(other));
        connect(action, &QAction::triggered, this, &AbstractConfigurationWidget::onCopyRequested);
    }
}

// Works on an object of its own loaded from the target row, so the row stays untouched until
// savePresetToRow(). The unique_ptr frees that object on whichever way out is taken.
void AbstractConfigurationWidget::onCopyRequested()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const int row = action->data().toInt();
    qCDebug(lcApp) << "Copy requested for Preset" << row;
    Qel::PresetListSqlModel *list = m_manager->presetListModel();
    std::unique_ptr<Zan::DPreset> copy = list->preset(row, false);
    if (!copy)
        return;
    copyToPreset(copy.get());
    // A refused store leaves the row as it was; say so instead of letting the copy look done.
    if (!list->savePresetToRow(row, copy.get())) {
        qCCritical(lcApp) << "Copying into preset" << row << "failed:" << list->lastError().text();
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Copy Failed"),
                                 tr("The settings could not be stored in \"%1\": %2")
                                     .arg(list->presetName(row), list->lastError().text()));
    }
}

int AbstractConfigurationWidget::currentOutputTab() const
{
    return m_outputTabs ? m_outputTabs->currentIndex() : -1;
}

void AbstractConfigurationWidget::goToOutput(int output)
{
    Q_ASSERT(m_outputTabs);
    if (m_outputTabs)
        m_outputTabs->setCurrentIndex(output);
}

// Off is tested before real: where hidesOffOutputs() holds, an output that is off is not
// displayed, whether real or not.
bool AbstractConfigurationWidget::isOutputDisplayed(int output) const
{
    if (hidesOffOutputs() && Qel::Dev::isOutputOff(m_preset, output))
        return false;
    if (showsRealOutputsOnly())
        return Qel::Dev::isOutputReal(m_preset, output);
    return true;
}

QString AbstractConfigurationWidget::titleForOutput(int output) const
{
    return Qel::Dev::nameForOutput(m_preset, output);
}

bool AbstractConfigurationWidget::isCopyToPresetOkay(const Zan::DPreset *other) const
{
    return Zan::TreeItemAddressHelper::nOutputs(other) == Zan::TreeItemAddressHelper::nOutputs(m_preset);
}

// The wish is remembered as well as applied, since reload() and updateChannelLayout() consult it
// for group boxes. With tabs, the whole tab widget is shown or hidden and the single tabs keep
// their state.
void AbstractConfigurationWidget::setOutputsVisible(bool visible)
{
    if (visible == m_outputsVisible)
        return;
    m_outputsVisible = visible;
    if (m_outputTabs) {
        m_outputTabs->setVisible(visible);
        return;
    }
    const int n = nOutputs();
    for (int i = 0; i < n; ++i)
        m_outputWidgets.at(i)->setVisible(visible && isOutputDisplayed(i));
}

void AbstractConfigurationWidget::setCopyButtonVisible(bool visible)
{
    m_copyButton->setVisible(visible);
}

// Makes the tab widget as tall as its current page needs, not its tallest. A stacked layout leaves
// the height of pages with an Ignored vertical policy out of its hint, so with pages of 300 and
// 700 pixels and the first one current, the 300 counts. After a tab change it has to be called
// again.
void AbstractConfigurationWidget::updateSize()
{
    if (!m_outputTabs)
        return;
    for (int i = 0; i < m_outputTabs->count(); ++i)
        m_outputTabs->widget(i)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    QWidget *current = m_outputTabs->currentWidget();
    if (!current)
        return;
    current->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    current->resize(current->minimumSizeHint());
    current->adjustSize();
}

// Lifts the block once its reason has gone. isVisibleTo(this) is true for a raised overlay even
// while the page itself is hidden, so the check also works for a page that is not in front.
void AbstractConfigurationWidget::verifyUnblocked()
{
    Q_ASSERT(m_overlay);
    if (m_overlay && m_overlay->isVisibleTo(this) && blockReason() == Jov::NotBlocked)
        reload();
}

void AbstractConfigurationWidget::block(Jov::ConfigurationBlockReason reason)
{
    Q_ASSERT(m_overlay);
    qCDebug(lcApp) << "Block because" << int(reason);
    if (!m_overlay)
        return;
    // unblock() and reload() set this policy back; another way of hiding the overlay would have to
    // do so too.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_overlay->setFixedSize(size());
    m_overlay->block(reason);
}

void AbstractConfigurationWidget::unblock()
{
    if (!m_overlay)
        return;
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_overlay->hide();
}

// The hook comes first, because reload() asks blockReason() again and would raise the overlay at
// once if the reason still stood.
void AbstractConfigurationWidget::onUnblockedByUser()
{
    onUserUnblock();
    unblock();
    reload();
}

// Reacts to changes among the direct children of the device, such as outputs. A change deeper in
// the tree has another parent address and causes no reload here.
void AbstractConfigurationWidget::onStructureChanged(const Zan::TIAddr &parent, Zan::ChangeType change,
                                                     const Zan::TIAddr &child)
{
    Q_UNUSED(change)
    Q_UNUSED(child)
    if (parent == Zan::TIAddr{Zan::DeviceTag})
        reload();
}

// An input type matters only below an output; the same tag elsewhere in the tree is ignored. The
// empty address is sorted out first, as last() needs an element.
void AbstractConfigurationWidget::onValueChanged(const Zan::TIAddr &address)
{
    if (address.isEmpty())
        return;
    const QString &tag = address.last().first;
    if (tag == Zan::VirtualTag || (tag == Zan::InputTypeTag && address.contains(Zan::OutputTag)))
        updateChannelLayout();
}

// Sets the contents' width by hand. A viewport of 300 pixels with contents that need 340 gives
// 340, and the rest is scrolled; with 260 needed, they fill the 300. The event is watched but not
// consumed, so its receiver still handles it.
bool AbstractConfigurationWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport's own resize too: the scroll area's comes before the viewport has its new width; the
    // contents' layout request: what they need may have changed.
    QWidget *inner = m_scrollArea->widget();
    if (watched == m_scrollArea || (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        || (watched == inner && inner && event->type() == QEvent::LayoutRequest)) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::PolishRequest:
        case QEvent::LayoutRequest:
            // As wide as the viewport, or as the contents need where that is more.
            if (inner)
                inner->setFixedWidth(qMax(m_scrollArea->viewport()->width(), inner->minimumSizeHint().width()));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A fixed size does not follow the parent, so it is renewed here, even while the overlay is
// hidden.
void AbstractConfigurationWidget::resizeEvent(QResizeEvent *event)
{
    if (m_overlay)
        m_overlay->setFixedSize(size());
    QWidget::resizeEvent(event);
}
