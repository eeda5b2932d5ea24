// Preset image conversion of every family at the largest preset its image can hold: every input,
// output and hardware record, every EQ and filter slot (filters of order 8 so that EQs and filter
// sections fill the 32 biquads of an output), every optional limiter, and the longest FIRs (for the
// families with a 16-bit FIR total, the 65535 coefficients shared out over the outputs). Writing
// (presetToBinary) and reading (binaryToPreset) are measured separately; items are images, bytes the
// image size.
//
// A family is one row of families(): its mapper, description file, record counts, FIR lengths and,
// where its image depends on another preset (the user preset's base), a hook that attaches it.

#include "quietapplication.h"

#include "zan/binary/daglobal/presetbinaryfilemapper.h"
#include "zan/binary/daxover/presetbinaryfilemapper.h"
#include "zan/binary/jov/presetbinaryfilemapper.h"
#include "zan/binary/jov/userpresetbinaryfilemapper.h"
#include "zan/binary/tqro/presetbinaryfilemapper.h"
#include "zan/binary/vyk/presetbinaryfilemapper.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Zan::DPreset;
using Zan::TreeItem;
using MapperPtr = std::unique_ptr<Zan::PresetBinaryFileMapperInterface>;

const Zan::TIAddr Device{Zan::DeviceTag};
constexpr int FilterOrder = 8;       // four biquad sections per filter
constexpr int MaxFillCount = 64;     // optional child arrays are filled up to this many
constexpr int FirTotal16Bit = 65535; // families whose image counts all FIR coefficients in 16 bits

template <typename Mapper>
MapperPtr makeMapper(const Zan::PresetDescription *description)
{
    return std::make_unique<Mapper>(description);
}

struct Family
{
    const char *name;
    Zan::PresetTypeId presetTypeId;
    const char *faxFile;
    MapperPtr (*makeMapper)(const Zan::PresetDescription *);
    std::vector<std::pair<const char *, int>> deviceCounts; // "/device" child arrays, set in this order
    int inputFirLength;
    int outputFirLength;
    // Extra setup for presets whose image needs more than their own tree; may be empty.
    std::function<void(DPreset *)> prepare;
};


const Zan::PresetDescription *description(const char *faxFile)
{
    static std::map<QString, std::unique_ptr<Zan::PresetDescription>> descriptions;
    static Zan::PresetDescriptionXmlReader *reader = [] {
        auto *r = new Zan::PresetDescriptionXmlReader;
        r->addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        return r;
    }();
    const QString file = QString::fromLatin1(faxFile);
    std::unique_ptr<Zan::PresetDescription> &d = descriptions[file];
    if (!d) {
        d = std::make_unique<Zan::PresetDescription>(nullptr);
        reader->readDescription(QStringLiteral(":/fax/") + file, d.get());
    }
    return d.get();
}

FloatVector ramp(int n, int salt)
{
    FloatVector v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 1.0f / float(1 + i + salt);
    return v;
}

// Grows every optional child array below item to its maximum, filters included.
void fillToMaximum(TreeItem *item)
{
    for (const Zan::TreeItemConnection &c : item->description()->children()) {
        const QString &tag = c.child->xmlTag();
        if (c.maxElements > c.minElements && c.maxElements <= MaxFillCount)
            item->resizeChildArray(tag, c.maxElements);
    }
    for (TreeItem *child : item->childItems())
        fillToMaximum(child);
}

void setIfPresent(TreeItem *item, const QString &tag, const QVariant &value)
{
    if (item->hasChild(tag))
        item->child(tag, 0)->setData(value);
}

// Active filters of FilterOrder, so that every biquad slot of an output is taken.
void activateFilters(TreeItem *channel, bool userControllable)
{
    for (TreeItem *filter : channel->childrenByXmlTag(Zan::FilterTag)) {
        setIfPresent(filter, QStringLiteral("active"), true);
        setIfPresent(filter, QStringLiteral("order"), FilterOrder);
        setIfPresent(filter, QStringLiteral("is-special"), userControllable);
        setIfPresent(filter, QStringLiteral("max-order"), FilterOrder);
    }
}

