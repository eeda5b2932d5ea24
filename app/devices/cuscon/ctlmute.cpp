/*
 * Shows a mute state on a checkable button and reports clicks as muted or not muted. The partial
 * state is kept as the button's "extMute" property, which the tool tip reads back, so tips are
 * refreshed after the button has changed. Enabling needs both a known value and the owner's
 * consent, each remembered separately.
 */
#include "app/devices/cuscon/ctlmute.h"

#include "zan/cuscon/cusconctltype.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace CusConUI {

namespace {

using Zan::CusConMuteValue;

// The value as a number: -1 when it is none.
int muteNumber(const QVariant &value)
{
    // A value of the enum type is taken as it is; other types must convert to an integer.
    if (value.userType() == qMetaTypeId<CusConMuteValue>())
        return int(value.value<CusConMuteValue>());
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

CtlMute::CtlMute(QWidget *parent) : AbstractControl(parent), m_button(new QPushButton(tr("Mute"), parent))
{
    m_button->setCheckable(true);
    if (auto *style = ZanGui::GlobalStyleParams::instance())
        m_button->setIcon(style->muteButtonIcon());
    m_button->setProperty("vid4_style", QStringLiteral("mute"));
    // Runs for user clicks but not for setValue, which blocks the button. A click ends the partial
    // state, so the mark goes first and the tip is then built from the new state.
    connect(m_button, &QPushButton::toggled, this, [this](bool checked) {
        ZanGui::setStyleProperty(m_button, "extMute", false);
        updateToolTip();
        emit valueEdited(QVariant::fromValue(checked ? CusConMuteValue::Muted : CusConMuteValue::NotMuted));
    });
    updateEnabledState();
    updateToolTip();
}

void CtlMute::updateToolTip()
{
    // The style sheet gives a checked mute button its own colour; the tip says it in words.
    if (!m_valueKnown)
        m_button->setToolTip(tr("The mute state is not known."));
    else if (m_button->isChecked())
        m_button->setToolTip(tr("Muted. Click to unmute."));
    else if (m_button->property("extMute").toBool())
        m_button->setToolTip(tr("Muted on some channels. Click to mute all."));
    else
        m_button->setToolTip(tr("Not muted. Click to mute."));
}

void CtlMute::setValue(const QVariant &value)
{
    // Without the blocker setChecked() could run the click handler, which would clear the partial
    // mark and report an edit nobody made.
    const QSignalBlocker blocker(m_button);
    const int n = muteNumber(value);
    const bool partial = n == int(CusConMuteValue::PartiallyMuted);
    m_valueKnown = n != int(CusConMuteValue::NoState);
    ZanGui::setStyleProperty(m_button, "extMute", partial);
    m_button->setChecked(n == int(CusConMuteValue::Muted) || n > int(CusConMuteValue::NoState));
    updateEnabledState();
    updateToolTip();
}

std::vector<AbstractControl::WidgetSpan> CtlMute::widgets() const
{
    return {{m_button, 5}};
}

void CtlMute::setEnabled(bool enabled)
{
    // Stored even while no value is known, so that a later setValue can enable the button without
    // being asked again.
    m_enabled = enabled;
    updateEnabledState();
}

void CtlMute::updateEnabledState()
{
    m_button->setEnabled(m_valueKnown && m_enabled);
}

} // namespace CusConUI
