/*
 * Builds single device commands from the buttons, queues them on the serial transport and prints
 * what comes back into one terminal. The selected table row gives a connection, which is kept in
 * the command factory alone: the button state follows it, and answers and progress are compared
 * with it. Each command slot passes its announcement and its command through send(), while the
 * transport's signals drive the print methods. The two spin boxes are shared inputs, read at the
 * moment of the click.
 */
#include "app/start/devicecommbox.h"

#include "app/designer/document/presetmanager.h"
#include "app/logging.h"
#include "qel/preset/dcruniversal.h"
#include "zan/binary/binaryconverter.h"
#include "zan/preset/dpreset.h"
#include "zan/protocol/abstractdeprotocol.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/protocol/v2devicecommandfactory.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int ConnectionColumn = 2;
// The preset index box doubles as the pulse timeout in these steps, so 20 means 2000 ms.
constexpr int PulseStepMs = 100;
// 50 steps of 10 ms make the 0.5 s that sendConnectionPulse() prints as a fixed number; change
// both together.
constexpr quint8 MonitoringPeriod10ms = 50;

} // namespace

DeviceCommBox::DeviceCommBox(Zan::SlipDataExchanger *transport, PresetManager *presetManager,
                             QAbstractItemModel *devices, QWidget *parent)
    : QGroupBox(tr("Device"), parent)
    , m_presetManager(presetManager)
    , m_converter(new Zan::BinaryConverter(presetManager->deviceConfigRepo(), this))
    , m_transport(transport)
    , m_factory(std::make_unique<Zan::V2DeviceCommandFactory>(Zan::ConnectionInfo(), 1, 0))
{
    setWindowTitle(tr("GroupBox"));
    auto *layout = new QVBoxLayout(this);
    m_portSelector = new QComboBox(this);
    m_portSelector->setObjectName(QStringLiteral("portSelector"));
    m_portSelector->setModel(devices);
    m_portSelector->setModelColumn(ConnectionColumn);
    m_nonResponseBox = new QCheckBox(tr("Show Non-Responses"), this);
    m_nonResponseBox->setObjectName(QStringLiteral("nonResponseBox"));
    m_terminal = new QPlainTextEdit(this);
    m_terminal->setObjectName(QStringLiteral("debugTerminal"));
    auto *grid = new QGridLayout;
    m_presetIdxBox = new QSpinBox(this);
    m_presetIdxBox->setObjectName(QStringLiteral("presetIdxBox"));
    // Both boxes stop at 255 because their values are cast to quint8 for the commands; a larger
    // value would wrap.
    m_presetIdxBox->setRange(0, 255);
    m_componentNoBox = new QSpinBox(this);
    m_componentNoBox->setObjectName(QStringLiteral("componentNoBox"));
    m_componentNoBox->setRange(0, 255);
    m_componentNoBox->setValue(254);
    m_componentNoBox->setPrefix(tr("comp #"));
    // Each row ties an object name, a text, a slot and a grid cell together. Cells (0, 0) and (2,
    // 2) belong to the spin boxes. QT_TR_NOOP only marks the text for translation; tr() looks it
    // up when the button is made.
    const struct {
        const char *name;
        const char *text;
        void (DeviceCommBox::*slot)();
        int row, column;
    } buttons[] = {
        {"sendPresetButton", QT_TR_NOOP("Snd Pre"), &DeviceCommBox::sendPresetTransferCmd, 0, 1},
        {"recallPresetButton", QT_TR_NOOP("Recall"), &DeviceCommBox::sendRecallPresetCmd, 0, 2},
        {"devDataButton", QT_TR_NOOP("Dev Data"), &DeviceCommBox::sendDeviceDataReq, 1, 0},
        {"resetFlashButton", QT_TR_NOOP("Res Flash"), &DeviceCommBox::sendResetFlashCmd, 1, 1},
        {"presetListButton", QT_TR_NOOP("Pre List"), &DeviceCommBox::sendPresetListReq, 1, 2},
        {"rebootButton", QT_TR_NOOP("Reboot"), &DeviceCommBox::sendRebootCmd, 2, 0},
        {"connPulseButton", QT_TR_NOOP("Conn Pulse"), &DeviceCommBox::sendConnectionPulse, 2, 1},
    };
    grid->addWidget(m_presetIdxBox, 0, 0);
    grid->addWidget(m_componentNoBox, 2, 2);
    for (const auto &b : buttons) {
        auto *button = new QPushButton(tr(b.text), this);
        button->setObjectName(QLatin1String(b.name));
        grid->addWidget(button, b.row, b.column);
        connect(button, &QPushButton::clicked, this, b.slot);
        m_commandButtons.append(button);
    }
    layout->addWidget(m_portSelector);
    layout->addWidget(m_nonResponseBox);
    layout->addWidget(m_terminal);
    layout->addLayout(grid);

    connect(m_portSelector, qOverload<int>(&QComboBox::currentIndexChanged), this, &DeviceCommBox::onPortSelected);
    connect(transport, &Zan::DeviceCommunicator::receivedResponse, this, &DeviceCommBox::printResponse);
    connect(transport, &Zan::DeviceCommunicator::receivedNonResponse, this, &DeviceCommBox::printNonResponse);
    connect(transport, &Zan::DeviceCommunicator::cmdProgressed, this, &DeviceCommBox::printProgress);
    connect(transport, &Zan::DeviceCommunicator::cmdTimedOut, this, &DeviceCommBox::printTimeout);
    // Setting the model may have selected a row before the signal was connected, so the first
    // selection is read by hand. Without this the factory would keep its empty connection and the
    // buttons would stay enabled until the user picks another row.
    onPortSelected();
}

