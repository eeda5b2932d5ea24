// Writes the built-in default developer presets (default-*.xml beside this file). Every preset starts
// as the empty preset of its type and gets its values through the preset's own write rules, so locks,
// input types, delays and pre-FIR delays come out as the rules keep them; crossover FIRs are designed
// from each output's crossover target. Built on request only; run:
//   make_default_presets resources/presets

#include "qel/preset/dcruniversal.h"
#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/devamplifier.h"
#include "qel/signalflow/crossovertargets.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/common/savefile.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/firfilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tibaddr.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariantList>

#include <cstdio>
#include <memory>

namespace {

using Zan::TIAddr;

// What the preset designer offers a device of the type: its type and inputs.
class DeviceContext : public Zan::PresetContext
{
public:
    explicit DeviceContext(Zan::DeviceTypeId dti) : m_dti(dti)
    {
        for (Zan::Inputtype type : Zan::AmplifierCharacteristic(dti).availableInputs())
            m_inputs.append(int(type));
    }
    QVariant readValue(const TIAddr &address) const override
    {
        if (address == TIAddr{"context", "device-type-id"})
            return m_dti;
        if (address == TIAddr{"context", "available-inputs"})
            return m_inputs;
        return {};
    }
    bool hasAddress(const TIAddr &address) const override { return readValue(address).isValid(); }

private:
    Zan::DeviceTypeId m_dti;
    QVariantList m_inputs;
};

struct Band
{
    double lowHz;
    double highHz;
};

struct Spec
{
    const char *file;
    Zan::PresetTypeId type;
    Zan::DeviceTypeId dti; // a device the preset is made for
    const char *name;
    QVector<Zan::Inputtype> inputs; // empty for families whose inputs carry no type
    QVector<int> inputOfOutput;     // per output: the input it plays
    QVector<Band> bands;            // per output: the crossover FIR edges
    Jov::XoverType xoverType;
    bool locked;
    QVector<int> taps; // per output; empty: the item default
    int limiterType;   // -1: the item default
    double targetDelayMs; // < 0: the item default
};

QVector<Band> edges(std::initializer_list<double> frequenciesHz)
{
    const QVector<double> f(frequenciesHz);
    QVector<Band> bands;
    for (int i = 0; i + 1 < f.size(); ++i)
        bands.append({f.at(i), f.at(i + 1)});
    return bands;
}

void write(Zan::DPreset *preset, const TIAddr &address, const QVariant &value)
{
    preset->writeValue(address, value, false);
}

TIAddr output(int k, const char *tag)
{
    return TIAddr{"device", "output", k, QString::fromLatin1(tag)};
}

TIAddr crossover(int k, const char *tag, int index = 0)
{
    return TIAddr{"device", "output", k, "crossover-fir", QString::fromLatin1(tag), index};
}

// "algorithm-id" of coefficients the current algorithm designed (0 marks them invalid).
constexpr int CurrentFirAlgorithmId = 3;
// The n-way presets serve every device without a preset of its own; the others are made for one
// device and carry its hardware output routing.
constexpr Zan::DeviceTypeId NWayDevice = 150;

void designFir(Zan::DPreset *preset, int k)
{
    const Zan::SamplingMetaData grid(48000.0, 8193);
    Zan::CrossoverConfig config;
    config.nTaps = preset->readValue(crossover(k, "taps")).toInt();
    config.targetDelay = preset->readValue(crossover(k, "target-delay")).toDouble() / 1000.0;
    config.equalizeMeasurement = false;
    config.useOptimizer = false;
    const Zan::ChannelCrossoverTarget target = Qel::Dev::buildChannelCrossoverTarget(preset, k);
    const auto fir = Zan::FirFilter::buildCrossover({}, grid, config, target, grid);
    // The item holds the taps last first, as Zan::setItemCoeffsFromFirFilter writes and the device and
    // the simulation read them.
    const std::vector<float> &taps = fir->getFirCoeffs();
    write(preset, output(k, "fir"), Zan::variantFromFloatVector(FloatVector(taps.crbegin(), taps.crend())));
    // Coefficients of the current design algorithm: used as they are, never designed again.
    write(preset, crossover(k, "algorithm-id"), CurrentFirAlgorithmId);
}

std::unique_ptr<Zan::DPreset> build(const Qel::DCRUniversal &repo, const Spec &spec)
{
    std::unique_ptr<Zan::DPreset> preset(repo.createEmptyPreset(spec.type));
    preset->setPresetTypeId(spec.type);
    preset->setContext(std::make_shared<DeviceContext>(spec.dti));
    const TIAddr device{"device"};
    write(preset.get(), device.child(QStringLiteral("name")), QString::fromLatin1(spec.name));
    write(preset.get(), device.child(QStringLiteral("samplerate")), 48000);
    write(preset.get(), device.child(QStringLiteral("auto-pre-delay")), true);

    const int nOutputs = spec.inputOfOutput.size();
    if (!spec.inputs.isEmpty())
        preset->setNChildren(device, QStringLiteral("input"), spec.inputs.size());
    preset->setNChildren(device, QStringLiteral("output"), nOutputs);
    for (int i = 0; i < spec.inputs.size(); ++i)
        write(preset.get(), TIAddr{"device", "input", i, "inputtype"}, int(spec.inputs.at(i)));
    // Output input types group the outputs and pair neighbours of a group in the crossover entries.
    for (int k = 0; k < nOutputs && !spec.inputs.isEmpty(); ++k)
        write(preset.get(), output(k, "inputtype"), int(spec.inputs.at(spec.inputOfOutput.at(k))));

    write(preset.get(), device.child(QStringLiteral("xover-type")), int(spec.xoverType));
    for (int k = 0; k < nOutputs; ++k) {
        for (int edge = 0; edge < 2; ++edge) {
            write(preset.get(), crossover(k, "characteristic", edge), int(Zan::CharLinkwitzRiley));
            write(preset.get(), crossover(k, "order", edge), 2);
        }
        write(preset.get(), crossover(k, "frequency", 0), spec.bands.at(k).lowHz);
        write(preset.get(), crossover(k, "frequency", 1), spec.bands.at(k).highHz);
        if (!spec.taps.isEmpty())
            write(preset.get(), crossover(k, "taps"), spec.taps.at(k));
        if (spec.targetDelayMs >= 0)
            write(preset.get(), crossover(k, "target-delay"), spec.targetDelayMs);
        if (spec.limiterType >= 0)
            write(preset.get(), output(k, "limiter-type"), spec.limiterType);
    }
    static const Zan::TIBAddr CrossoverLocks =
        Zan::TIBAddr::fromString(QStringLiteral("/device/xover-lock[*]/frequency-locked"))
        << Zan::TIBAddr::fromString(QStringLiteral("/device/xover-lock[*]/order-locked"))
        << Zan::TIBAddr::fromString(QStringLiteral("/device/xover-lock[*]/characteristic-locked"));
    for (const TIAddr &lock : preset->compileAddrs(CrossoverLocks))
        write(preset.get(), lock, spec.locked);

    if (spec.dti != NWayDevice)
        Qel::Dev::configureHardwareOutputs(preset.get());
    if (spec.type == 2000)
        Qel::Dev::generateDefaultKt5ChannelMapping(preset.get());
    for (int k = 0; k < nOutputs; ++k) {
        if (preset->readValue(crossover(k, "active")).toBool())
            designFir(preset.get(), k);
    }
    return preset;
}

void setSpeakerMeta(Zan::DPreset *preset)
{
    const TIAddr meta{"device", "speaker-meta"};
    const char *texts[][2] = {
        {"product-line-id", "zelvo.example"}, {"product-line-name", "Example Line"},
        {"speaker-component-id", "three12"},  {"speaker-component-name", "Three-Way 12"},
        {"preset-id", "standard.v1"},         {"preset-display-name", "Standard"},
    };
    for (const auto &text : texts)
        write(preset, meta.child(QString::fromLatin1(text[0])), QString::fromLatin1(text[1]));
    write(preset, meta.child(QStringLiteral("nominal-band"), 0), 60);
    write(preset, meta.child(QStringLiteral("nominal-band"), 1), 20000);
    const int categories[] = {Zan::ChannelLf, Zan::ChannelMf, Zan::ChannelHf};
    for (int k = 0; k < 3; ++k)
        write(preset, TIAddr{"device", "output", k, "speaker-channel-meta", "speaker-channel-category"}, categories[k]);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_default_presets <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const Qel::DCRUniversal repo(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());

    using namespace Zan;
    const Spec specs[] = {
        {"default-jov-1way.xml", 6500, 150, "Default1", {InputAnalog1}, {0}, edges({100, 20000}), Jov::XoverOff,
         true, {2048}, -1, -1},
        {"default-jov-2way.xml", 6500, 150, "Default2", {InputAnalog1}, {0, 0}, edges({90, 2000, 20000}),
         Jov::XoverOff, true, {}, -1, -1},
        {"default-jov-3way.xml", 6500, 150, "Default3", {InputAnalog1}, {0, 0, 0}, edges({90, 1000, 3000, 20000}),
         Jov::XoverOff, true, {}, -1, -1},
        {"default-jov-4way.xml", 6500, 150, "Default4", {InputAnalog1}, {0, 0, 0, 0},
         edges({50, 200, 1000, 5000, 20000}), Jov::XoverOff, true, {}, -1, -1},
        {"default-krel.xml", 6500, 154, "NoName", {InputAnalog1}, {0, 0, 0, 0}, edges({50, 200, 1000, 5000, 20000}),
         Jov::XoverOff, false, {}, Qel::LimiterOff, -1},
        {"default-kt5.xml", 2000, 134, "NoName", {}, {0, 0, 0, 0}, edges({50, 200, 1000, 5000, 20000}),
         Jov::XoverFirWithoutSpeakerCompensation, true, {512, 512, 512, 512}, -1, -1},
        {"default-bxtr.xml", 6401, 64, "NoName", {InputAnalog1, InputAnalog2}, {0, 0, 0, 1, 1, 1},
         edges({90, 1000, 3000, 20000}) + edges({90, 1000, 3000, 20000}), Jov::XoverOff, true, {}, -1, -1},
        {"default-xover.xml", 4000, 176, "_Unnamed Preset_", {}, {0, 0, 0}, edges({90, 1000, 3000, 20000}),
         Jov::XoverFirWithoutSpeakerCompensation, true, {1280, 512, 256}, Qel::LimiterSimple, 2.5},
    };
    for (const Spec &spec : specs) {
        const auto preset = build(repo, spec);
        if (spec.type == 4000)
            setSpeakerMeta(preset.get());
        const QString path = folder.absoluteFilePath(QString::fromLatin1(spec.file));
        if (!Zan::saveWholeFile(path, Zan::PresetXmlWriter::presetToXml(preset.get()))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
