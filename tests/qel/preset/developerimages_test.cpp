// Images of developer presets read back under the program's own descriptions, whose resize rule runs
// while the mappers size the outputs.

#include "qel/preset/dcruniversal.h"
#include "qel/preset/developerpresets.h"
#include "support/testrepository.h"
#include "support/testtrees.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetbinaryfilemapperinterface.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <gtest/gtest.h>

namespace {

using Zan::TIAddr;
using Zan::TreeItem;

const Qel::DCRUniversal &repo()
{
    return DeveloperPresets::programRepository();
}

// Items one of the images has no field for (or keeps zero), and the crossover entries, which the
// families without input types rebuild when their outputs are sized.
const QSet<QString> &formatLosses()
{
    static const QSet<QString> tags = {
        QStringLiteral("powerlimiter"), QStringLiteral("measurement-mic-distance"), QStringLiteral("spl-locked"),
        QStringLiteral("delay-locked"), QStringLiteral("xover-lock"), QStringLiteral("is-eq-pre-fir"),
        QStringLiteral("iirs-configurable"), QStringLiteral("active"), QStringLiteral("ir-windowing"),
        QStringLiteral("window-type"), QStringLiteral("window-parameter"), QStringLiteral("ripple"),
        QStringLiteral("input"), QStringLiteral("pre-fir-delay"), QStringLiteral("post-fir-delay"),
        QStringLiteral("measurement-id"), QStringLiteral("extgain"), QStringLiteral("limiter-type"),
        QStringLiteral("crossover-fir"), QStringLiteral("virtual"), QStringLiteral("inputtype"),
    };
    return tags;
}

FloatVector ramp(int n)
{
    FloatVector v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 0.001f * float(i % 997) - 0.25f;
    return v;
}

// Sized through the preset's rules, every other value set past them, off its default; output 0
// carries a FIR of firTaps coefficients and as many crossover taps.
std::unique_ptr<Zan::DPreset> populated(Zan::PresetTypeId type, int nInputs, int nOutputs, int firTaps)
{
    std::unique_ptr<Zan::DPreset> preset(repo().createEmptyPreset(type));
    preset->setPresetTypeId(type);
    const TIAddr device{Zan::DeviceTag};
    if (preset->presetDescription()->hasAddress(TIAddr{Zan::DeviceTag, Zan::InputTag, nInputs - 1}))
        preset->setNChildren(device, Zan::InputTag, nInputs);
    // The Jov image keeps one stereo link between each pair of neighbouring inputs.
    if (preset->presetDescription()->hasAddress(TIAddr{Zan::DeviceTag, Zan::StereoLinkTag}))
        preset->setNChildren(device, Zan::StereoLinkTag, nInputs - 1);
    preset->setNChildren(device, Zan::OutputTag, nOutputs);
    int salt = 0;
    TestTrees::perturb(preset->deviceItem(), salt,
                       {QStringLiteral("virtual"), QStringLiteral("inputtype"), QStringLiteral("xover-lock"),
                        QStringLiteral("eq"), QStringLiteral("filter"), QStringLiteral("crossover-fir"),
                        QStringLiteral("fir"), QStringLiteral("hardwareoutput"), QStringLiteral("stereo-link")});
    for (int o = 0; o < nOutputs; ++o) {
        TreeItem *out = preset->itemForAddress(TIAddr{Zan::DeviceTag, Zan::OutputTag, o});
        const int taps = o == 0 ? firTaps : 16 + o;
        out->setChildData(QStringLiteral("fir"), Zan::variantFromFloatVector(ramp(taps)));
        if (TreeItem *xo = out->childOrNull(Zan::CrossoverFirTag, 0))
            xo->setChildData(QStringLiteral("taps"), taps);
    }
    return preset;
}

} // namespace

TEST(DeveloperPresetImages, ReadBackUnderTheWriteRules)
{
    struct Case
    {
        Zan::PresetTypeId type;
        int nInputs;
        int nOutputs;
        int firTaps;
    };
    // 6500 images hold FIRs beyond the 2048 taps a context without the hardware feature allows.
    for (const Case &c : {Case{6500, 8, 6, 4096}, Case{6500, 2, 3, 512}, Case{6401, 4, 6, 1024}, Case{4000, 1, 6, 1280},
                          Case{4000, 1, 1, 256}}) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.nOutputs);
        const auto original = populated(c.type, c.nInputs, c.nOutputs, c.firTaps);
        const auto mapper = repo().buildBinaryMapperForPresetTypeId(c.type);
        ASSERT_NE(mapper, nullptr);
        const std::unique_ptr<Zan::DPreset> back = mapper->binaryToPreset(mapper->presetToBinary(original.get()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->presetDescription(), original->presetDescription());
        QStringList differences;
        TestTrees::compareTrees(original->deviceItem(), back->deviceItem(), QStringLiteral("device"), formatLosses(),
                                differences);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
        // The crossover image keeps the FIR but none of its design settings.
        if (c.type != 4000) {
            EXPECT_EQ(back->readValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::CrossoverFirTag, Zan::TapsTag}).toInt(), c.firTaps);
        }
        EXPECT_EQ(Zan::variantToFloatVector(back->readValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::FirTag})).size(), c.firTaps);
    }
}
