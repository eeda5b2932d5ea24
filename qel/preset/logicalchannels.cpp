#include "qel/preset/logicalchannels.h"

#include "qel/preset/developerpresetdescription.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"

namespace Qel {
namespace Amp2 {

const Zan::TIBAddr &inputRefsAddress()
{
    static const Zan::TIBAddr address{"device", "output", Zan::TIBAddr::Wildcard(), "input-ref"};
    return address;
}

QVector<int> readInputRefs(const Zan::DPreset *preset)
{
    return readIntValues(preset, inputRefsAddress());
}

QVector<int> outputsOfChannel(const QVector<int> &inputRefs, int channel)
{
    QVector<int> outputs;
    for (int k = 0; k < inputRefs.size(); ++k) {
        if (inputRefs.at(k) == channel)
            outputs.append(k);
    }
    return outputs;
}

QVector<int> unreferencedChannels(const QVector<int> &inputRefs, int nChannels)
{
    QVector<int> channels;
    for (int n = 0; n < nChannels; ++n) {
        if (!inputRefs.contains(n))
            channels.append(n);
    }
    return channels;
}

} // namespace Amp2
} // namespace Qel
