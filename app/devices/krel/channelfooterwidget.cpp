/*
 * Turns monitoring packets, two alarm flags and texts set from outside into one line of labels, a
 * light and buttons, and turns clicks into request signals. The alarm setters store their flag and
 * then rerun the update helpers, which work out visibility, button text and urgent style from the
 * stored members. init supplies the channel address that the monitoring display and the preset
 * request read later, so it belongs before both. The output labels live outside the layout:
 * setOutLabels creates them and moveOutLabels must then place them.
 */
#include "app/devices/krel/channelfooterwidget.h"

#include "qel/preset/mutestates.h"
#include "zan/common/dspenums.h"
#include "zan/protocol/monitoringdata.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace KrelCon {

int combinedSignalState(const QVector<int> &states)
{
    // Rank of each state; the highest rank wins.
    static const int rank[] = {1, 2, 3, 0};
    // State 3 has the lowest rank, so it is the result when the list is empty or holds nothing
    // else.
    int combined = 3;
    // The range test comes before the table lookup, since a state outside 0 to 3 would index past
    // the table; such values are skipped. With {3, 0, 1} the result goes from 3 to 0 (rank 1 over
    // 0) and then to 1 (rank 2 over 1).
    for (int state : states)
        if (state >= 0 && state <= 3 && rank[state] > rank[combined])
            combined = state;
    return combined;
}

ChannelFooterWidget::ChannelFooterWidget(QWidget *parent)
    : QFrame(parent),
      m_layout(new QHBoxLayout(this)),
      m_inputLabel(new QLabel(tr("IN"), this)),
      m_signalLight(new ZanGui::LedIndicator(this)),
      m_soundLabel(new QLabel(tr("No Sound"), this)),
      m_inputButton(new QPushButton(this)),
      m_speakerPresetLabel(new QLabel(tr("Speaker preset"), this)),
      m_speakerPresetButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("ChannelFooterWidget"));
    const ZanGui::Scaler scaler;
    const int height = scaler.px(24) - 2;
    m_inputLabel->setObjectName(QStringLiteral("inputLabel"));
    m_soundLabel->setObjectName(QStringLiteral("soundLabel"));
    m_inputButton->setObjectName(QStringLiteral("inputButton"));
    m_speakerPresetButton->setObjectName(QStringLiteral("speakerPresetButton"));
    // Wide enough for every text it shows, in its own font.
    const QFontMetrics metrics(m_soundLabel->font());
    // The level sample is -100.0, which prints six characters where the padded field has five, so
    // a shorter reading such as -6.0 also fits.
    int soundWidth = 0;
    for (const QString &text : {tr("No Sound"), tr("No sound"), tr("Muted"), tr("%1 dB").arg(-100.0, 5, 'f', 1)})
        soundWidth = std::max(soundWidth, metrics.horizontalAdvance(text));
    // The fixed width keeps the input button in place while the text changes between levels,
    // "Muted" and "No sound" with each packet.
    m_soundLabel->setFixedSize(soundWidth + scaler.px(2), height);
    m_inputLabel->setFixedHeight(height);
    m_inputButton->setFixedHeight(height);
    m_inputLabel->setAlignment(Qt::AlignVCenter);
    m_soundLabel->setAlignment(Qt::AlignVCenter);
    for (QPushButton *button : {m_inputButton, m_speakerPresetButton})
        button->setProperty("vid4_style", QStringLiteral("text"));
    // The line is low: its buttons' texts keep the room the style's vertical padding would take.
    setStyleSheet(QStringLiteral("QPushButton { padding-top: 0px; padding-bottom: 0px; }"));
    m_signalLight->setObjectName(QStringLiteral("signalLight"));
    m_signalLight->setFixedSize(scaler.size(LedSizeSignal));
    m_signalLight->setMinimumSize(scaler.size(LedSizeSignal));

    m_layout->setSpacing(scaler.px(2));
    m_layout->addSpacing(scaler.px(2));
    m_layout->addWidget(m_inputLabel);
    m_layout->addSpacing(scaler.px(2));
    m_layout->addWidget(m_signalLight);
    m_layout->addWidget(m_soundLabel);
    m_layout->addSpacing(scaler.px(5));
    m_layout->addWidget(m_inputButton);
    // In the layout, so that they move and grow with every text change of the line.
    m_layout->addSpacing(scaler.px(8));
    m_layout->addWidget(m_speakerPresetLabel);
    m_layout->addSpacing(scaler.px(3));
    m_layout->addWidget(m_speakerPresetButton);
    m_layout->addStretch();
    m_layout->setContentsMargins(scaler.px(5), 0, 0, 0);

    connect(m_speakerPresetButton, &QPushButton::clicked, this, &ChannelFooterWidget::requestSpeakerPresetChange);
    connect(m_inputButton, &QPushButton::clicked, this, &ChannelFooterWidget::inputSettingsRequested);
    updateSpeakerPresetButtonText();
}

