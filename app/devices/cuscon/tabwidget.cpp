/*
 * Builds the operating surface of a controller from its definition and fills it with the
 * controller's values. init() must come first and runs once: it creates a tab for each parametric
 * EQ and one shared grid for the other controls. Edits go from a control through onValueEdited()
 * to the controller; loaded values come back through syncCusConStateToUi(). Level meters take
 * another path: they are fed by their device's monitoring data and wait in m_pendingMeters until
 * that device is known. registerMonitoring() and unregisterMonitoring() bracket the time in which
 * the widget holds its interests in the devices.
 */
#include "app/devices/cuscon/tabwidget.h"

#include "app/devices/cuscon/ctldelay.h"
#include "app/devices/cuscon/ctleq.h"
#include "app/devices/cuscon/ctlgain.h"
#include "app/devices/cuscon/ctlmute.h"
#include "app/devices/cuscon/cusconmeterwidget.h"
#include "app/devices/cuscon/overflowwarninglabel.h"
#include "app/logging.h"
#include "qel/cuscon/abstractcuscon.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/devices/device.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zan/preset/treetags.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace CusConUI {

namespace {

constexpr int ColOverflow = 0;
constexpr int ColName = 1;
constexpr int ColMain = 2;
constexpr int ColExtra = 6;
// The main area covers columns 2 to 6 (2 + 5 - 1), so a level meter also fills ColExtra, where a
// delay row has its bypass button.
constexpr int NMainColumns = 5;

// Both states must agree: a usable definition is not enough while the values are in any state
// other than synced or queued. A partly offline controller still counts as usable.
bool canBeOperated(Qel::Cus::DefinitionState definition, Qel::Cus::ValueState value)
{
    using D = Qel::Cus::DefinitionState;
    using V = Qel::Cus::ValueState;
    const bool definitionUsable = definition == D::CtlsComplete || definition == D::Complete || definition == D::PartiallyOffline;
    return definitionUsable && (value == V::InSync || value == V::CmdsQueued);
}

QString overflowExplanation(QStringList deviceNames, const QString &typeName, const QString &ctlName)
{
    // The names come from a QSet, so sorting keeps the text the same from one update to the next.
    // The list is a by-value copy, which leaves the caller's untouched.
    std::sort(deviceNames.begin(), deviceNames.end());
    if (deviceNames.size() == 1)
        return QObject::tr("<p>The device \"<b>%1</b>\" has exhausted its resources for %2 on the required channels. "
                           "Therefore, <b>%3</b> cannot be fully implemented.")
            .arg(deviceNames.front(), typeName, ctlName);
    // The three-argument arg() replaces all markers in one pass, so a "%2" inside a device or
    // control name is not taken for a marker.
    return QObject::tr("<p>The devices ...</p>%1<p>... have exhausted their resources for %2 on the required "
                       "channels. Therefore, <b>%3</b> cannot be fully implemented.")
        .arg(ZanGui::toHtmlUl(deviceNames), typeName, ctlName);
}

} // namespace

// Only marks the control's widgets through the "isBypass" style property; the controller learns of
// a bypass in onBypassToggled().
void TabWidget::ExtControl::setEffectsActive(bool bypass) const
{
    for (const AbstractControl::WidgetSpan &widget : control->widgets())
        ZanGui::setStyleProperty(widget.first, "isBypass", bypass, true);
}

TabWidget::TabWidget(QWidget *parent) : QTabWidget(parent)
{
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        m_warningIcon = style->icon(QStringLiteral("warning32"), Zan::IconColourScheme::Table);
}

TabWidget::~TabWidget() = default;

