/*
 * Runs a channel test on a speaker's device: selecting a row sends the command for that channel,
 * by hand or stepped by a timer. showForSpeaker() sets the speaker and shows the dialog;
 * onSelectionChanged() sends the request and keeps the dialog disabled until it finishes or fails.
 * Auto scan only moves the selection, so both ways share that one path. done() sends the end
 * command to an online device and releases the speaker, so closing the dialog also ends the test.
 */
#include "app/system/sync/bsachanneltestdialog.h"

#include "app/system/kit/dialogsizing.h"

#include "qel/mapping/mappedspeaker.h"
#include "qel/presetlibrary/bsachannellistmodel.h"
#include "qel/scenario/deviceobject.h"
#include "zan/devices/device.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>

namespace {

// The selector pair that ends the channel test.
constexpr quint8 EndOfTest = 255;

// Builds the request without sending it, so that callers can connect to its signals first. The
// selectors are captured by value because the request calls the function with a command factory
// later, after this call may have returned.
Zan::SimpleCommandRequest *channelTestRequest(Zan::Device *device, quint8 dsp, quint8 channel)
{
    return new Zan::SimpleCommandRequest(device, [dsp, channel](const Zan::AbstractDeviceCommandFactory *factory) {
        return QList<Zan::DeviceCommand>{factory->channelTestCmd(dsp, channel)};
    });
}

} // namespace

