#include "qel/preset/firtiming.h"

#include "qel/preset/samplerate.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <algorithm>
#include <cmath>

namespace Qel {

namespace {

Zan::TIAddr outputAddress(int output)
{
    return Zan::TIAddr{"device", "output", output};
}

Zan::TIAddr firAddress(int output)
{
    return outputAddress(output).child(QStringLiteral("crossover-fir"));
}

} // namespace

void invalidateGeneratedFirs(Zan::DPreset *preset)
{
    const auto ids = Zan::TIBAddr::fromString(QStringLiteral("/device/output[*]/crossover-fir/algorithm-id"));
    for (Zan::TreeItem *id : preset->itemsForAddress(ids)) {
        if (id->data().toInt() == FirGeneratedCurrent)
            id->setData(int(FirInvalid));
    }
}

void invalidateFir(Zan::DPreset *preset, int output, bool force)
{
    Zan::TreeItem *id = preset->itemForAddress(firAddress(output).child(QStringLiteral("algorithm-id")));
    if (force || id->data().toInt() == FirGeneratedCurrent)
        id->setData(int(FirInvalid));
}

void updateAutoPreFirDelay(Zan::DPreset *preset, int output)
{
    const Zan::TreeItem *fir = preset->itemForAddress(firAddress(output));
    const int algorithm = fir->childData(QStringLiteral("algorithm-id"), 0).toInt();
    if (!fir->childData(QStringLiteral("active"), 0).toBool()
        || (algorithm != FirInvalid && algorithm != FirGeneratedCurrent))
        return;

    const double fs = Qel::readSamplerate(preset);
    const int measurementId = preset->readValue(outputAddress(output).child(QStringLiteral("measurement-id"))).toInt();
    double measurementMs = 0;
    if (fir->childData(QStringLiteral("equalize-measurement"), 0).toBool() && measurementId != 0) {
        const double micDistanceM = preset->readValue(Zan::TIAddr{"device", "measurement-mic-distance"}).toDouble();
        measurementMs = preset->readValue(Zan::TIAddr{"context", "measurement-delay", measurementId}).toDouble()
                        - 1000 * micDistanceM / SpeedOfSoundMPerS;
    }
    const double halfFirMs = 1000 * fir->childData(QStringLiteral("taps"), 0).toDouble() / (2 * fs);
    const double preMs =
        std::max(0.0, fir->childData(QStringLiteral("target-delay"), 0).toDouble() - measurementMs - halfFirMs);

    // A legal target delay can lie beyond the longest pre-FIR delay at high sample rates: the
    // output then gets the longest it can have rather than a failing write in mid-cascade.
    const Zan::TIAddr preAddress = outputAddress(output).child(QStringLiteral("pre-fir-delay"));
    const Zan::TreeItemDescription *preKind = preset->itemForAddress(preAddress)->description();
    const double samples = std::clamp(std::round(preMs / 1000 * fs), preKind->min(), preKind->max());
    preset->writeValue(preAddress, int(samples), false);
}

void updateOutputDelay(Zan::DPreset *preset, int output)
{
    Zan::TreeItem *item = preset->itemForAddress(outputAddress(output));
    const int pre = item->childData(QStringLiteral("pre-fir-delay"), 0).toInt();
    const int post = item->childData(QStringLiteral("post-fir-delay"), 0).toInt();
    item->setChildData(QStringLiteral("delay"), pre + post);
}

} // namespace Qel