// Defined here because the header only forward-declares QPushButton, while destroying the vector
// of owned buttons may need the complete type.
ChannelFooterWidget::~ChannelFooterWidget() = default;

// The address serves twice: its last index selects the input read from monitoring packets, and the
// whole address goes out with a preset request.
void ChannelFooterWidget::init(const Zan::TIAddr &channel, bool showSelectors)
{
    m_channel = channel;
    m_showSelectors = showSelectors;
    updateVisibilities();
}

void ChannelFooterWidget::updateVisibilities()
{
    // Without an input the label itself reads "SELECT INPUT", so the button goes. With only the
    // preset alarm on, the input button stays and just the light and sound text disappear.
    m_inputButton->setVisible(m_showSelectors && !m_noInputAlarm);
    const bool quiet = !m_noInputAlarm && !m_noPresetAlarm;
    m_signalLight->setVisible(quiet);
    m_soundLabel->setVisible(quiet);
    m_speakerPresetLabel->setVisible(m_showSelectors);
    m_speakerPresetButton->setVisible(m_showSelectors);
}

void ChannelFooterWidget::updateAlarmState()
{
    // The flags are combined, so clearing one alarm leaves the line urgent while the other still
    // holds.
    ZanGui::setStyleProperty(this, "isUrgent", m_noInputAlarm || m_noPresetAlarm);
}

void ChannelFooterWidget::setNoInputAlarm(bool on)
{
    // Stored first, since both update helpers below read the flag and not the argument.
    m_noInputAlarm = on;
    m_inputLabel->setText(on ? tr("SELECT INPUT") : tr("IN"));
    updateVisibilities();
    updateAlarmState();
}

void ChannelFooterWidget::setNoPresetAlarm(bool on)
{
    m_noPresetAlarm = on;
    updateVisibilities();
    updateSpeakerPresetButtonText();
    updateAlarmState();
}

void ChannelFooterWidget::updateSpeakerPresetButtonText()
{
    // The real preset text stays in its member during the alarm and comes back when the alarm is
    // cleared, even if it was changed meanwhile.
    m_speakerPresetButton->setText(m_noPresetAlarm ? tr("MISSING") : m_speakerPresetText);
}

void ChannelFooterWidget::setSpeakerPresetText(const QString &text)
{
    m_speakerPresetText = text;
    updateSpeakerPresetButtonText();
}

void ChannelFooterWidget::setInLabel(const QString &text)
{
    m_inputButton->setText(text);
}

void ChannelFooterWidget::displayMonitoringData(const Zan::MonitoringData &packet, float level_dB, bool channelMuted)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    // Mute wins over the signal: the method leaves before any input state is looked at, so a muted
    // channel shows neither level nor limit.
    if (channelMuted) {
        m_signalLight->setBrush(QBrush(style->meterBackground()));
        m_soundLabel->setText(tr("Muted"));
        return;
    }
    // An empty address, as before init, falls back to input 0 because last() needs at least one
    // element.
    const int channel = m_channel.isEmpty() ? 0 : m_channel.last().second;
    const auto hwi = Zan::Inputtype(packet.effHwiPerInput(channel));
    QVector<int> states;
    // One input type can map to several monitoring indexes; their states are gathered and reduced
    // to one, so a limit on a single one of them colours the light.
    for (int index : Qel::Amp2::monitoringIdxsForHwi(hwi))
        states << packet.signalStatePerHwi(index);
    // One decimal, padded to five characters: -6.04 gives " -6.0 dB". It is shown for states 1 and
    // 2 only.
    const QString dB = tr("%1 dB").arg(double(level_dB), 5, 'f', 1);
    switch (combinedSignalState(states)) {
    case 0:
        m_soundLabel->setText(tr("No sound"));
        m_signalLight->setBrush(QBrush(style->meterBackground()));
        break;
    case 1:
        m_soundLabel->setText(dB);
        m_signalLight->setBrush(QBrush(style->meterLevelLow()));
        break;
    case 2:
        m_soundLabel->setText(dB);
        m_signalLight->setBrush(QBrush(style->meterLevelLimit()));
        break;
    // Reached for state 3, when none of the indexes gave information, which is kept apart from the
    // known silence of state 0.
    default:
        m_soundLabel->setText(tr("?"));
        m_signalLight->setBrush(QBrush(style->meterBackground()));
        break;
    }
}

