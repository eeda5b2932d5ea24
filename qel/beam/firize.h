#pragma once

#include <memory>
#include <vector>

namespace Qel {

class ChannelFilterStack;

namespace Kep {

using ConstStackVector = std::vector<std::shared_ptr<const ChannelFilterStack>>;
using StackVector = std::vector<std::shared_ptr<ChannelFilterStack>>;

// One new copy per stack, in order. The copies share the source's filters (see ChannelFilterStack).
StackVector cloneCfsVector(const ConstStackVector &stacks);

// Copies whose FIR, gain, sub-sample delay and polarity are folded into one 512-tap FIR at 48 kHz; the
// copies keep the whole-sample delay, 0 dB gain and normal polarity. The sources stay unchanged, so
// this may run on pool threads over shared stacks.
StackVector firize(const ConstStackVector &stacks);
// Whether what every firizing needs once per process (the FFT plan of its grid) is made.
bool firizingPrepared();
// Makes it on the calling thread. A firizing that starts meanwhile computes its responses and then
// waits for it.
void prepareFirizing();

} // namespace Kep
} // namespace Qel
