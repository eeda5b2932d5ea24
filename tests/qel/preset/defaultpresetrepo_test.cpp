/*
 * Checks which preset a DefaultPresetRepo gives for a device type and a number of ways, and what
 * that preset holds. One repository and one context serve the whole suite; the tests read presets
 * through tree addresses and compare them with a table of expected rows, or as XML where whole
 * presets must match. Stored crossover FIRs are compared with a fresh design from their own
 * parameters. The presets come as const pointers into the shared repository, so the test that
 * needs another context works on a clone.
 */
#include "qel/preset/defaultpresetrepo.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/developerpresets.h"
#include "qel/preset/devoutputs.h"
#include "qel/signalflow/crossovertargets.h"
#include "support/deviceids.h"
#include "support/settablepresetcontext.h"
#include "support/testrepository.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/common/exception.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Qel::DefaultPresetRepo;
using Zan::TIAddr;

const Qel::DCRUniversal &repo()
{
    return DeveloperPresets::programRepository();
}

// What the preset designer offers a device of the type: its type and its inputs.
std::shared_ptr<SettablePresetContext> deviceContext(Zan::DeviceTypeId dti)
{
    // Each call makes a new context, so values set for one device type cannot reach the check of
    // another.
    auto context = std::make_shared<SettablePresetContext>();
    context->setValue(TIAddr{Zan::ContextTag, Zan::DeviceTypeIdTag}, int(dti.value()));
    QVariantList inputs;
    // The inputs are stored as plain ints in a QVariantList, like the device type above, not as
    // Inputtype values.
    for (Zan::Inputtype type : Zan::AmplifierCharacteristic(dti).availableInputs())
        inputs << int(type);
    context->setValue(TIAddr{Zan::ContextTag, Zan::AvailableInputsTag}, inputs);
    return context;
}

int count(const Zan::DPreset *preset, const char *tag)
{
    return preset->nChildren(TIAddr{Zan::DeviceTag}, QString::fromLatin1(tag));
}

// Addresses are written as text with zero-based indices, for example
// /device/output[1]/crossover-fir/taps for the second output.
QVariant value(const Zan::DPreset *preset, const QString &address)
{
    return preset->readValue(TIAddr::fromString(address));
}

// How far the FIR of output k, read as the simulation and the device read it, lies from the FIR its own
// crossover parameters design (without a measurement, as the default presets are designed): the largest
// difference of a tap.
float storedFirDeviation(const Zan::DPreset *preset, int k)
{
    // The same grid goes into the design and into the reading of the stored taps, so that both
    // lists are made on equal terms and can be compared tap by tap.
    const Zan::SamplingMetaData grid(48000.0, 8193);
    const TIAddr output{Zan::DeviceTag, Zan::OutputTag, k};
    const Zan::CrossoverConfig config =
        Zan::crossoverConfigFromItem(preset->itemForAddress(output.child(Zan::CrossoverFirTag)));
    const std::vector<float> designed =
        Zan::FirFilter::buildCrossover({}, grid, config, Qel::Dev::buildChannelCrossoverTarget(preset, k), grid)
            ->getFirCoeffs();
    const std::vector<float> stored =
        Zan::buildFirFilterFromCoeffsItem(preset->itemForAddress(output.child(Zan::FirTag)), grid,
                                          Zan::FirFilter::LinearPhase)
            ->getFirCoeffs();
    // Lists of different length have no tap-by-tap difference, and the loop below would read past
    // the end of a shorter design. Infinity makes any finite tolerance fail instead.
    if (stored.size() != designed.size())
        return INFINITY;
    float worst = 0.0f;
    for (std::size_t i = 0; i < stored.size(); ++i)
        worst = std::max(worst, std::abs(stored[i] - designed[i]));
    return worst;
}

// One expected row per slot. The tests use nOutputs twice: as the number of ways they ask the
// repository for and as the number of outputs the preset must then have.
struct SlotRow
{
    DefaultPresetRepo::Slot slot;
    Zan::DeviceTypeId dti; // a device the slot serves
    Zan::PresetTypeId type;
    const char *name;
    int nInputs;
    int nOutputs;
    int nLocks;
    int xoverType;
    // Either empty, which means that the crossover FIR must be off on every output, or exactly
    // nOutputs long, because the test reads one entry per output with at().
    QVector<int> activeFirTaps; // per output, for presets whose crossover FIR is on
};