std::unique_ptr<DPreset> largestPreset(const Family &family)
{
    auto preset = std::make_unique<DPreset>(description(family.faxFile));
    preset->setPresetTypeId(family.presetTypeId);
    for (const auto &count : family.deviceCounts)
        preset->setNChildren(Device, QString::fromLatin1(count.first), count.second);
    int salt = 0;
    for (TreeItem *channel : preset->deviceItem()->childItems()) {
        const bool isInput = channel->xmlTag() == QLatin1String("input");
        if (!isInput && channel->xmlTag() != QLatin1String("output"))
            continue;
        fillToMaximum(channel);
        activateFilters(channel, false);
        const int firLength = isInput ? family.inputFirLength : family.outputFirLength;
        if (firLength > 0 && channel->hasChild(QStringLiteral("fir")))
            channel->child(Zan::FirTag, 0)->setData(Zan::variantFromFloatVector(ramp(firLength, salt++)));
    }
    if (family.prepare)
        family.prepare(preset.get());
    return preset;
}

// Answers "base-preset" the way the program's user preset context does.
class BasePresetContext : public Zan::PresetContext
{
public:
    explicit BasePresetContext(std::unique_ptr<DPreset> base)
        : m_base(std::move(base))
    {
    }
    QVariant readValue(const Zan::TIAddr &address) const override
    {
        return hasAddress(address) ? QVariant::fromValue(m_base.get()) : QVariant();
    }
    bool hasAddress(const Zan::TIAddr &address) const override
    {
        return address == Zan::TIAddr{Zan::ContextTag, Zan::BasePresetTag};
    }

private:
    std::unique_ptr<DPreset> m_base;
};

// A user preset's filters take the sections of the base preset's user-controllable filters.
void attachBasePreset(DPreset *user)
{
    auto base = std::make_unique<DPreset>(description("dsp.fax"));
    base->setPresetTypeId(6500);
    base->setNChildren(Device, Zan::OutputTag, user->deviceItem()->childCountByXmlTag(Zan::OutputTag));
    for (TreeItem *output : base->deviceItem()->childrenByXmlTag(Zan::OutputTag)) {
        output->resizeChildArray(QStringLiteral("filter"), 3);
        activateFilters(output, true);
    }
    user->setContext(std::make_shared<BasePresetContext>(std::move(base)));
}

// A Tqro output shares 16 biquads between its six EQs and its filters (4 + 4 + 2 sections); its
// image carries the longest beam blob and every model id.
void prepareTqro(DPreset *preset)
{
    for (TreeItem *output : preset->deviceItem()->childrenByXmlTag(Zan::OutputTag)) {
        const QList<TreeItem *> filters = output->childrenByXmlTag(Zan::FilterTag);
        for (int f = 0; f < filters.size(); ++f)
            setIfPresent(filters.at(f), QStringLiteral("order"), f == 2 ? FilterOrder / 2 : FilterOrder);
    }
    setIfPresent(preset->deviceItem(), QStringLiteral("beam-blob"), QString(4095, QLatin1Char('b')));
    preset->deviceItem()->child(Zan::ComponentSpecMiniTag, 0)->resizeChildArray(QStringLiteral("model-id"), 32);
}

const std::vector<Family> &families()
{
    using JovDeveloper = JovBin::PresetBinaryFileMapper;
    using VykMapper = VykBin::PresetBinaryFileMapper;
    static const std::vector<Family> table = {
        {"Jov6500", 6500, "dsp.fax", &makeMapper<JovDeveloper>,
         {{"input", 8}, {"output", 6}, {"hardwareoutput", 6}, {"stereo-link", 7}}, 0, FirTotal16Bit / 6, {}},
        {"Jov6401", 6401, "dsp2.fax", &makeMapper<JovDeveloper>, {{"input", 6}, {"output", 6}}, 0,
         FirTotal16Bit / 6, {}},
        {"JovUser6501", 6501, "dsp_user.fax", &makeMapper<JovBin::UserPresetBinaryFileMapper>,
         {{"input", 4}, {"output", 6}, {"stereo-link", 3}}, 0, 0, &attachBasePreset},
        // One byte counts the outputs of a Vyk image.
        {"Vyk250", 250, "vyk.fax", &makeMapper<VykMapper>, {{"output", 255}, {"xhardwareinput", 3}}, 1024, 512, {}},
        {"Vyk251", 251, "vyk.fax", &makeMapper<VykMapper>, {{"output", 255}, {"xhardwareinput", 3}}, 1024, 512, {}},
        {"Vyk360", 360, "vyk.fax", &makeMapper<VykMapper>, {{"output", 255}, {"xhardwareinput", 3}}, 1024, 512, {}},
        {"DAXover4000", 4000, "dsp_amp_xover.fax", &makeMapper<DAXoverBin::PresetBinaryFileMapper>,
         {{"output", 6}}, 0, FirTotal16Bit / 6, {}},
        // Band limiters are numbered in one byte: 128 outputs with two of each kind.
        {"Tqro252", 252, "tqro.fax", &makeMapper<TqroBin::PresetBinaryFileMapper>, {{"output", 128}}, 1024,
         (FirTotal16Bit - 1024) / 128, &prepareTqro},
        {"DAGlobal4001", 4001, "dsp_amp_global.fax", &makeMapper<DAGlobalBin::PresetBinaryFileMapper>,
         {{"input", 4}, {"output", 4}, {"amp", 4}}, 0, 0, {}},
    };
    return table;
}

