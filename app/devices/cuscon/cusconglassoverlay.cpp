/*
 * Shows the syncer's state as a covering pane with a label and a button. Whenever the syncer
 * reports a change, the pane reads the definition state, the value state and the loss reason
 * afresh, maps them to a Change and writes the members that are set to its widgets. Because unset
 * members keep what earlier states wrote, the look depends on the sequence of states and not just
 * on the last one. A click goes the other way, to a reload of the values or to the conflict
 * dialog.
 */
#include "app/devices/cuscon/cusconglassoverlay.h"

#include "app/devices/cuscon/cusconresolveconflictdialog.h"
#include "qel/cuscon/devicesyncer.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Qel::Cus::DefinitionState;
using Qel::Cus::ValueState;

// The definition decides first; the value counts just for CtlsComplete, Complete and
// PartiallyOffline. An example of the carry-over: OutOfSync enables the button and activates the
// overlay, Syncing then disables the button but leaves the overlay active and the button text at
// "Synchronize", and InSync at last deactivates the overlay.
CusConGlassOverlay::Change CusConGlassOverlay::changeFor(DefinitionState definition, ValueState value,
                                                         Qel::Cus::SyncLossReason reason)
{
    switch (definition) {
    case DefinitionState::Empty: return {};
    case DefinitionState::Inconsistent: return {false, {}, {}, tr("Controller is out of order"), {}};
    case DefinitionState::Offline:
        return {true, false, tr("Synchronize"), tr("All devices belonging to this Controller are offline"), {}};
    case DefinitionState::BeingErased:
    case DefinitionState::Erased: return {false, {}, {}, tr("Controller is being erased..."), {}};
    case DefinitionState::CtlsComplete:
    case DefinitionState::Complete:
    case DefinitionState::PartiallyOffline: break;
    }
    switch (value) {
    case ValueState::OutOfSync:
        return {true, true, tr("Synchronize"),
                reason == Qel::Cus::SyncLossReason::UnreadableFormat
                    ? tr("CusCon cannot be Loaded:\nIncompatible Format")
                    : tr("Software lost Synchronization with Devices"),
                true};
    case ValueState::Syncing: return {true, false, {}, tr("Synchronizing..."), {}};
    case ValueState::InSync:
    case ValueState::CmdsQueued: return {true, {}, {}, {}, false};
    case ValueState::InSyncConflict:
        return {true, true, tr("Resolve Conflict"), tr("Values are in Conflict among Devices"), true};
    }
    return {};
}

CusConGlassOverlay::CusConGlassOverlay(Qel::Cus::DeviceSyncer *syncer, QWidget *parent)
    : ZanGui::GlassOverlay(parent), m_syncer(syncer), m_label(new QLabel(this)), m_button(new QPushButton(tr("Synchronize"), this))
{
    // On the label itself, so that the application's style sheet does not set its own size; in design
    // pixels, so that it stays above the window's text at any scale.
    m_label->setStyleSheet(QStringLiteral("font-size: %1px;").arg(ZanGui::Scaler(this).px(20)));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        m_button->setIcon(style->icon(QStringLiteral("exchange32"), Zan::IconColourScheme::Button));
    m_button->setProperty("important", true);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_label);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(m_button, &QPushButton::clicked, this, &CusConGlassOverlay::onResyncClicked);
    if (syncer)
        connect(syncer, &Qel::Cus::DeviceSyncer::stateChanged, this, &CusConGlassOverlay::onCusConStateChanged);
}

void CusConGlassOverlay::applyChange(const Change &change)
{
    if (change.buttonVisible)
        m_button->setVisible(*change.buttonVisible);
    if (change.buttonEnabled)
        m_button->setEnabled(*change.buttonEnabled);
    if (change.buttonText)
        m_button->setText(*change.buttonText);
    if (change.labelText)
        m_label->setText(*change.labelText);
    if (change.overlayActive)
        setActive(*change.overlayActive);
}

void CusConGlassOverlay::onCusConStateChanged()
{
    if (m_syncer)
        applyChange(changeFor(m_syncer->definitionState(), m_syncer->valueState(), m_syncer->syncLossReason()));
}

// The value state at the moment of the click picks the action, not the button's text, so a click
// during Syncing, for instance, does nothing.
void CusConGlassOverlay::onResyncClicked()
{
    if (!m_syncer)
        return;
    switch (m_syncer->valueState()) {
    case ValueState::InSyncConflict: {
        // Pending events can run code that destroys the syncer, so the QPointer is tested again
        // before the dialog gets it. User input is held back, so a second click cannot enter this
        // slot meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!m_syncer)
            return;
        CusConResolveConflictDialog dialog(m_syncer, this);
        dialog.exec();
        break;
    }
    case ValueState::OutOfSync: m_syncer->triggerValueReload(); break;
    default: break;
    }
}
