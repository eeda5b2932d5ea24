/*
 * Turns the sync manager's link state and the device's online state into a text, a progress bar, a
 * button and the choice whether the glass is up. Signals from both objects lead to update(), which
 * works everything out again from their current state. A running sync is the exception: its start
 * raises the glass and its progress moves the bar through separate slots. The button acts on the
 * manager, whose next state change comes back through update().
 */
#include "zangui/panel/jcglassoverlay.h"

#include "qel/sync/abstractsyncmanager.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/devices/device.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ZanGui {

using LinkState = Qel::AbstractSyncManager::LinkState;

JcGlassOverlay::JcGlassOverlay(Zan::Device *device, Qel::AbstractSyncManager *syncManager, QWidget *parent)
    : GlassOverlay(parent)
    , m_device(device)
    , m_syncManager(syncManager)
    , m_label(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
    , m_button(new QPushButton(tr("Synchronize"), this))
{
    const Scaler scaler(this);
    m_button->setIcon(GlobalStyleParams::instance()->icon(QStringLiteral("exchange32"), Zan::IconColourScheme::Button));
    m_button->setProperty("important", true);
    // After the property: measuring polishes the button, and the style sheet reads "important" then.
    fitButton();
    // A device name is shown as it is, never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont font = m_label->font();
    font.setPixelSize(scaler.px(30));
    m_label->setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_label);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch();

    if (syncManager) {
        connect(syncManager, &Qel::AbstractSyncManager::linkStateChanged, this, &JcGlassOverlay::update);
        connect(syncManager, &Qel::AbstractSyncManager::syncProgressed, this, &JcGlassOverlay::updateProgressBar);
        connect(syncManager, &Qel::AbstractSyncManager::presetSyncStarted, this, &JcGlassOverlay::onPresetSyncStarted);
        // The tracked pointer is already null when destroyed is sent, so update() takes its "No
        // connection to" branch.
        connect(syncManager, &QObject::destroyed, this, &JcGlassOverlay::update);
    }
    if (device) {
        // Remembered early, so that the name outlives the device.
        m_lastName = device->name();
        // The texts depend on the device being online, not only the button.
        connect(device, &Zan::Device::onlineStateChanged, this, &JcGlassOverlay::update);
        connect(device, &QObject::destroyed, this, &JcGlassOverlay::update);
    }
    connect(m_button, &QPushButton::clicked, this, &JcGlassOverlay::onButtonClicked);
    // A window opened while the device is away or out of step shows so at once.
    update();
}

JcGlassOverlay::~JcGlassOverlay() = default;

// Refreshes the stored name on each call while the device lives, so a new name is picked up at the
// next update.
QString JcGlassOverlay::deviceName()
{
    if (m_device)
        m_lastName = m_device->name();
    return m_lastName;
}

void JcGlassOverlay::updateButtonEnabled()
{
    // An offline device leaves the button visible but disabled, as there is nothing to synchronise
    // with.
    m_button->setEnabled(m_device && m_syncManager && m_device->isOnline());
}

void JcGlassOverlay::showRow(const QString &text, bool progressShown, const QString &buttonText)
{
    m_label->setText(text);
    m_progressBar->setVisible(progressShown);
    // An empty button text means no button. The hidden button keeps its old text and width.
    m_button->setVisible(!buttonText.isEmpty());
    if (!buttonText.isEmpty()) {
        m_button->setText(buttonText);
        // The width depends on the text, so it is measured again after each change.
        fitButton();
    }
}

void JcGlassOverlay::fitButton()
{
    // 100 design pixels, wider only where the text would be cut ("Take Over Connection").
    m_button->setFixedWidth(std::max(Scaler(this).px(100), m_button->sizeHint().width()));
}

// Hides QWidget::update() by name: calling it on this class works out the state again and is no
// plain repaint request.
void JcGlassOverlay::update()
{
    updateButtonEnabled();
    const QString name = deviceName();
    const QString noConnection = tr("No connection to \"%1\"").arg(name);
    // Comes first because the code below uses both pointers unchecked.
    if (!m_device || !m_syncManager) {
        showRow(noConnection, false, tr("Synchronize"));
        setActive(true);
        return;
    }
    const bool online = m_device->isOnline();
    switch (m_syncManager->currentLinkState()) {
    // Changes only the row and leaves the glass up or down as it was.
    case LinkState::Syncing:
        // Raised by the sync's start, not by this state.
        showRow(tr("Synchronizing..."), true, QString());
        return;
    case LinkState::OutOfSync:
        // Being offline outranks the other reasons: a takeover is offered only for a device that
        // can be reached.
        if (!online)
            showRow(noConnection, false, tr("Synchronize"));
        else if (m_syncManager->mayTakeOver())
            showRow(tr("\"%1\" is engaged by another control unit").arg(name), false, tr("Take Over Connection"));
        else
            showRow(tr("Lost synchronization with \"%1\"").arg(name), false, tr("Synchronize"));
        setActive(true);
        return;
    case LinkState::Unreadable:
        if (online)
            showRow(tr("The device state of \"%1\" could not be read").arg(name), false, tr("Retry"));
        else
            showRow(noConnection, false, tr("Synchronize"));
        setActive(true);
        return;
    case LinkState::InSync:
        break;
    }
    // Reached only when in sync, the one state that lowers the glass.
    setActive(false);
}

void JcGlassOverlay::updateProgressBar(double fraction)
{
    // A fraction of 0.125 gives 12.5 and shows as 13. The bar keeps Qt's default range of 0 to
    // 100.
    m_progressBar->setValue(int(std::lround(fraction * 100.0)));
}

void JcGlassOverlay::onPresetSyncStarted()
{
    // Set back before the glass is raised, so that the end value of an earlier sync does not show.
    m_progressBar->setValue(0);
    setActive(true);
}

void JcGlassOverlay::onButtonClicked()
{
    if (!m_syncManager)
        return;
    // Asked again at the click instead of being read from the button's text, so the action fits
    // the manager's state at that moment.
    if (m_syncManager->mayTakeOver())
        m_syncManager->takeOverAndResync();
    else
        m_syncManager->resyncAll(false);
}

} // namespace ZanGui
