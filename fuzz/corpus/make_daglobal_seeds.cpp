// Writes small DAGlobal images (global presets, type 4001, of the Krel amplifiers) as seeds for
// daglobalmapper_fuzz, using the program's own writer so that the seeds follow the image layout exactly.
// Built with the fuzz targets; run: make_daglobal_seeds fuzz/corpus/daglobalmapper

#include "seedwriter.h"

#include "zan/binary/daglobal/presetbinaryfilemapper.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

namespace {

// Inputs with two EQs, outputs routed to them, amplifiers.
QByteArray global(const Zan::PresetDescription *d, int nInputs, int nOutputs, int nAmps)
{
    Zan::DPreset preset(d);
    preset.setPresetTypeId(4001);
    preset.setNChildren(SeedWriter::Device, Zan::InputTag, nInputs);
    preset.setNChildren(SeedWriter::Device, Zan::OutputTag, nOutputs);
    preset.setNChildren(SeedWriter::Device, Zan::AmpTag, nAmps);
    preset.writeValue(SeedWriter::Device.child(Zan::NameTag), QStringLiteral("Seed"), false);
    for (Zan::TreeItem *in : preset.deviceItem()->childrenByXmlTag(Zan::InputTag))
        in->resizeChildArray(QStringLiteral("eq"), 2);
    const QList<Zan::TreeItem *> outputs = preset.deviceItem()->childrenByXmlTag(Zan::OutputTag);
    for (int o = 0; o < outputs.size(); ++o)
        SeedWriter::set(outputs.at(o), "input-ref", nInputs > 0 ? o % nInputs : 0);
    return DAGlobalBin::PresetBinaryFileMapper(d).presetToBinary(&preset);
}

} // namespace

int main(int argc, char **argv)
{
    return SeedWriter::run(argc, argv, [] {
        const auto d = SeedWriter::description(QStringLiteral("dsp_amp_global.fax"));
        return SeedWriter::Seeds{{QStringLiteral("global4001_2in_2out_1amp"), global(d.get(), 2, 2, 1)},
                                 {QStringLiteral("global4001_4in_4out_4amp"), global(d.get(), 4, 4, 4)},
                                 {QStringLiteral("global4001_empty"), global(d.get(), 0, 0, 0)}};
    });
}