// Built once per family, on first use (after static initialisation has registered the resources).
struct Prepared
{
    MapperPtr mapper;
    std::unique_ptr<DPreset> preset;
    QByteArray image;
};

const Prepared &prepared(const Family &family)
{
    static std::map<const Family *, Prepared> cache;
    Prepared &p = cache[&family];
    if (!p.mapper) {
        // Deferred deletions need an application; the mappers log every item they pass over.
        ensureQuietApplication<QCoreApplication>();
        p.mapper = family.makeMapper(description(family.faxFile));
        p.preset = largestPreset(family);
        p.image = p.mapper->presetToBinary(p.preset.get());
    }
    return p;
}

template <typename Body>
void runGuarded(benchmark::State &state, const Family *family, Body body)
{
    try {
        const Prepared &p = prepared(*family);
        for (auto _ : state)
            body(p);
        state.SetItemsProcessed(state.iterations());
        state.SetBytesProcessed(state.iterations() * p.image.size());
        state.counters["image_bytes"] = double(p.image.size());
    } catch (const Zan::Exception &e) {
        state.SkipWithError(e.message().toUtf8().constData());
    }
}

void writeImage(benchmark::State &state, const Family *family)
{
    runGuarded(state, family, [](const Prepared &p) {
        benchmark::DoNotOptimize(p.mapper->presetToBinary(p.preset.get()));
    });
}

// The read, with the deletions of the items it replaced.
void read(const Prepared &p)
{
    benchmark::DoNotOptimize(p.mapper->binaryToPreset(p.image));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void readImage(benchmark::State &state, const Family *family)
{
    runGuarded(state, family, read);
}

// Read and write timed apart, in blocks of their own that alternate (so that a change of the machine's
// load meets both), each block long enough to run steadily: interleaving single conversions let each
// one slow the other (the write meets the read's freed memory). "read_to_write" is the ratio of the
// medians of the blocks' times per conversion. The largest families give a block in ~0.15 s: run with
// --benchmark_min_time=2 or more for a dozen blocks (a MinTime here would rename the rows).
void readToWrite(benchmark::State &state, const Family *family)
{
    using Clock = std::chrono::steady_clock;
    constexpr int Block = 8;
    std::vector<double> readingS;
    std::vector<double> writingS;
    runGuarded(state, family, [&](const Prepared &p) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < Block; ++i)
            benchmark::DoNotOptimize(p.mapper->presetToBinary(p.preset.get()));
        const Clock::time_point written = Clock::now();
        for (int i = 0; i < Block; ++i)
            read(p);
        writingS.push_back(std::chrono::duration<double>(written - start).count() / Block);
        readingS.push_back(std::chrono::duration<double>(Clock::now() - written).count() / Block);
    });
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!writingS.empty() && median(writingS) > 0) {
        state.counters["write_us"] = median(writingS) * 1e6;
        state.counters["read_us"] = median(readingS) * 1e6;
        state.counters["read_to_write"] = median(readingS) / median(writingS);
    }
}

const bool registered = [] {
    for (const Family &family : families()) {
        const std::string name = family.name;
        benchmark::RegisterBenchmark(("presetToBinary/" + name).c_str(), writeImage, &family)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("binaryToPreset/" + name).c_str(), readImage, &family)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("readToWrite/" + name).c_str(), readToWrite, &family)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