BsaChannelTestDialog::BsaChannelTestDialog(QWidget *parent)
    : QDialog(parent)
    , m_busy(new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), this))
    , m_channels(new Qel::BsaChannelListModel(this))
    , m_autoScanTimer(new QTimer(this))
    , m_channelList(new QListView(this))
    , m_errorLabel(new QLabel(QStringLiteral("<Error Message>"), this))
    , m_autoScanButton(new QPushButton(tr("Auto Scan: Switch every"), this))
    , m_autoScanItvBox(new QDoubleSpinBox(this))
    , m_leaveButton(new QPushButton(tr("Leave Channel Test"), this))
{
    setObjectName(QStringLiteral("BsaChannelTestDialog"));
    setWindowTitle(tr("Test Channels"));
    resize(Kos::Kep::openingDialogSize(this, QSize(264, 396)));
    m_channelList->setObjectName(QStringLiteral("channelList"));
    // setModel() creates the selection model that is connected further down, so it has to come
    // first.
    m_channelList->setModel(m_channels);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setProperty("isAlert", QStringLiteral("true"));
    m_errorLabel->hide();
    m_autoScanButton->setObjectName(QStringLiteral("autoScanButton"));
    m_autoScanButton->setCheckable(true);
    m_autoScanButton->setAutoDefault(false);
    m_autoScanButton->setProperty("blockPos", QStringLiteral("left"));
    m_autoScanItvBox->setObjectName(QStringLiteral("autoScanItvBox"));
    m_autoScanItvBox->setDecimals(1);
    m_autoScanItvBox->setMinimum(0.1);
    m_autoScanItvBox->setValue(2.0);
    m_autoScanItvBox->setSuffix(QStringLiteral(" s"));
    m_autoScanItvBox->setProperty("blockPos", QStringLiteral("right"));
    m_leaveButton->setObjectName(QStringLiteral("leaveButton"));
    m_leaveButton->setAutoDefault(false);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->addWidget(m_channelList, 0, 0, 1, 2);
    grid->addWidget(m_errorLabel, 1, 0, 1, 2);
    grid->addWidget(m_autoScanButton, 2, 0);
    grid->addWidget(m_autoScanItvBox, 2, 1);
    grid->addWidget(m_leaveButton, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    m_busy->setExplanation(tr("Sending command..."));
    // The box got its 2.0 s before its signal was connected, so the timer's interval is set here
    // by hand.
    updateAutoScanTimer();
    connect(m_leaveButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_channelList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BsaChannelTestDialog::onSelectionChanged);
    connect(m_autoScanButton, &QPushButton::toggled, this, &BsaChannelTestDialog::setAutoScan);
    connect(m_autoScanItvBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &BsaChannelTestDialog::updateAutoScanTimer);
    connect(m_autoScanTimer, &QTimer::timeout, this, &BsaChannelTestDialog::onAutoScanEvent);
    updateEnabledState();
}

BsaChannelTestDialog::~BsaChannelTestDialog() = default;

void BsaChannelTestDialog::showForSpeaker(Qel::MappedSpeaker *speaker)
{
    setSpeaker(speaker);
    // setSpeaker() returns early for the speaker already set, so the enabled state is refreshed
    // here for that case too.
    updateEnabledState();
    // A window that is already visible is only raised, as showNormal() would undo a maximized
    // state.
    if (isHidden() || isMinimized())
        showNormal();
    raise();
}

void BsaChannelTestDialog::setSpeaker(Qel::MappedSpeaker *speaker)
{
    if (speaker == m_speaker)
        return;
    // Without this, a state or mapping change of the previous speaker would still update or close
    // the dialog.
    if (m_speaker)
        disconnect(m_speaker, nullptr, this, nullptr);
    m_speaker = speaker;
    m_channels->setSpeaker(speaker);
    updateEnabledState();
    if (!speaker)
        return;
    // A speaker passed in must already have a physical device, because its name goes into the
    // title. Null is allowed and just releases the current speaker.
    Q_ASSERT(speaker->physicalDevice());
    setWindowTitle(tr("Test Channels on \"%1\"").arg(speaker->physicalDevice()->name()));
    // Once the mapping changes, the device under test may no longer be the speaker's, so the
    // dialog closes.
    connect(speaker, &Qel::AbstractMappedDevice::deviceMappingChanged, this, &QDialog::close);
    connect(speaker, &Qel::AbstractMappedDevice::stateChanged, this, &BsaChannelTestDialog::updateEnabledState);
}

void BsaChannelTestDialog::setBusy(bool busy)
{
    m_busy->setBusy(busy);
    updateEnabledState();
}

void BsaChannelTestDialog::updateEnabledState()
{
    const Zan::Device *device = m_speaker ? m_speaker->physicalDevice() : nullptr;
    // Input needs three things at once: no command under way, a speaker with a physical device,
    // and that device online. Disabling the whole dialog also keeps the user from picking another
    // channel before the reply.
    setEnabled(!m_busy->isBusy() && device && device->isOnline());
}

void BsaChannelTestDialog::setAutoScan(bool on)
{
    ZanGui::setStyleProperty(m_channelList, "isRunningScan", on);
    if (!on) {
        m_autoScanTimer->stop();
        return;
    }
    // The timer starts before the first step on purpose. If the list is empty, onAutoScanEvent()
    // unchecks the button, which re-enters this method and stops the timer; started afterwards, it
    // would run on with the button unchecked.
    m_autoScanTimer->start();
    // With no channel selected the scan begins at once instead of after a full interval. An
    // existing selection stays for one interval and is then stepped on.
    if (!m_channelList->selectionModel()->hasSelection())
        onAutoScanEvent();
}

void BsaChannelTestDialog::updateAutoScanTimer()
{
    // The box holds seconds and the timer takes milliseconds: 2.0 becomes 2000, and the minimum of
    // 0.1 becomes 100. Setting the interval of a running timer restarts it with the new value.
    m_autoScanTimer->setInterval(int(m_autoScanItvBox->value() * 1000));
}

void BsaChannelTestDialog::onAutoScanEvent()
{
    const int rows = m_channels->rowCount();
    // Nothing to step through (the list empties when the test ends): the scan stops.
    if (rows == 0) {
        m_autoScanButton->setChecked(false);
        return;
    }
    const QModelIndexList selected = m_channelList->selectionModel()->selectedRows(0);
    // Wraps from the last row to the first: with 4 rows, row 2 leads to 3 and row 3 to (3 + 1) % 4
    // = 0. Without a selection it starts at row 0.
    const int next = selected.isEmpty() ? 0 : (selected.first().row() + 1) % rows;
    m_channelList->selectionModel()->select(m_channels->index(next, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current);
}

void BsaChannelTestDialog::onSelectionChanged()
{
    const QModelIndexList selected = m_channelList->selectionModel()->selectedRows(0);
    Zan::Device *device = m_speaker ? m_speaker->physicalDevice() : nullptr;
    // An empty selection sends nothing. onTestFailed() relies on this when it clears the list.
    if (selected.isEmpty() || !device)
        return;
    const quint8 dsp = quint8(selected.first().data(Qel::BsaChannelListModel::DspRole).toUInt());
    const quint8 channel = quint8(selected.first().data(Qel::BsaChannelListModel::ChannelRole).toUInt());
    Zan::SimpleCommandRequest *request = channelTestRequest(device, dsp, channel);
    // Busy state and connections are set up before send(), so that even an immediate reply finds
    // its handlers and ends the busy state.
    setBusy(true);
    connect(request, &Zan::AbstractRequest::finished, this, [this] {
        setBusy(false);
        // An error message stays visible until a later command succeeds.
        m_errorLabel->hide();
        // Disabling the dialog during the command took the focus from the list; giving it back
        // lets the user go on with the keyboard. A running scan does not need it.
        if (!m_autoScanTimer->isActive())
            m_channelList->setFocus();
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this, request](Zan::AbstractRequest::FailureReason reason) {
        onTestFailed(reason, request->error().code());
    });
    request->send();
}

// Shows why a test failed and returns to an idle state. The error code matters only for a
// rejection: code 1 gives the firmware message, while code 7 would give "(Error Code #7)".
void BsaChannelTestDialog::onTestFailed(int reason, quint16 errorCode)
{
    setBusy(false);
    QString text;
    switch (reason) {
    case Zan::AbstractRequest::Rejected:
        text = errorCode == 1 ? tr("Channel Test command was rejected by device. It seems that the device firmware "
                                   "has no support for Channel Test.")
                              : tr("Channel test command rejected by device (Error Code #%1)").arg(errorCode);
        break;
    case Zan::AbstractRequest::TimedOut:
        text = tr("Command to device timed out");
        break;
    case Zan::AbstractRequest::ProcessingError:
        text = tr("Channel test failed due to unexpected error");
        break;
    default:
        text = tr("Channel test command was aborted");
        break;
    }
    m_errorLabel->setText(text);
    m_errorLabel->show();
    // Unchecking the button stops the scan timer, so a failed command is not followed by further
    // ones. Clearing the selection then lets the same channel be selected again, which sends its
    // command anew.
    m_autoScanButton->setChecked(false);
    m_channelList->clearSelection();
}

// Leave, the window's close button and Escape all end up here through QDialog while the dialog is
// visible. The speaker is released at the end, so a second call finds none and sends no further
// end command.
void BsaChannelTestDialog::done(int result)
{
    if (m_speaker) {
        Zan::Device *device = m_speaker->physicalDevice();
        if (device && device->isOnline()) {
            Zan::SimpleCommandRequest *request = channelTestRequest(device, EndOfTest, EndOfTest);
            // The scan has to stop before the end command goes out, or its next step could start
            // another channel test.
            m_autoScanButton->setChecked(false);
            setBusy(true);
            connect(request, &Zan::AbstractRequest::finished, this, [this] { setBusy(false); });
            connect(request, &Zan::AbstractRequest::failed, this, [this] { setBusy(false); });
            request->send();
        }
        // Comes after the request is built, since the device is reached through the speaker. It
        // also cuts the speaker's signals, so the closed dialog no longer reacts to them.
        setSpeaker(nullptr);
    }
    QDialog::done(result);
}
