#pragma once

#include <QGroupBox>
#include <QSharedPointer>

#include <memory>

class PresetManager;
class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace Zan {
class AbstractHeader;
class BasicHeader;
class BinaryConverter;
class ConnectionInfo;
class SlipDataExchanger;
class V2DeviceCommandFactory;
struct DeviceCommand;
} // namespace Zan

// A developer's raw console: single version-2 commands to the device connection chosen from the device
// table, sent over the serial transport, with the answers printed. The transport is the serial one, so
// the command buttons need a selected connection on a serial port.
class DeviceCommBox : public QGroupBox
{
    Q_OBJECT

public:
    // devices: the device table, read in its connection column; none is owned.
    DeviceCommBox(Zan::SlipDataExchanger *transport, PresetManager *presetManager, QAbstractItemModel *devices,
                  QWidget *parent = nullptr);
    ~DeviceCommBox() override;

    Zan::ConnectionInfo connection() const;
    QPlainTextEdit *terminal() const { return m_terminal; }

public slots:
    void onPortSelected();
    void sendPresetListReq();
    void sendDeviceDataReq();
    void sendPresetTransferCmd();
    void sendResetFlashCmd();
    void sendRecallPresetCmd();
    void sendRebootCmd();
    void sendConnectionPulse();
    void printResponse(const Zan::DeviceCommand &cmd, const QSharedPointer<Zan::AbstractHeader> &header,
                       const QByteArray &blockData);
    void printNonResponse(const Zan::BasicHeader &header);
    void printProgress(const Zan::DeviceCommand &cmd);
    void printTimeout(const Zan::DeviceCommand &cmd);
    void updateButtonState();

private:
    void send(const QString &line, const Zan::DeviceCommand &cmd);
    void append(const QString &text);

    PresetManager *m_presetManager;
    Zan::BinaryConverter *m_converter;
    Zan::SlipDataExchanger *m_transport;
    std::unique_ptr<Zan::V2DeviceCommandFactory> m_factory;
    QComboBox *m_portSelector;
    QCheckBox *m_nonResponseBox;
    QPlainTextEdit *m_terminal;
    QSpinBox *m_presetIdxBox;
    QSpinBox *m_componentNoBox;
    QList<QPushButton *> m_commandButtons;
};
