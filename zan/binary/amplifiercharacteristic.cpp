#include "zan/binary/amplifiercharacteristic.h"
#include "zan/common/logging.h"

#include <QDebug>

#include <algorithm>

#include <climits>
#include <cmath>
#include <initializer_list>

namespace Zan {

namespace {

using ChannelData = AmplifierCharacteristic::ChannelData;

ChannelData profile(std::initializer_list<std::pair<double, double>> points, double minImpedance, double gainDb,
                    double dacOutDbu)
{
    ChannelData data;
    for (const auto &point : points)
        data.powerByImpedance.insert(point.first, point.second);
    data.minImpedance = minImpedance;
    data.voltageGain_dB = gainDb;
    data.dacOut_dBu = dacOutDbu;
    return data;
}

// The channel profiles of the supported models, by letter.
ChannelData channelProfile(char letter)
{
    switch (letter) {
    case 'A': return profile({{2.7, 725}, {4, 490}, {8, 245}}, 2, 26, 10.85);
    case 'B': return profile({{4, 1050}, {8, 900}}, 4, 32, 10.85);
    case 'C': return profile({{4, 800}, {8, 400}}, 4, 26, 12.06);
    case 'D': return profile({{8, 1400}}, 8, 32, 12.06);
    case 'E': return profile({{4, 2000}, {8, 1550}}, 4, 32, 12.06);
    case 'F': return profile({{8, 1550}}, 8, 32, 12.06);
    case 'G': return profile({}, 0, 0, 18.02);
    case 'H': return profile({{8, 5000}}, 8, 29.5, 12.06);
    case 'I': return profile({{4, 500}, {8, 245}}, 4, 26, 11.34);
    case 'J': return profile({{8, 220}, {16, 120}}, 8, 26, 11.34);
    case 'K': return profile({{2.7, 725}, {4, 490}, {8, 245}}, 2, 26, -0.92);
    case 'L': return profile({{2, 900}, {2.7, 1200}, {4, 810}, {8, 410}}, 2, 27.6, 10.85);
    case 'M': return profile({{4, 1500}, {6.67, 1500}}, 4, 33.6, 10.85);
    case 'N': return profile({{1, 10000}}, 1, 26, 12);
    }
    Q_UNREACHABLE();
    return {};
}

struct ModelRow
{
    quint16 ids[4]; // device type numbers; unused places are 0
    // Channel profiles per bridging mode 0 to 3, one letter per channel; nullptr: mode not supported.
    const char *modes[4];
};

const ModelRow modelRows[] = {
    {{128, 133, 139, 150}, {"AA", "B", nullptr, nullptr}},
    {{129}, {"CC", "D", nullptr, nullptr}},
    {{130}, {"E", nullptr, nullptr, nullptr}},
    {{131}, {"EC", nullptr, nullptr, nullptr}},
    {{132}, {"ECC", "EF", nullptr, nullptr}},
    {{134}, {"GGGG", nullptr, nullptr, nullptr}},
    {{136, 145, 152, 153}, {"AAAA", "BAA", "AAB", "BB"}},
    {{137}, {"ECC", "EF", "FHH", nullptr}},
    {{138, 141, 147}, {"IJ", nullptr, nullptr, nullptr}},
    {{140, 146}, {"I", nullptr, nullptr, nullptr}},
    {{142, 148}, {"IJA", nullptr, nullptr, nullptr}},
    {{143, 149}, {"IJAA", "IJB", nullptr, nullptr}},
    {{144, 151}, {"AAA", "BA", nullptr, nullptr}},
    {{155}, {"AAAK", "BAK", nullptr, nullptr}},
    {{156}, {"LL", "M", nullptr, nullptr}},
    {{157}, {"LLLL", "MLL", "LLM", "MM"}},
    {{176}, {"NNNNNN", nullptr, nullptr, nullptr}},
};

bool isOneOf(DeviceTypeId id, std::initializer_list<quint16> ids)
{
    return std::find(ids.begin(), ids.end(), id.value()) != ids.end();
}

const QList<Inputtype> &inputsOf(DeviceTypeId id)
{
    static const QList<Inputtype> inputs64 = {
        InputAnalog1, InputAnalog2, InputAnalogSum, InputUltimo1, InputUltimo2,
        InputUltimoSum12, InputUltimo3, InputUltimo4, InputUltimoSum34, InputOff};
    static const QList<Inputtype> inputs65 = {
        InputUser1, InputUser2, InputUserSum, InputAnalog1, InputAnalog2, InputAnalogSum,
        InputAes1, InputAes2, InputAesSum, InputUltimo1, InputUltimo2, InputUltimoSum12,
        InputUltimo3, InputUltimo4, InputUltimoSum34, InputOff};
    static const QList<Inputtype> inputs134 = {InputUser1};
    static const QList<Inputtype> inputsFourUltimo = {
        InputUser1, InputUser2, InputUserSum, InputAnalog1, InputAnalog2, InputAnalogSum,
        InputAnalogDrc, InputAes1, InputAes2, InputAesSum, InputUltimo1, InputUltimo2,
        InputUltimoSum12, InputUltimo3, InputUltimo4, InputUltimoSum34};
    static const QList<Inputtype> inputs154 = {
        InputUser1, InputUser2, InputUserSum, InputUser3, InputUser4, InputUserSum34,
        InputAnalog1, InputAnalog2, InputAnalogSum, InputAnalog3, InputAnalog4, InputAnalogSum34,
        InputAes1, InputAes2, InputAesSum, InputAes3, InputAes4, InputAesSum34,
        InputUltimo1, InputUltimo2, InputUltimoSum12, InputUltimo3, InputUltimo4, InputUltimoSum34};
    static const QList<Inputtype> inputs176 = {
        InputAnalog1, InputAnalog2, InputAnalogSum, InputAnalog3, InputAnalog4, InputAnalogSum34,
        InputAes1, InputAes2, InputAesSum, InputAes3, InputAes4, InputAesSum34,
        InputUltimo1, InputUltimo2, InputUltimoSum12, InputUltimo3, InputUltimo4, InputUltimoSum34};
    static const QList<Inputtype> inputsDefault = {
        InputUser1, InputUser2, InputUserSum, InputAnalog1, InputAnalog2, InputAnalogSum,
        InputAnalogDrc, InputAes1, InputAes2, InputAesSum, InputUltimo1, InputUltimo2,
        InputUltimoSum12};

    switch (id.value()) {
    case 64: return inputs64;
    case 65: return inputs65;
    case 134: return inputs134;
    case 145:
    case 152:
    case 155: return inputsFourUltimo;
    case 154: return inputs154;
    case 176: return inputs176;
    default: return inputsDefault;
    }
}

bool isPhysicalInput(Inputtype type)
{
    switch (type) {
    case InputAnalog1:
    case InputAnalog2:
    case InputAnalog3:
    case InputAnalog4:
    case InputAnalogDrc:
    case InputAes1:
    case InputAes2:
    case InputAes3:
    case InputAes4:
    case InputUltimo1:
    case InputUltimo2:
    case InputUltimo3:
    case InputUltimo4:
        return true;
    default:
        return false;
    }
}

using Route = QPair<int, bool>;
const Route none{-1, false};
Route plus(int channel)
{
    return {channel, false};
}
Route minus(int channel)
{
    return {channel, true};
}

} // namespace

const AmplifierCharacteristic::ChannelMap AmplifierCharacteristic::ChannelDataByDevice =
    AmplifierCharacteristic::buildChannelData();

AmplifierCharacteristic::ChannelMap AmplifierCharacteristic::buildChannelData()
{
    ChannelMap map;
    for (const ModelRow &row : modelRows) {
        for (int mode = 0; mode < 4; ++mode) {
            if (!row.modes[mode])
                continue;
            ChannelList channels;
            for (const char *letter = row.modes[mode]; *letter; ++letter)
                channels.append(channelProfile(*letter));
            for (const quint16 number : row.ids) {
                if (number == 0)
                    break;
                const DeviceTypeId id(number);
                Q_ASSERT(!map.contains({id, BridgingMode(mode)}));
                map.insert({id, BridgingMode(mode)}, channels);
            }
        }
    }
    return map;
}

void AmplifierCharacteristic::setModuleType(DeviceTypeId id, BridgingMode mode)
{
    deviceTypeId = id;
    bridgingMode = isBridgingModeSupportedForDevice(id, mode) ? mode : BridgingNone;
}

bool AmplifierCharacteristic::isBridgingModeSupportedForDevice(DeviceTypeId id, BridgingMode mode)
{
    return ChannelDataByDevice.contains({id, mode});
}

AmplifierCharacteristic::ChannelList AmplifierCharacteristic::channelData() const
{
    return ChannelDataByDevice.value({deviceTypeId, bridgingMode});
}

int AmplifierCharacteristic::nOutputs() const
{
    return channelData().size();
}

bool AmplifierCharacteristic::isUserDac() const
{
    return nOutputs() == 0;
}

bool AmplifierCharacteristic::isUserAmp() const
{
    const ChannelList channels = channelData();
    return channels.isEmpty() || channels.first().powerByImpedance.isEmpty();
}

bool AmplifierCharacteristic::isNOutputsUserConfigurable() const
{
    return isOneOf(deviceTypeId, {65, 134, 135, 154, 176});
}

int AmplifierCharacteristic::nOutputsMax() const
{
    return deviceTypeId == DeviceTypeId(154) ? 4 : INT_MAX;
}

double AmplifierCharacteristic::power(int channel, double loadOhm) const
{
    const ChannelList channels = channelData();
    Q_ASSERT(channel >= 0 && channel < channels.size());
    const QMap<double, double> &table = channels.at(channel).powerByImpedance;
    Q_ASSERT(!table.isEmpty() && loadOhm > 0);

    const auto last = std::prev(table.end());
    if (loadOhm >= last.key() || table.size() == 1)
        return last.value() * last.key() / loadOhm;

    // First segment whose upper end is at or above the load; loads below the table extend segment 0.
    auto lower = table.begin();
    auto upper = std::next(lower);
    while (loadOhm > upper.key()) {
        lower = upper;
        ++upper;
    }
    const double y = 1.0 / loadOhm;
    const double yLower = 1.0 / lower.key();
    const double yUpper = 1.0 / upper.key();
    return upper.value() + (lower.value() - upper.value()) * (y - yUpper) / (yLower - yUpper);
}

double AmplifierCharacteristic::minImpedance(int channel) const
{
    if (isUserAmp())
        return 0.0;
    return channelData().at(channel).minImpedance;
}

double AmplifierCharacteristic::voltageGain_dB(int channel) const
{
    return channelData().at(channel).voltageGain_dB;
}

double AmplifierCharacteristic::dacOut_dBu(int channel) const
{
    const ChannelList channels = channelData();
    if (channel >= 0 && channel < channels.size())
        return channels.at(channel).dacOut_dBu;
    qCWarning(Zan::lcBinary) << "Trying to access DAC out" << channel;
    return 0.0;
}

double AmplifierCharacteristic::maxVCorrection() const
{
    const quint16 id = deviceTypeId.value();
    const bool corrected = id == 65 || (id >= 128 && id <= 157 && id != 134 && id != 154);
    return corrected ? 1.1817 : 1.0;
}

double AmplifierCharacteristic::maxV(int channel) const
{
    return 0.7746 * std::exp(dacOut_dBu(channel) * 0.1151292546497023) / maxVCorrection();
}

QList<Inputtype> AmplifierCharacteristic::availableInputs() const
{
    return inputsOf(deviceTypeId);
}

QList<Inputtype> AmplifierCharacteristic::availablePhysicalInputs() const
{
    QList<Inputtype> physical;
    for (Inputtype type : inputsOf(deviceTypeId)) {
        if (isPhysicalInput(type))
            physical.append(type);
    }
    return physical;
}

double AmplifierCharacteristic::adcInDefault_dBu() const
{
    switch (deviceTypeId.value()) {
    case 64: return 0.0;
    case 134: return 28.47;
    case 154: return 29.8;
    case 176: return 23.0;
    case 257:
    case 1025: return 24.2;
    case 273: return 28.15;
    default: return 22.88;
    }
}

AmplifierCharacteristic::OutRouting AmplifierCharacteristic::hwOutRouting() const
{
    const DeviceTypeId id = deviceTypeId;
    const BridgingMode mode = bridgingMode;
    if (isOneOf(id, {128, 129, 131, 133, 138, 139, 141, 147, 150, 156}))
        return mode == BridgingNone ? OutRouting{plus(0), plus(1)} : OutRouting{plus(0), minus(0)};
    if (isOneOf(id, {130, 140, 146}))
        return {plus(0)};
    if (id == DeviceTypeId(132))
        return mode == BridgingNone ? OutRouting{plus(0), plus(1), plus(2)} : OutRouting{plus(0), plus(1), minus(1)};
    if (id == DeviceTypeId(137)) {
        switch (mode) {
        case BridgingNone: return {plus(0), plus(1), plus(2)};
        case BridgingFirstPair: return {plus(0), plus(1), minus(1)};
        default: return {plus(0), plus(0), minus(0), none, plus(2), plus(1)};
        }
    }
    if (isOneOf(id, {142, 144, 148, 151}))
        return mode == BridgingNone ? OutRouting{plus(0), plus(1), none, plus(2)}
                                    : OutRouting{plus(0), minus(0), none, plus(1)};
    if (isOneOf(id, {143, 149}))
        return mode == BridgingNone ? OutRouting{plus(0), plus(1), plus(2), plus(3)}
                                    : OutRouting{plus(0), plus(1), plus(2), minus(2)};
    if (isOneOf(id, {136, 145, 152, 153, 155, 157})) {
        switch (mode) {
        case BridgingNone: return {plus(0), plus(1), plus(2), plus(3)};
        case BridgingFirstPair: return {plus(0), minus(0), plus(1), plus(2)};
        case BridgingSecondPair: return {plus(0), plus(1), plus(2), minus(2)};
        case BridgingBothPairs: return {plus(0), minus(0), plus(1), minus(1)};
        default: return {};
        }
    }
    return {};
}

} // namespace Zan