void TabWidget::init(Qel::Cus::AbstractCusCon *cusCon, const Zan::DeviceConfigRepo *repo)
{
    Q_ASSERT(cusCon && !m_cusCon);
    m_cusCon = cusCon;
    m_repo = repo;
    const Zan::CusConDefinition &definition = cusCon->definition();
    qCDebug(lcApp) << "def" << definition.technicalName() << "has" << definition.controls.size() << "controls";

    const bool hasNonEq = std::any_of(definition.controls.begin(), definition.controls.end(), [](const auto &ctl) {
        return ctl.type != Zan::CusConCtlType::EqParametric;
    });
    // Comes before the loop because addControlToUi() needs m_mainLayout for every control that is
    // not an EQ. It also makes the shared page the first tab: gain, EQ, mute, EQ gives the grid at
    // index 0 and the EQs at 1 and 2. With EQs alone there is no grid.
    if (hasNonEq)
        addTab(prepareMainTab(), tr("Gain / Delay"));
    for (int pos = 0; pos < int(definition.controls.size()); ++pos)
        addControlToUi(definition.controls.at(std::size_t(pos)), pos);

    connect(cusCon, &Qel::Cus::AbstractCusCon::valuesLoaded, this, &TabWidget::syncCusConStateToUi);
    connect(cusCon, &Qel::Cus::AbstractCusCon::deviceAddedToDefinition, this, &TabWidget::onDeviceAddedToDefinition);
    connect(cusCon, &Qel::Cus::AbstractCusCon::overflowStateChanged, this, &TabWidget::updateOverflowStates);
    // The first fill is done by hand, so the controls show the current values without waiting for
    // the next valuesLoaded.
    syncCusConStateToUi();
    updateEnabledStates();
}

QWidget *TabWidget::prepareMainTab()
{
    auto *page = new QWidget(this);
    m_mainLayout = new QGridLayout(page);
    const ZanGui::Scaler scaler(this);
    m_mainLayout->setContentsMargins(0, scaler.px(5), scaler.px(5), scaler.px(5));
    return page;
}

AbstractControl *TabWidget::buildCtl(int type)
{
    switch (Zan::CusConCtlType(type)) {
    case Zan::CusConCtlType::Mute: return new CtlMute(this);
    case Zan::CusConCtlType::Delay: return new CtlDelay(this);
    case Zan::CusConCtlType::Gain: return new CtlGain(this);
    // Any type without a control of its own still gets a placeholder, so its row and position are
    // kept. EQs and level meters are handled by addControlToUi() and do not arrive here.
    default: return new CtlPlaceholder(this);
    }
}

void TabWidget::addControlToUi(const Zan::CusConCtlDefinition &definition, int ctlPos)
{
    ExtControl ext;
    if (definition.type == Zan::CusConCtlType::EqParametric) {
        auto *eq = new CtlEq(m_repo, definition.defaultValueEq.nBands(), this);
        eq->setCtlPos(ctlPos);
        auto *page = new QWidget(this);
        auto *layout = new QVBoxLayout(page);
        auto *bypassRow = new QHBoxLayout;
        auto *bypass = new QPushButton(tr("Bypass EQ"), page);
        bypass->setCheckable(true);
        bypassRow->addStretch();
        bypassRow->addWidget(bypass);
        layout->addLayout(bypassRow);
        // The EQ object stays a child of the tab widget; only its widgets move to the page, where
        // the layout arranges them.
        for (const AbstractControl::WidgetSpan &widget : eq->widgets()) {
            widget.first->setParent(page);
            layout->addWidget(widget.first);
        }
        page->setProperty("ctlPos", ctlPos);
        // An EQ has no warning label; its overflow indicator is the index returned by addTab().
        // That index is stored, so tabs must not be moved or inserted in front of it later.
        ext = {eq, addTab(page, definition.qtName()), bypass};
    } else {
        Q_ASSERT(m_mainLayout);
        // A new QGridLayout already counts one row, so the first control lands in row 1 and row 0
        // stays empty.
        const int row = m_mainLayout->rowCount();
        m_mainLayout->addWidget(new QLabel(definition.qtName(), this), row, ColName);
        m_mainLayout->setRowStretch(row, 1);
        if (definition.type == Zan::CusConCtlType::LevelMeter) {
            auto *meter = new CusConMeterWidget(this);
            meter->setProperty("ctlPos", ctlPos);
            meter->setFocusPolicy(Qt::ClickFocus);
            meter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            m_mainLayout->addWidget(meter, row, ColMain, 1, NMainColumns);
            // Meters get no entry in m_controls, so value, overflow and enabled updates pass them
            // by. One that cannot be connected yet is kept under its control position for
            // onDeviceAddedToDefinition().
            if (!tryConnectMeter(definition, meter))
                m_pendingMeters.insert(ctlPos, meter);
            return;
        }
        AbstractControl *control = buildCtl(int(definition.type));
        // Each widget starts where the previous one ended: spans of 1 and 3 occupy column 2 and
        // then columns 3 to 5.
        int column = ColMain;
        for (const AbstractControl::WidgetSpan &widget : control->widgets()) {
            m_mainLayout->addWidget(widget.first, row, column, 1, widget.second);
            column += widget.second;
        }
        auto *warning = new OverflowWarningLabel(this);
        warning->setFixedWidth(ZanGui::Scaler(this).px(22));
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The hidden label keeps its space, so the row does not shift when a warning appears.
        policy.setRetainSizeWhenHidden(true);
        warning->setSizePolicy(policy);
        warning->hide();
        m_mainLayout->addWidget(warning, row, ColOverflow);
        QPushButton *bypass = nullptr;
        if (definition.type == Zan::CusConCtlType::Delay) {
            bypass = new QPushButton(tr("Bypass"), this);
            bypass->setCheckable(true);
            m_mainLayout->addWidget(bypass, row, ColExtra);
        }
        control->setCtlPos(ctlPos);
        ext = {control, warning, bypass};
    }
    m_controls.insert(ctlPos, ext);
    connect(ext.control, &AbstractControl::valueEdited, this,
            [this, ctlPos](const QVariant &value) { onValueEdited(ctlPos, value); });
    if (ext.bypassButton)
        connect(ext.bypassButton, &QPushButton::toggled, this, [this, ctlPos](bool on) { onBypassToggled(ctlPos, on); });
}