// The first four rows share device type 150 and differ only in the number of ways; the others have
// a device type of their own. In each row the locks number the outputs less the inputs: six
// outputs on two inputs give 4 locks, one output on one input gives none.
const SlotRow Slots[] = {
    {DefaultPresetRepo::OneWay, Zan::DeviceTypeId(150), 6500, "Default1", 1, 1, 0, 0, {}},
    {DefaultPresetRepo::TwoWay, Zan::DeviceTypeId(150), 6500, "Default2", 1, 2, 1, 0, {}},
    {DefaultPresetRepo::ThreeWay, Zan::DeviceTypeId(150), 6500, "Default3", 1, 3, 2, 0, {}},
    {DefaultPresetRepo::FourWay, Zan::DeviceTypeId(150), 6500, "Default4", 1, 4, 3, 0, {}},
    {DefaultPresetRepo::Dti154, Zan::DeviceTypeId(154), 6500, "NoName", 1, 4, 3, 0, {}},
    {DefaultPresetRepo::Kt5, Zan::DeviceTypeId(134), 2000, "NoName", 1, 4, 3, 1, {512, 512, 512, 512}},
    {DefaultPresetRepo::Bxtr, Zan::DeviceTypeId(64), 6401, "NoName", 2, 6, 4, 0, {}},
    {DefaultPresetRepo::Xover, Zan::DeviceTypeId(176), 4000, "_Unnamed Preset_", 1, 3, 2, 1, {1280, 512, 256}},
};

class DefaultPresets : public ::testing::Test
{
protected:
    // The repository is built here and not by a static initialiser, so it is made once, after the
    // context it receives, and only when a test of this suite runs.
    static void SetUpTestSuite() { presets = new DefaultPresetRepo(context, &repo()); }
    static void TearDownTestSuite()
    {
        delete presets;
        presets = nullptr;
    }

    // The tests compare against this very pointer, so a preset with an equal but separate context
    // would fail.
    static inline std::shared_ptr<SettablePresetContext> context = std::make_shared<SettablePresetContext>();
    static inline DefaultPresetRepo *presets = nullptr;
};

TEST_F(DefaultPresets, SlotTable)
{
    for (const SlotRow &row : Slots) {
        SCOPED_TRACE(row.slot);
        const Zan::DPreset *p = presets->defaultPresetForDevice(row.dti, row.nOutputs);
        // An assertion and not an expectation, since the lines below dereference the preset; a
        // missing one ends the whole test, including the remaining rows.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->presetTypeId(), row.type);
        EXPECT_EQ(value(p, "/device/name").toString(), QLatin1String(row.name));
        EXPECT_EQ(count(p, "input"), row.nInputs);
        EXPECT_EQ(count(p, "output"), row.nOutputs);
        EXPECT_EQ(count(p, "xover-lock"), row.nLocks);
        EXPECT_EQ(value(p, "/device/xover-type").toInt(), row.xoverType);
        EXPECT_EQ(value(p, "/device/samplerate").toInt(), 48000);
        EXPECT_TRUE(value(p, "/device/auto-pre-delay").toBool());
        EXPECT_EQ(p->context(), context);
        for (int k = 0; k < row.nOutputs; ++k) {
            const QString out = QStringLiteral("/device/output[%1]/").arg(k);
            const bool firOn = !row.activeFirTaps.isEmpty();
            EXPECT_EQ(value(p, out + QStringLiteral("crossover-fir/active")).toBool(), firOn) << k;
            if (firOn) {
                EXPECT_EQ(value(p, out + QStringLiteral("crossover-fir/taps")).toInt(), row.activeFirTaps.at(k)) << k;
                // The tap parameter and the number of stored coefficients are separate items that
                // could disagree, so both are held against the same expected number, such as 1280
                // for output 0 of the xover preset.
                EXPECT_EQ(Zan::variantToFloatVector(value(p, out + QStringLiteral("fir"))).size(), row.activeFirTaps.at(k))
                    << k;
                // Designed by the current algorithm: the simulation uses them as they are.
                EXPECT_EQ(value(p, out + QStringLiteral("crossover-fir/algorithm-id")).toInt(), 3) << k;
                // So they are what their parameters design, in time order: the item holds the taps last
                // first (once the default 3-way xover played its FIRs backwards, its largest taps 24, 8 and
                // 3 ms late instead of at its 2.5 ms target delay).
                EXPECT_LT(storedFirDeviation(p, k), 1e-6f) << k;
            }
        }
    }
    // The n-way bands are crossover FIR edges; the xover preset limits simply, the 154 preset not at all.
    const Zan::DPreset *twoWay = presets->defaultPresetForDevice(Zan::DeviceTypeId(150), 2);
    // Neighbouring bands meet at one frequency: the upper edge of output 0 and the lower edge of
    // output 1 are both 2000. The edges are stored even though the table expects the FIR of this
    // preset to be off.
    EXPECT_DOUBLE_EQ(value(twoWay, "/device/output[0]/crossover-fir/frequency[1]").toDouble(), 2000.0);
    EXPECT_DOUBLE_EQ(value(twoWay, "/device/output[1]/crossover-fir/frequency[0]").toDouble(), 2000.0);
    EXPECT_TRUE(value(twoWay, "/device/xover-lock[0]/frequency-locked").toBool());
    // Zero ways is enough here, because types 154, 176 and 64 are served by their own slot
    // whatever number is asked for.
    EXPECT_FALSE(value(presets->defaultPresetForDevice(Zan::DeviceTypeId(154), 0), "/device/xover-lock[0]/frequency-locked").toBool());
    EXPECT_EQ(value(presets->defaultPresetForDevice(Zan::DeviceTypeId(154), 0), "/device/output[3]/limiter-type").toInt(), Qel::LimiterOff);
    EXPECT_EQ(value(presets->defaultPresetForDevice(Zan::DeviceTypeId(176), 0), "/device/output[2]/limiter-type").toInt(),
              Qel::LimiterSimple);
    EXPECT_EQ(value(presets->defaultPresetForDevice(Zan::DeviceTypeId(64), 0), "/device/input[1]/inputtype").toInt(), Zan::InputAnalog2);
}

