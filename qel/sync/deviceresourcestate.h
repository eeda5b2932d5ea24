#pragma once

#include <QObject>

#include <array>

namespace Zan {
class Device;
class TIAddr;
} // namespace Zan

namespace Qel {

// Which inputs and outputs of a device with custom-controller support can be controlled, and where
// its DSP resources ran out (gain, delay, biquads), as the device's resource-state extension record
// reports them. Follows every change of the device data.
class DeviceResourceState : public QObject
{
    Q_OBJECT

public:
    DeviceResourceState(Zan::Device *device, QObject *parent = nullptr);
    ~DeviceResourceState() override;

    void updateFromDde();

    // The last step of the address decides: "input" asks the input sets, any other tag the output
    // sets. An index outside 0..63 has no bit and answers false.
    bool isControllable(const Zan::TIAddr &address) const;
    bool hasDelayOverflow(const Zan::TIAddr &address) const;
    bool hasGainOverflow(const Zan::TIAddr &address) const;
    bool hasBiquadConflict(const Zan::TIAddr &address) const;

signals:
    void changed();

private:
    // In the order of the record: controllable, gain overflow, delay overflow, biquad conflict; inputs
    // first, then outputs.
    enum Set { Controllable = 0, GainOverflow = 1, DelayOverflow = 2, BiquadConflict = 3 };
    bool test(Set set, const Zan::TIAddr &address) const;

    Zan::Device *m_device;
    std::array<quint64, 8> m_sets{};
};

} // namespace Qel
