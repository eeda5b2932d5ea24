#pragma once

#include <limits>

namespace Qel {

// One DSP resource of a preset: how much of it the preset uses and how much the device has.
class AbstractResource
{
public:
    // A total that stands for "no limit known".
    static constexpr int Unlimited = std::numeric_limits<int>::max();

    virtual ~AbstractResource() = default;

    virtual int usedAmount() const = 0;
    virtual int totalAmount() const = 0;
};

} // namespace Qel