TEST_F(DefaultPresets, ChosenByDeviceTypeAndWays)
{
    // Types with a slot of their own ignore the number of ways. For the others it picks the slot:
    // 0 and 1 give one way, 2 to 4 give as many ways, and numbers outside that range, here 5 and
    // -1, give four ways.
    const struct
    {
        Zan::DeviceTypeId dti;
        int nWays;
        DefaultPresetRepo::Slot slot;
    } cases[] = {
        {Zan::DeviceTypeId(64), 2, DefaultPresetRepo::Bxtr},    {Zan::DeviceTypeId(134), 1, DefaultPresetRepo::Kt5},   {Zan::DeviceTypeId(154), 3, DefaultPresetRepo::Dti154},
        {Zan::DeviceTypeId(176), 4, DefaultPresetRepo::Xover},  {Zan::DeviceTypeId(150), 0, DefaultPresetRepo::OneWay}, {Zan::DeviceTypeId(150), 1, DefaultPresetRepo::OneWay},
        {Zan::DeviceTypeId(150), 2, DefaultPresetRepo::TwoWay}, {Zan::DeviceTypeId(140), 3, DefaultPresetRepo::ThreeWay}, {Zan::DeviceTypeId(150), 4, DefaultPresetRepo::FourWay},
        {Zan::DeviceTypeId(150), 5, DefaultPresetRepo::FourWay}, {Zan::DeviceTypeId(150), -1, DefaultPresetRepo::FourWay},
    };
    std::map<QString, const Zan::DPreset *> byName;
    for (const auto &c : cases) {
        // The expected preset is built anew from the slot's resource, so it is a different object
        // from the chosen one and only the XML of the two can be compared.
        const auto own = presets->buildPreset(DefaultPresetRepo::resourceOfSlot(c.slot));
        const Zan::DPreset *chosen = presets->defaultPresetForDevice(c.dti, c.nWays);
        EXPECT_EQ(Zan::PresetXmlWriter::presetToXml(chosen), Zan::PresetXmlWriter::presetToXml(own.get()))
            << c.dti << " " << c.nWays;
        EXPECT_EQ(own->context(), context);
    }
}

TEST_F(DefaultPresets, ConsistentForTheirDevices)
{
    for (const SlotRow &row : Slots) {
        SCOPED_TRACE(row.slot);
        std::unique_ptr<Zan::DPreset> p(presets->defaultPresetForDevice(row.dti, row.nOutputs)->clone());
        // Hides the suite's context of the same name, which carries no device values and must stay
        // unchanged for the other tests.
        const std::shared_ptr<SettablePresetContext> context = deviceContext(row.dti);
        // A preset of a slot of its own is checked against its device's amplifier as well.
        const Zan::AmplifierCharacteristic amplifier(row.dti);
        // This relies on the order of the enumerators: slots shared by several device types must
        // come before Dti154. The context receives only a pointer, so the amplifier has to live
        // until the checks of this row are done.
        if (row.slot >= DefaultPresetRepo::Dti154)
            context->setValue(TIAddr{Zan::ContextTag, Zan::AmplifierCharacteristicTag},
                              QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(&amplifier)));
        // The context must be filled before the error reports are read, because they judge the
        // preset against the device described there.
        p->setContext(context);
        EXPECT_EQ(p->errorReports(), QList<Zan::PresetErrorReport>{}) << DeveloperPresets::describe(p->errorReports());
        // Values the rules would rewrite show up as a change.
        const QByteArray before = Zan::PresetXmlWriter::presetToXml(p.get());
        Qel::Dev::restoreConsistencyAfterAddingChannels(p.get());
        EXPECT_EQ(Zan::PresetXmlWriter::presetToXml(p.get()), before);
    }
}

TEST_F(DefaultPresets, EmptyPresetsShareTheContext)
{
    const auto empty = presets->buildEmptyPresetForPti(4001);
    EXPECT_EQ(empty->presetTypeId(), 4001);
    EXPECT_EQ(empty->context(), context);
    // Type 6503 is refused with an exception, not a null pointer. The check also accepts
    // exceptions derived from Zan::Exception.
    EXPECT_THROW(presets->buildEmptyPresetForPti(6503), Zan::Exception);
    // A resource path that does not exist is reported by its own exception type, so a caller can
    // tell it from other errors.
    EXPECT_THROW(presets->buildPreset(QStringLiteral(":/resources/presets/none.xml")), Zan::PresetLoadFailed);
}

} // namespace