void ChannelFooterWidget::setOutLabels(const QVector<QString> &labels)
{
    // Deleted later: a label may be the sender of the click being handled. Hidden at once, or it would
    // stay on the line where it was until then.
    for (const auto &button : m_outLabels)
        button->hide();
    m_outLabels.clear();
    for (const QString &text : labels) {
        Zan::qup<QPushButton> button = Zan::make_qup<QPushButton>(text, this);
        button->setProperty("vid4_style", QStringLiteral("text"));
        button->setProperty("alignCentre", true);
        button->setMinimumWidth(ZanGui::Scaler().px(41)); // one meter column
        // No layout sizes these buttons, and moveOutLabels needs their real width to keep them
        // inside the line.
        button->adjustSize();
        connect(button.get(), &QPushButton::clicked, this, &ChannelFooterWidget::outputSettingsRequested);
        m_outLabels.push_back(std::move(button));
    }
    // Heights are settled while the new buttons are still hidden. They stand at the line's origin
    // until moveOutLabels is called.
    fitButtons();
    for (const auto &button : m_outLabels)
        button->show();
}

void ChannelFooterWidget::fitButtons()
{
    // Each button inside the line, its borders whole: their own height at a high scale or in the style's
    // padding stood out of the line's bottom. The line keeps its height, the window has no more to give.
    const int room = contentsRect().height();
    // A line without room yet would give the buttons a zero or negative height; resizeEvent runs
    // the fit again once there is a size.
    if (room <= 0)
        return;
    // With a room of 22 a hint of 30 becomes 22, while a hint of 18 stays 18. The hint does not
    // depend on the fixed height set earlier, so a button can grow back when the line does.
    const auto fit = [room](QPushButton *button) { button->setFixedHeight(std::min(room, button->sizeHint().height())); };
    fit(m_inputButton);
    fit(m_speakerPresetButton);
    for (const auto &button : m_outLabels)
        fit(button.get());
}

void ChannelFooterWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitButtons();
}

void ChannelFooterWidget::moveOutLabels(const QVector<int> &globalXs)
{
    // Surplus positions are ignored, and labels without a position stay where they are.
    const int n = qMin(int(m_outLabels.size()), globalXs.size());
    for (int i = 0; i < n; ++i) {
        QPushButton *button = m_outLabels[std::size_t(i)].get();
        const QPoint local = mapFromGlobal(QPoint(globalXs[i], 0));
        // Under its meter, but inside the line: the last meter stands at the right edge, and a label wider
        // than it stood out of the window.
        const QRect room = contentsRect();
        button->move(std::max(room.left(), std::min(local.x(), room.right() + 1 - button->width())),
                     room.top() + (room.height() - button->height()) / 2);
    }
}

QVector<QPushButton *> ChannelFooterWidget::outLabels() const
{
    // The pointers are lent: the buttons remain owned by m_outLabels, and the next setOutLabels
    // gives them up, so callers should not keep them.
    QVector<QPushButton *> buttons;
    for (const auto &button : m_outLabels)
        buttons << button.get();
    return buttons;
}

void ChannelFooterWidget::requestSpeakerPresetChange()
{
    emit changeSpeakerPresetRequested(m_channel);
}

void ChannelFooterWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt delivers the release to the widget that was pressed even when the cursor has left it; the
    // position test lets the user drag off to cancel. Without an alarm the line is not clickable
    // as a whole.
    if (!rect().contains(event->pos()) || (!m_noPresetAlarm && !m_noInputAlarm)) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // With both alarms on, the missing preset is asked for first.
    if (m_noPresetAlarm)
        requestSpeakerPresetChange();
    else
        emit inputSettingsRequested();
}

} // namespace KrelCon