void TabWidget::onValueEdited(int ctlPos, const QVariant &value)
{
    if (m_cusCon)
        m_cusCon->setValue(ctlPos, value);
}

void TabWidget::onBypassToggled(int ctlPos, bool bypass)
{
    const auto found = m_controls.constFind(ctlPos);
    if (found == m_controls.constEnd())
        return;
    found->setEffectsActive(bypass);
    if (m_cusCon)
        m_cusCon->setBypassCtl(ctlPos, bypass);
}

// Returns true only once the meter has its address and is registered for its device; with false,
// the caller keeps it pending.
bool TabWidget::tryConnectMeter(const Zan::CusConCtlDefinition &definition, CusConMeterWidget *meter)
{
    if (definition.connections.empty())
        return false;
    if (definition.connections.size() > 1) {
        qCWarning(lcApp) << "Unsupported connection number for level meter:" << definition.connections.size();
        return false;
    }
    // The tag of the last address element decides whether the meter belongs to an input or an
    // output; an empty address gives an empty tag.
    const Zan::CusConConnection &connection = definition.connections.front();
    const QString tag = connection.address.isEmpty() ? QString() : connection.address.last().first;
    if (tag != Zan::InputTag && tag != Zan::OutputTag) {
        qCWarning(lcApp) << "Unsupported meter type:" << tag;
        return false;
    }
    // A device the controller does not know yet keeps the meter pending: it connects when the device
    // joins the definition.
    Zan::Device *device = m_cusCon ? m_cusCon->deviceForUid(connection.deviceUniqueId) : nullptr;
    if (!device)
        return false;
    meter->setAddress(connection.address);
    // Several meters may sit on one device, and displayMonitoringData() already loops over them. A
    // second connection would make it handle the same data twice, hence Qt::UniqueConnection.
    connect(device, &Zan::Device::receivedMonitoringData, this, &TabWidget::displayMonitoringData,
            Qt::UniqueConnection);
    m_meters.insert(device, meter);
    return true;
}

void TabWidget::onDeviceAddedToDefinition()
{
    if (!m_cusCon)
        return;
    const Zan::CusConDefinition &definition = m_cusCon->definition();
    for (auto it = m_pendingMeters.begin(); it != m_pendingMeters.end();) {
        const int pos = it.key();
        // The definition is read again here, so the stored position is checked against its present
        // size before it is used as an index.
        if (pos >= 0 && pos < int(definition.controls.size())
            && tryConnectMeter(definition.controls.at(std::size_t(pos)), it.value()))
            it = m_pendingMeters.erase(it);
        else
            ++it;
    }
}

void TabWidget::syncCusConStateToUi()
{
    if (!m_cusCon)
        return;
    const Zan::CusConValues &values = m_cusCon->values();
    for (int i = 0; i < values.ctlValues.size(); ++i) {
        // A position without an entry, such as that of a level meter, is skipped.
        const auto found = m_controls.constFind(i);
        if (found == m_controls.constEnd())
            continue;
        const Zan::CusConValue &value = values.ctlValues.at(i);
        found->control->setValue(value.value);
        // A changed state makes the button emit toggled, so onBypassToggled() also runs for loaded
        // values and updates the styling.
        if (found->bypassButton)
            found->bypassButton->setChecked(value.isBypass);
        updateOverflowState(i, *found);
    }
}

