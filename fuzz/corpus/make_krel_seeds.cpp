// Writes small Krel crossover (4000) and global (4001) preset images as seeds for krelmapper_fuzz,
// using the program's own writers so that the seeds follow the image layout exactly.
// Built with the fuzz targets; run: make_krel_seeds <folder>

#include "zan/binary/daglobal/presetbinaryfilemapper.h"
#include "zan/binary/daxover/presetbinaryfilemapper.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

// Each seed takes the same path: a description loaded from the resources shapes a preset in
// memory, the helpers size its child arrays and set a few values, the mapper for its type turns it
// into bytes, and these become one file in the folder given on the command line. The presets work
// on raw pointers to the two descriptions that main holds until the last seed is written. A reader
// failure or a failed write ends the run with a non-zero exit code.
const Zan::TIAddr Device{QStringLiteral("device")};

std::unique_ptr<Zan::PresetDescription> description(const QString &file)
{
    // The base file is registered before the read that fills the description, which the caller
    // then owns.
    Zan::PresetDescriptionXmlReader reader;
    reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
    auto d = std::make_unique<Zan::PresetDescription>(nullptr);
    reader.readDescription(QStringLiteral(":/fax/") + file, d.get());
    return d;
}

void set(Zan::TreeItem *item, const char *tag, const QVariant &value)
{
    // The tag must name a child the item already has, since the first match is used directly.
    item->child(QString::fromLatin1(tag), 0)->setData(value);
}

// Outputs with two EQs, one active filter and a short FIR each.
QByteArray crossover(const Zan::PresetDescription *d, int nOutputs, int firLength)
{
    Zan::DPreset preset(d);
    preset.setPresetTypeId(4000);
    // The outputs must exist before the loop below, which visits just the children found at that
    // moment.
    preset.setNChildren(Device, QStringLiteral("output"), nOutputs);
    preset.writeValue(Device.child(QStringLiteral("name")), QStringLiteral("Seed"), false);
    for (Zan::TreeItem *out : preset.deviceItem()->childrenByXmlTag(QStringLiteral("output"))) {
        out->resizeChildArray(QStringLiteral("eq"), 2);
        // Sized to one so that child 0 exists when it is switched on below.
        out->resizeChildArray(QStringLiteral("filter"), 1);
        set(out->child(QStringLiteral("filter"), 0), "active", true);
        // Length 4 gives 1, 0.5, 0.333 and 0.25, so no two taps are equal; length 0 stores an
        // empty vector.
        FloatVector fir(firLength);
        for (int i = 0; i < firLength; ++i)
            fir[i] = 1.0f / float(i + 1);
        set(out, "fir", Zan::variantFromFloatVector(fir));
    }
    return DAXoverBin::PresetBinaryFileMapper(d).presetToBinary(&preset);
}

// Inputs with two EQs, outputs routed to them, amplifiers.
QByteArray global(const Zan::PresetDescription *d, int nInputs, int nOutputs, int nAmps)
{
    Zan::DPreset preset(d);
    preset.setPresetTypeId(4001);
    preset.setNChildren(Device, QStringLiteral("input"), nInputs);
    preset.setNChildren(Device, QStringLiteral("output"), nOutputs);
    preset.setNChildren(Device, QStringLiteral("amp"), nAmps);
    preset.writeValue(Device.child(QStringLiteral("name")), QStringLiteral("Seed"), false);
    for (Zan::TreeItem *in : preset.deviceItem()->childrenByXmlTag(QStringLiteral("input")))
        in->resizeChildArray(QStringLiteral("eq"), 2);
    const QList<Zan::TreeItem *> outputs = preset.deviceItem()->childrenByXmlTag(QStringLiteral("output"));
    // Outputs wrap round the inputs: three outputs on two inputs would get 0, 1, 0. The test for
    // zero inputs keeps the remainder from dividing by zero.
    for (int o = 0; o < outputs.size(); ++o)
        set(outputs.at(o), "input-ref", nInputs > 0 ? o % nInputs : 0);
    return DAGlobalBin::PresetBinaryFileMapper(d).presetToBinary(&preset);
}

bool write(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    // The bytes reach the final name only on commit, so a failed or short write leaves an earlier
    // seed of that name intact. The folder must already exist.
    QSaveFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_krel_seeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    try {
        const auto xover = description(QStringLiteral("dsp_amp_xover.fax"));
        const auto glob = description(QStringLiteral("dsp_amp_global.fax"));
        // The chain stops at the first failed write: later images are not even built, while files
        // already committed stay.
        const bool ok = write(dir, QStringLiteral("xover4000_2out"), crossover(xover.get(), 2, 8))
                        && write(dir, QStringLiteral("xover4000_1out_nofir"), crossover(xover.get(), 1, 0))
                        && write(dir, QStringLiteral("xover4000_6out"), crossover(xover.get(), 6, 4))
                        && write(dir, QStringLiteral("global4001_2in_2out_1amp"), global(glob.get(), 2, 2, 1))
                        && write(dir, QStringLiteral("global4001_4in_4out_4amp"), global(glob.get(), 4, 4, 4))
                        && write(dir, QStringLiteral("global4001_empty"), global(glob.get(), 0, 0, 0));
        if (!ok) {
            std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
            return 1;
        }
    } catch (const Zan::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
