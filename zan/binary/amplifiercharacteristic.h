#pragma once

#include "zan/common/dspenums.h"
#include "zan/device/vendorid.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QVector>

namespace Zan {

// Which output pairs of an amplifier drive one bridge-tied load. Which hardware outputs a mode
// pairs depends on the model (see AmplifierCharacteristic::hwOutRouting).
enum BridgingMode : qint32 {
    BridgingNone = 0,
    BridgingFirstPair = 1,
    BridgingSecondPair = 2,
    BridgingBothPairs = 3,
};

// The electrical data of one amplifier model in one bridging mode, answered from a built-in table.
// Holds only the two keys; copy it by value.
class AmplifierCharacteristic
{
public:
    struct ChannelData
    {
        QMap<double, double> powerByImpedance; // load in ohms -> rated power in W; empty without amplifier
        double minImpedance = 0.0;
        double voltageGain_dB = 0.0;
        double dacOut_dBu = 0.0;
    };
    using ChannelList = QVector<ChannelData>;
    using Key = QPair<DeviceTypeId, BridgingMode>;
    using ChannelMap = QMap<Key, ChannelList>;
    // Per hardware output: the feeding channel (-1: none) and whether it is phase-inverted.
    using OutRouting = QList<QPair<int, bool>>;

    // Built once during static initialisation; never changed afterwards.
    static const ChannelMap ChannelDataByDevice;
    static ChannelMap buildChannelData();

    explicit AmplifierCharacteristic(DeviceTypeId deviceTypeId = DeviceTypeId()) : deviceTypeId(deviceTypeId) {}

    // Keeps the mode only when the table knows it for the model; otherwise falls back to mode 0.
    void setModuleType(DeviceTypeId id, BridgingMode mode);
    static bool isBridgingModeSupportedForDevice(DeviceTypeId id, BridgingMode mode);

    int nOutputs() const;
    bool isUserDac() const;
    bool isUserAmp() const;
    bool isNOutputsUserConfigurable() const;
    int nOutputsMax() const;

    // Rated power in W into loadOhm; constant voltage above the table, linear in admittance inside.
    double power(int channel, double loadOhm) const;
    double minImpedance(int channel) const;
    double voltageGain_dB(int channel) const;
    double dacOut_dBu(int channel) const;
    double maxVCorrection() const;
    double maxV(int channel) const;

    QList<Inputtype> availableInputs() const;
    QList<Inputtype> availablePhysicalInputs() const;
    double adcInDefault_dBu() const;
    OutRouting hwOutRouting() const;

    DeviceTypeId deviceTypeId{};
    BridgingMode bridgingMode = BridgingNone;

private:
    ChannelList channelData() const;
};

} // namespace Zan

Q_DECLARE_METATYPE(const Zan::AmplifierCharacteristic *)