// Defined here because the header only declares the factory's class, and unique_ptr needs the full
// type to delete it.
DeviceCommBox::~DeviceCommBox() = default;

Zan::ConnectionInfo DeviceCommBox::connection() const
{
    return m_factory->connectionInfo();
}

void DeviceCommBox::onPortSelected()
{
    const QAbstractItemModel *model = m_portSelector->model();
    const int row = m_portSelector->currentIndex();
    // Without a selected row (index -1) the invalid variant turns into a default connection, which
    // replaces the previous one, so no command is made for a device that is no longer chosen.
    const QVariant data = model && row >= 0 ? model->index(row, ConnectionColumn).data(Qt::UserRole) : QVariant();
    m_factory->setConnectionInfo(data.value<Zan::ConnectionInfo>());
    updateButtonState();
}

void DeviceCommBox::updateButtonState()
{
    // The transport is the serial one: a connection on the network has no road here.
    const bool serial = !connection().serialPort().portName().isEmpty();
    for (QPushButton *button : qAsConst(m_commandButtons))
        button->setEnabled(serial);
}

void DeviceCommBox::append(const QString &text)
{
    m_terminal->appendPlainText(text);
}

void DeviceCommBox::send(const QString &line, const Zan::DeviceCommand &cmd)
{
    // Printed before queueing so that the announcement stands above any dots or answers the
    // command causes.
    append(line);
    m_transport->queueCmd(cmd);
}

void DeviceCommBox::sendPresetListReq()
{
    // The factory returns a list here; the console sends its first command alone.
    send(tr("\nSending preset list request..."), m_factory->retrievePresetListCmds({}).value(0));
}

void DeviceCommBox::sendDeviceDataReq()
{
    send(tr("\nSending device data request..."), m_factory->retrieveDeviceDataCmds().value(0));
}

void DeviceCommBox::sendPresetTransferCmd()
{
    const Zan::DPreset *working = m_presetManager->workingPreset();
    if (!working)
        return;
    // The name is written into a copy, so sending does not alter the preset open in the designer.
    const std::unique_ptr<Zan::DPreset> copy(working->clone());
    copy->writeValue(Zan::deviceNameAddress(), m_presetManager->workingPresetName(), false);
    QByteArray image;
    try {
        image = m_converter->convertPresetToBinary(copy.get());
    } catch (const std::exception &e) {
        // A preset type without binary mapping has no image to send.
        append(tr("\nThe working preset cannot be converted: %1").arg(QString::fromLocal8Bit(e.what())));
        return;
    }
    const int index = m_presetIdxBox->value();
    const int component = m_componentNoBox->value();
    send(tr("\nSending preset idx %1 to component #%2...").arg(index).arg(component),
         m_factory->sendPresetCmd(Zan::PresetInfoList::Index(quint8(index), false, 0), image, quint8(component)));
}

void DeviceCommBox::sendResetFlashCmd()
{
    send(tr("\nSending reset flash command..."), m_factory->eraseFlashCmds({}).value(0));
}

void DeviceCommBox::sendRecallPresetCmd()
{
    const int index = m_presetIdxBox->value();
    send(tr("\nSending recall idx %1...").arg(index),
         m_factory->recallPresetCmd(Zan::PresetInfoList::Index(quint8(index), false, 0), {}));
}

void DeviceCommBox::sendRebootCmd()
{
    send(tr("\nSending reboot command..."), m_factory->switchToBootloaderCmd(false));
}

void DeviceCommBox::sendConnectionPulse()
{
    // At the box's limit of 255 this is 25500 ms, which still fits the quint16 below.
    const int timeoutMs = m_presetIdxBox->value() * PulseStepMs;
    send(tr("\nSending Connection Pulse: timeout=%1s, monitoringPeriod=%2s")
             .arg(QString::number(timeoutMs / 1000.0, 'g', 6), QString::number(0.5, 'g', 6)),
         m_factory->liveModePulseCmd(quint16(timeoutMs), MonitoringPeriod10ms, false));
}

void DeviceCommBox::printResponse(const Zan::DeviceCommand &cmd, const QSharedPointer<Zan::AbstractHeader> &header,
                                  const QByteArray &blockData)
{
    // Rebuilt from the serial port alone, so other data in the command's connection takes no part
    // in the comparison. Answers from a port that is not selected now are dropped, even if this
    // box sent the command.
    if (Zan::ConnectionInfo(cmd.connectionInfo.serialPort()) != connection())
        return;
    append(tr("\nResponse received from %1:").arg(cmd.connectionInfo.serialPort().portName()));
    append(header ? header->toString() : QString());
    append(blockData.isEmpty() ? tr("No Block Data.") : tr("BlockData:\n%1").arg(QString::fromLatin1(blockData.toHex())));
}

void DeviceCommBox::printNonResponse(const Zan::BasicHeader &header)
{
    // A non-response carries no connection to compare, so the check box is the only filter.
    if (m_nonResponseBox->isChecked())
        append(tr("\nNon-Response: %1").arg(header.toString()));
}

void DeviceCommBox::printProgress(const Zan::DeviceCommand &cmd)
{
    if (cmd.connectionInfo != connection())
        return;
    // insertPlainText() writes at the cursor, which the user may have moved. appendPlainText()
    // would put each dot on a line of its own.
    m_terminal->moveCursor(QTextCursor::End);
    m_terminal->insertPlainText(QStringLiteral("."));
}

void DeviceCommBox::printTimeout(const Zan::DeviceCommand &cmd)
{
    // No connection is compared here, so timeouts of commands to other ports are printed too.
    const QString text = Zan::deviceCommandToString(cmd);
    qCDebug(lcApp).noquote() << text << "timed out.";
    append(tr("%1 timed out.").arg(text));
}