void TabWidget::updateEnabledStates()
{
    if (!m_cusCon)
        return;
    const bool enabled = canBeOperated(m_cusCon->definitionState(), m_cusCon->valueState());
    for (const ExtControl &ext : qAsConst(m_controls))
        ext.control->setEnabled(enabled);
}

void TabWidget::updateOverflowStates()
{
    for (auto it = m_controls.constBegin(); it != m_controls.constEnd(); ++it)
        updateOverflowState(it.key(), it.value());
}

void TabWidget::updateOverflowState(int ctlPos, const ExtControl &ext)
{
    if (!m_cusCon)
        return;
    const QSet<Zan::Device *> devices = m_cusCon->devicesWithOverflowForControl(ctlPos);
    const bool overflow = !devices.isEmpty();
    ext.control->setOverflowState(overflow);
    // Grid rows carry a label and EQs a tab index, so exactly one of the two forms is used below.
    // std::get<int> would throw on a label and is therefore evaluated only without one.
    auto *label = std::holds_alternative<OverflowWarningLabel *>(ext.overflowIndicator)
                      ? std::get<OverflowWarningLabel *>(ext.overflowIndicator)
                      : nullptr;
    const int tab = label ? -1 : std::get<int>(ext.overflowIndicator);
    if (label) {
        label->setVisible(overflow);
    } else {
        setTabIcon(tab, overflow ? m_warningIcon : QIcon());
        // A tab stays visible after the overflow ends, so its tooltip must be cleared; a label is
        // hidden instead and may keep its old text.
        if (!overflow)
            setTabToolTip(tab, QString());
    }
    if (!overflow)
        return;
    QStringList names;
    for (const Zan::Device *device : devices)
        names.append(device->name());
    const QString text = overflowExplanation(names, Qel::Cus::controlTypeName(m_cusCon->controlType(ctlPos)),
                                             m_cusCon->controlName(ctlPos));
    if (label)
        label->setExplanation(text);
    else
        setTabToolTip(tab, text);
}

void TabWidget::displayMonitoringData(Zan::Device *device, const Zan::MonitoringData &data)
{
    const QList<CusConMeterWidget *> meters = m_meters.values(device);
    if (meters.isEmpty())
        return;
    // The levels are fetched once per message and shared by all meters of the device.
    const QVector<float> inputs = data.inputLevels();
    const QVector<float> outputs = data.outputLevels();
    for (CusConMeterWidget *meter : meters)
        meter->displayMonitoringData(inputs, outputs, data);
}

void TabWidget::registerMonitoring(const Qel::DeviceManager *deviceManager)
{
    // A non-empty interest list means monitoring is already registered, so a repeated call does
    // nothing until unregisterMonitoring() has run.
    if (!m_interests.empty() || !m_cusCon || !deviceManager)
        return;
    for (Zan::Device *device : m_cusCon->devices()) {
        Qel::AbstractSyncManager *syncer = deviceManager->syncerForDevice(device);
        // Every device of the controller is followed for its active preset, but monitoring is
        // requested only where a meter needs it. The meters are looked up now, so one connected
        // later counts only after unregistering and registering again.
        QSet<Qel::AbstractSyncManager::LinkCategory> categories{Qel::AbstractSyncManager::ActivePreset};
        const QList<CusConMeterWidget *> meters = m_meters.values(device);
        if (!meters.isEmpty())
            categories.insert(Qel::AbstractSyncManager::Monitoring);
        // The cast gives null for other kinds of sync manager, whose meters get no routing source
        // here.
        if (auto *amp2 = qobject_cast<Qel::SyncManagerAmp2 *>(syncer)) {
            for (CusConMeterWidget *meter : meters)
                meter->setSyncerForRouting(amp2);
        }
        m_interests.emplace_back(categories, syncer);
    }
}

void TabWidget::unregisterMonitoring()
{
    // Also reopens the guard in registerMonitoring(), which then collects devices and meters anew.
    m_interests.clear();
}

} // namespace CusConUI
