// Writes small DAXover images (crossover presets, type 4000, of the Krel amplifiers) as seeds for
// daxovermapper_fuzz, using the program's own writer so that the seeds follow the image layout exactly.
// Built with the fuzz targets; run: make_daxover_seeds fuzz/corpus/daxovermapper

#include "seedwriter.h"

#include "zan/binary/daxover/presetbinaryfilemapper.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treetags.h"

namespace {

// Outputs with two EQs, one active filter and a short FIR each.
QByteArray crossover(const Zan::PresetDescription *d, int nOutputs, int firLength)
{
    Zan::DPreset preset(d);
    preset.setPresetTypeId(4000);
    preset.setNChildren(SeedWriter::Device, Zan::OutputTag, nOutputs);
    preset.writeValue(SeedWriter::Device.child(Zan::NameTag), QStringLiteral("Seed"), false);
    for (Zan::TreeItem *out : preset.deviceItem()->childrenByXmlTag(Zan::OutputTag)) {
        out->resizeChildArray(QStringLiteral("eq"), 2);
        out->resizeChildArray(QStringLiteral("filter"), 1);
        SeedWriter::set(out->child(Zan::FilterTag, 0), "active", true);
        FloatVector fir(firLength);
        for (int i = 0; i < firLength; ++i)
            fir[i] = 1.0f / float(i + 1);
        SeedWriter::set(out, "fir", Zan::variantFromFloatVector(fir));
    }
    return DAXoverBin::PresetBinaryFileMapper(d).presetToBinary(&preset);
}

} // namespace

int main(int argc, char **argv)
{
    return SeedWriter::run(argc, argv, [] {
        const auto d = SeedWriter::description(QStringLiteral("dsp_amp_xover.fax"));
        return SeedWriter::Seeds{{QStringLiteral("xover4000_2out"), crossover(d.get(), 2, 8)},
                                 {QStringLiteral("xover4000_1out_nofir"), crossover(d.get(), 1, 0)},
                                 {QStringLiteral("xover4000_6out"), crossover(d.get(), 6, 4)}};
    });
}
