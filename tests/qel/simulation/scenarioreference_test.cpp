// A scenario made by the program's operations from tests/data/simulation/scenario_reference.json
// (built-in speaker definitions: Point 8 and Sub 18 behind a first-generation amplifier of an invented
// definition, on its analog and digital inputs; an RK Line of four behind a logical-channel amplifier
// playing the RK top's crossover preset; an M Cluster BS; two subsystems; routing rows), written and
// opened again, against numpy.
//
// The test exports the parts of the acoustic system built at prescribed levels of 0 dB (each DSP
// filter's value and nominal delay, the routing, the connections, each speaker input's radiator field
// and normalising gain, the excitation, the scenario's coherent limit) together with the input levels
// and headrooms the switched-on simulation reports (CORVANA_WRITE_SIMULATION_FIXTURES=1 writes
// scenario_export.csv).
// tests/data/simulation/make_simulation_reference.py models the system from the JSON, the built-in
// definitions and the excitation's spectrum (every DSP's filters, delays, routing and connections, the
// beam-steered cluster's FIR channels, the radiator fields and normalising gains, the excitation, the
// headrooms and the input levels they give, the delay system's arrival field; it stops, naming the
// part, when the export differs from the model), walks the signal flow itself, applies the modelled
// levels to the subsystems' inputs, sums the speakers, and finds the levels, the band level, the
// nominal delay and the arrival (scenario_expected.csv). Without the variable the test checks that the
// build still exports the committed numbers, then holds the program's answers to numpy's.
#include "builtinscenario.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/scenario/routingobject.h"
#include "qel/scenario/signalsources.h"
#include "qel/scenario/xglcfile.h"
#include "qel/simulation/gridomegas.h"
#include "qel/simulation/makeomgvector.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/simulation/simulation.h"
#include "qel/simulation/widenedpoint.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/makedelay.h"
#include "qel/store/scenario.h"
#include "support/amp2preset.h"
#include "support/csvtable.h"
#include "support/dspdefinitionfixture.h"
#include "support/plainheadroom.h"
#include "support/projecttestsupport.h"
#include "support/scenariomodelsfixture.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include "support/persistentobjectaccess.h"
#include "zan/acoustics/excitationspectrumfilter.h"
#include "zan/common/vector3d.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/preset/dpreset.h"
#include "zan/response/filter.h"
#include "zan/response/logfrequencyset.h"
#include "zan/response/serialfilter.h"
#include "zan/preset/treetags.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <tuple>

namespace {

using SystemId = DsdId::IdType<DsdId::SystemPhantom>;

// Export rows: case, kind, a, b, c, k, re, im (see make_simulation_reference.py for the kinds).
struct Row
{
    int kase, kind, a, b, c, k;
    double re, im;
};

enum Kind {
    Omega = 0,        // a: 0 the response's frequencies, 1 the band's; k; re rad/s
    FilterValue = 1,  // a dsp, b 0 in / 1 out, c filter, k over the joined omegas
    FilterDelay = 2,  // a dsp, b, c; re s
    Routing = 3,      // a dsp, b output, c input
    Connection = 4,   // a 0 dsp / 1 speaker input, b its index, c input; k source dsp, re source output
    NormalizeGain = 5, // a speaker; re
    RadiatorField = 6, // a speaker, b input, c point, k over the joined omegas
    Excitation = 7,   // k over the joined omegas; value
    ExcitationDelay = 8, // re s
    Facts = 9,        // a 0: (b vm dsp, c subsystems), 1: (b delay speaker), 2: re band width rad/s
                      // (0 without excitation), 3: re propagation delay of the delay speaker to point 0,
                      // 4: re the scenario's coherent-summation limit in Hz
    InputLevel = 10,  // a 0 analog (re volts) / 1 digital (re dBFS), b subsystem; none when unset
    ArrivalField = 11, // the delay speaker's field at point 0 on the standard grid without excitation, k bin
    AutoEqSetting = 12, // a: 0 low-cut characteristic, 1 its Hz, 2 its order, 3-5 the high cut's, 6 tilt in
                        // dB per octave, 7 N of the 1/N-octave smoothing, 8 largest boost in dB; re
    AutoEqBin = 13,     // k the omega's index, a its bin on the standard grid
    Headroom = 14,      // a speaker, b what limits it (Zan::AudioSystem::GainLimitSource); re the headroom in
                        // dB the switched-on simulation reports
};

// Expected curves of the subsystem (autoeq_expected.csv): kind 0 the response referred to its
// 750-1500 Hz level, 1 the model curve; bin, value.
enum ExpectedCurve { SourceCurve = 0, ModelCurve = 1 };

// The bins exported for the subsystem's curves: every bin up to FullBins, each 32nd above. The
// reference band (bins 256..511) and the smoothing windows of the bins below about 1.4 kHz lie in
// the full part; a window past it leaves that bin's model curve unchecked.
constexpr int FullBins = 600;
std::vector<int> curveBins()
{
    std::vector<int> bins;
    for (int i = 0; i <= FullBins; ++i)
        bins.push_back(i);
    for (int i = (FullBins / 32 + 1) * 32; i < 8193; i += 32)
        bins.push_back(i);
    return bins;
}

// Expected rows: case, kind, a, b, value.
enum ExpectedKind { Response = 0, BandField = 1, NominalDelay = 2, Arrival = 3 };

struct Reference
{
    QVector<QVector3D> points;
    int responsePoints = 0;
    QVector<double> frequenciesHz;
    Zan::LogFrequencySet band{2, -1, 3};
    QString delaySystem;
    QString movedSystem, movedKey;
    double movedValue = 0.0;
    QJsonArray systems;
    QJsonArray subsystems; // beyond the first, which every scenario has
    QJsonArray amplifiers;
    QJsonArray routes;
};

Reference readReference()
{
    const QJsonObject o = QJsonDocument::fromJson(TestData::read(QStringLiteral("simulation/scenario_reference.json"))).object();
    Reference r;
    for (const QJsonValue &p : o.value(QLatin1String("points")).toArray()) {
        const QJsonArray a = p.toArray();
        r.points << QVector3D(float(a[0].toDouble()), float(a[1].toDouble()), float(a[2].toDouble()));
    }
    r.responsePoints = o.value(QLatin1String("response_points")).toInt();
    for (const QJsonValue &f : o.value(QLatin1String("frequencies_hz")).toArray())
        r.frequenciesHz << f.toDouble();
    const QJsonObject band = o.value(QLatin1String("band")).toObject();
    r.band = Zan::LogFrequencySet(band.value(QLatin1String("n")).toInt(), band.value(QLatin1String("first_band")).toInt(),
                                  band.value(QLatin1String("bands_per_octave")).toInt());
    r.delaySystem = o.value(QLatin1String("delay_system")).toString();
    const QJsonObject moved = o.value(QLatin1String("moved")).toObject();
    r.movedSystem = moved.value(QLatin1String("system")).toString();
    r.movedKey = moved.value(QLatin1String("key")).toString();
    r.movedValue = moved.value(QLatin1String("value")).toDouble();
    r.systems = o.value(QLatin1String("systems")).toArray();
    r.subsystems = o.value(QLatin1String("subsystems")).toArray();
    r.amplifiers = o.value(QLatin1String("amplifiers")).toArray();
    r.routes = o.value(QLatin1String("routes")).toArray();
    return r;
}

template <typename T>
int indexOfOwner(const std::vector<T> &items, const void *owner, const std::function<const void *(const T &)> &ownerOf)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (ownerOf(items[i]) == owner)
            return int(i);
    return -1;
}

// The first-generation amplifier's definition: its base preset takes the JSON's inputs, channels
// (the input type each plays, delay in samples, gain in dB, polarity) and hardware outputs (the
// channel each plays).
QJsonObject firstGenerationAmplifier;

void shapeFirstGeneration(Zan::DPreset *preset, int)
{
    const QJsonArray inputs = firstGenerationAmplifier.value(QLatin1String("inputs")).toArray();
    const QJsonArray channels = firstGenerationAmplifier.value(QLatin1String("channels")).toArray();
    const QJsonArray maps = firstGenerationAmplifier.value(QLatin1String("hardware_outputs")).toArray();
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, inputs.size());
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, channels.size());
    for (int i = 0; i < inputs.size(); ++i)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i, Zan::InputTypeTag}, inputs[i].toInt(), false);
    for (int o = 0; o < channels.size(); ++o) {
        const QJsonObject c = channels[o].toObject();
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::InputTypeTag}, c.value(QLatin1String("plays")).toInt(), false);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::DelayTag}, c.value(QLatin1String("delay_samples")).toInt(), false);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::GainTag}, c.value(QLatin1String("gain_db")).toDouble(), false);
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::PhaseInversionTag}, c.value(QLatin1String("inverted")).toBool(), false);
    }
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::HardwareOutputTag, maps.size());
    for (int j = 0; j < maps.size(); ++j)
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::HardwareOutputTag, j, Zan::OutputMapTag}, maps[j].toInt(), false);
}

class ScenarioReferenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        for (const QJsonValue &a : ref.amplifiers)
            if (a.toObject().value(QLatin1String("kind")).toString() == QLatin1String("first generation"))
                firstGenerationAmplifier = a.toObject();
        if (!firstGenerationAmplifier.isEmpty()) {
            DspDefinitionFile::Definition d;
            d.deviceType = firstGenerationAmplifier.value(QLatin1String("device_type")).toInt();
            d.vendor = firstGenerationAmplifier.value(QLatin1String("vendor")).toInt();
            d.model = firstGenerationAmplifier.value(QLatin1String("model")).toInt();
            d.presetType = Zan::PresetTypeId(firstGenerationAmplifier.value(QLatin1String("preset_type")).toInt());
            d.modelName = QStringLiteral("Reference Amp");
            d.shape = shapeFirstGeneration;
            definition.make(d);
        }
        library = std::make_unique<Qel::SpeakerLibrary>(projectTestRepository());
        for (const char *file : {"General.cvsd", "rk-range.cvsd", "m-range.cvsd"})
            library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
    }

    void TearDown() override { Qel::AbstractPersistentObject::setSaveDelayMs(100); }

    Qel::ScenarioDbManager::Ptr makeManager()
    {
        return BuiltInScenario::makeManager(library.get(), definition.library.get());
    }

    // The scenario made by the program's operations, written and opened again into manager.
    void reopenScenario(Qel::ScenarioDbManager &manager)
    {
        {
            Qel::ScenarioDbManager::Ptr original = makeManager();
            makeScenario(*original);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(Qel::writeProject(*original, dir.filePath(QStringLiteral("reference.cvp"))));
        }
        ASSERT_TRUE(Qel::readProject(manager, dir.filePath(QStringLiteral("reference.cvp"))));
    }

    static Qel::LoudspeakerSystemObject *systemNamed(Qel::ScenarioDbManager &manager, const QString &name)
    {
        for (Qel::LoudspeakerSystemObject *s : manager.part<Qel::DevicesModel>()->speakerSystems())
            if (s->name() == name)
                return s;
        return nullptr;
    }

    // A further subsystem, added as the program adds one (with its virtual-matrix output); its id.
    static int addSubsystem(Qel::ScenarioDbManager &manager, const QString &name)
    {
        const int id = manager.part<Qel::AutoEqsModel>()->addEqInternal(name, QVariant(), QColor(Qt::darkCyan));
        EXPECT_GT(id, 0) << name.toStdString();
        return id;
    }

    // The program's operations: each system added from its definition, placed and put in its
    // subsystem.
    void makeScenario(Qel::ScenarioDbManager &manager)
    {
        Qel::DevicesModel *devices = manager.part<Qel::DevicesModel>();
        QHash<QString, int> subsystems;
        for (const QJsonValue &v : ref.subsystems)
            subsystems.insert(v.toString(), addSubsystem(manager, v.toString()));
        for (const QJsonValue &v : ref.systems) {
            const QJsonObject s = v.toObject();
            const SystemId definition(s.value(QLatin1String("definition")).toString());
            const QString setup = s.value(QLatin1String("setup")).toString();
            const int id = setup.isEmpty() ? devices->addSpeakerSystem(definition, s.value(QLatin1String("name")).toString())
                                           : devices->addSpeakerSystemCluster(definition, DsdId::IdType<DsdId::ClusterSetupPhantom>(setup),
                                                                              s.value(QLatin1String("name")).toString(), Zan::DeviceUniqueId(0));
            ASSERT_GT(id, 0) << s.value(QLatin1String("definition")).toString().toStdString();
            auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
            ASSERT_TRUE(system);
            const QJsonArray pos = s.value(QLatin1String("pos")).toArray();
            Qel::writeText(*system, QStringLiteral("ls.pos_x"), pos[0].toDouble());
            Qel::writeText(*system, QStringLiteral("ls.pos_y"), pos[1].toDouble());
            Qel::writeText(*system, QStringLiteral("ls.pos_z"), pos[2].toDouble());
            Qel::writeText(*system, QStringLiteral("ls.dir_phi"), s.value(QLatin1String("dir_phi")).toDouble());
            const QString subsystem = s.value(QLatin1String("subsystem")).toString();
            // (the systems first, so that the subsystems' rows stay as the file lists them)
            if (!subsystem.isEmpty()) {
                ASSERT_TRUE(subsystems.contains(subsystem)) << subsystem.toStdString();
                Qel::writeText(*system, QStringLiteral("ls.auto_eq_id"), subsystems.value(subsystem));
            }
        }
        for (const QJsonValue &v : ref.amplifiers) {
            const QJsonObject a = v.toObject();
            if (a.value(QLatin1String("kind")).toString() == QLatin1String("first generation")) {
                // As the device list adds it: its dsp row playing the definition's first preset.
                ASSERT_GT(devices->addDspAmplifier(Zan::DeviceTypeId(a.value(QLatin1String("device_type")).toInt()), Zan::DeviceUniqueId(0),
                                                   quint16(a.value(QLatin1String("model")).toInt()),
                                                   Zan::VendorId(a.value(QLatin1String("vendor")).toInt()),
                                                   a.value(QLatin1String("name")).toString(), {0, false, 0}),
                          0);
                continue;
            }
            addAmplifier2(manager, a);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
        }
        addRoutes(manager, ref.routes);
    }

    // A second-generation amplifier added as the device list adds it, then given its preset as a
    // project stores it: inputs of the given types each playing a crossover preset of the library,
    // outputs each playing a channel of an input.
    static void addAmplifier2(Qel::ScenarioDbManager &manager, const QJsonObject &a)
    {
        Qel::DevicesModel *devices = manager.part<Qel::DevicesModel>();
        const int id = devices->addAmplifier2(Zan::DeviceTypeId(a.value(QLatin1String("device_type")).toInt()),
                                              Zan::DeviceUniqueId(a.value(QLatin1String("unique_id")).toInt()),
                                              quint16(a.value(QLatin1String("model")).toInt()),
                                              Zan::VendorId(a.value(QLatin1String("vendor")).toInt()),
                                              a.value(QLatin1String("name")).toString(), {});
        ASSERT_GT(id, 0);
        QVector<Zan::Inputtype> types;
        for (const QJsonValue &in : a.value(QLatin1String("inputs")).toArray())
            types << Zan::Inputtype(in.toObject().value(QLatin1String("type")).toInt());
        QVector<int> refs;
        const QJsonArray outputs = a.value(QLatin1String("outputs")).toArray();
        for (const QJsonValue &out : outputs)
            refs << out.toObject().value(QLatin1String("input")).toInt();
        QByteArray xml = amp2Preset(types, refs);
        QBuffer buffer(&xml);
        std::unique_ptr<Zan::DPreset> preset = Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository());
        const QJsonArray inputs = a.value(QLatin1String("inputs")).toArray();
        for (int i = 0; i < inputs.size(); ++i) {
            const QJsonArray plays = inputs[i].toObject().value(QLatin1String("plays")).toArray();
            using Provider = Zan::XoverPresetInfoProvider;
            Qel::Amp2::writeFullId(preset.get(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, i, Zan::SpeakerPresetRefTag},
                                   Qel::Amp2::FullId(Provider::ProductLineId(plays[0].toString()), Provider::ComponentId(plays[1].toString()),
                                                     Provider::PresetId(plays[2].toString())));
        }
        for (int k = 0; k < outputs.size(); ++k)
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::SpeakerComponentChannelIdTag},
                               outputs[k].toObject().value(QLatin1String("channel")).toInt(), false);
        QSqlQuery update(manager.database());
        update.prepare(QStringLiteral("UPDATE dsp SET user_preset = ? WHERE id = (SELECT dsp_id FROM device WHERE id = ?)"));
        update.addBindValue(Zan::PresetXmlWriter::presetToXml(preset.get()));
        update.addBindValue(id);
        Qel::execOrThrow(update);
        manager.reloadModels();
    }

    // Routing rows as the routing table makes them: the rows into each named input go, the new row
    // comes in.
    static void addRoutes(Qel::ScenarioDbManager &manager, const QJsonArray &routes)
    {
        Qel::DevicesModel *devices = manager.part<Qel::DevicesModel>();
        Qel::RoutingModel *routing = manager.part<Qel::RoutingModel>();
        const auto deviceNamed = [devices](const QString &name) -> Qel::DeviceObject * {
            for (int row = 0; row < devices->rowCount(); ++row)
                if (Qel::DeviceObject *d = devices->deviceObject(row); d && d->name() == name)
                    return d;
            return nullptr;
        };
        for (const QJsonValue &v : routes) {
            const QJsonObject r = v.toObject();
            Qel::DeviceObject *from = deviceNamed(r.value(QLatin1String("from")).toString());
            Qel::DeviceObject *to = deviceNamed(r.value(QLatin1String("to")).toString());
            ASSERT_TRUE(from && to) << r.value(QLatin1String("from")).toString().toStdString();
            const QString in = r.value(QLatin1String("in")).toString();
            // The table offers only the devices' ports; a misnamed one in the file would make a row
            // the build refuses.
            ASSERT_TRUE(from->availableOutputs().contains(r.value(QLatin1String("port")).toString()));
            ASSERT_TRUE(to->availableInputs().contains(in)) << in.toStdString();
            for (int row = routing->rowCount() - 1; row >= 0; --row)
                if (routing->inDevice(row) == to && routing->routingObject(row)->inPortId() == in) {
                    ASSERT_TRUE(routing->removeRows(row, 1));
                }
            routing->addConnection(from, r.value(QLatin1String("port")).toString(), to, in);
        }
        manager.reloadModels();
    }

    // Every class's limiting system keeps 0 dB.
    static void expectLimitingSystemsAtZero(Qel::ScenarioDbManager &manager)
    {
        Qel::Simulation *sim = manager.part<Qel::Simulation>();
        std::map<std::pair<int, int>, double> least; // (subsystem, class) -> least headroom
        for (const Qel::LoudspeakerSystemObject *s : manager.part<Qel::DevicesModel>()->speakerSystems()) {
            const auto headroom = sim->headroomForLss(s);
            ASSERT_TRUE(headroom) << s->name().toStdString();
            EXPECT_GE(headroom->headroom_dB, -1e-9) << s->name().toStdString();
            const auto key = std::make_pair(s->vmOutNumber(), int(Qel::Kep::inputClassForSpeaker(s)));
            const auto found = least.find(key);
            least[key] = found == least.end() ? headroom->headroom_dB : std::min(found->second, headroom->headroom_dB);
        }
        ASSERT_FALSE(least.empty());
        for (const auto &[key, headroom] : least)
            EXPECT_NEAR(headroom, 0.0, 1e-9) << "subsystem " << key.first << " class " << key.second;
    }

    std::vector<double> joinedOmegas() const
    {
        std::vector<double> omegas = Qel::makeOmgVector(ref.frequenciesHz);
        omegas.insert(omegas.end(), ref.band.omegas.begin(), ref.band.omegas.end());
        return omegas;
    }

    // A speaker input's radiator field at a point, over the case's joined omegas.
    using FieldOf = std::function<std::vector<std::complex<double>>(const Zan::AudioSystem::Speaker &, std::size_t input,
                                                                    const Zan::Point &)>;

    // A built system's parts on the omegas (group 0 first, then group 1), its fields at the points, and
    // the input levels the build chose or the simulation reports.
    static void exportParts(std::vector<Row> &rows, int kase, Qel::ScenarioDbManager &manager,
                            const Qel::Simulation::ExtendedSystem &built, const std::vector<double> &omegas,
                            std::size_t nGroup0, const std::vector<Zan::Point> &points, const FieldOf &fieldOf,
                            bool reportedLevels)
    {
        const Zan::AudioSystem &system = built.system;
        for (std::size_t k = 0; k < omegas.size(); ++k)
            rows.push_back({kase, Omega, k < nGroup0 ? 0 : 1, 0, 0, int(k < nGroup0 ? k : k - nGroup0), omegas[k], 0.0});

        const auto dspOf = [&](const void *owner) {
            return indexOfOwner<Zan::AudioSystem::DSP>(system.dsps(), owner, [](const Zan::AudioSystem::DSP &d) -> const void * { return d._itl.get(); });
        };
        const auto speakerOf = [&](const void *owner) {
            return indexOfOwner<Zan::AudioSystem::Speaker>(system.speakers(), owner, [](const Zan::AudioSystem::Speaker &s) -> const void * { return s.internal.get(); });
        };
        int vm = -1;
        for (std::size_t d = 0; d < system.dsps().size(); ++d) {
            const Zan::AudioSystem::DSP::Internal &itl = *system.dsps()[d]._itl;
            // The virtual matrix: one input fed by nothing, two outputs per subsystem (an amplifier
            // of one input may have as many outputs, fed from the matrix).
            if (itl.inFilters.size() == 1 && itl.outFilters.size() == std::size_t(2 * built.analogInputLevels.size())
                && !system.connections.count(system.dsps()[d].input(0))) {
                EXPECT_LT(vm, 0) << "two virtual matrices";
                vm = int(d);
            }
            for (int side = 0; side < 2; ++side) {
                const auto &filters = side == 0 ? itl.inFilters : itl.outFilters;
                for (std::size_t i = 0; i < filters.size(); ++i) {
                    rows.push_back({kase, FilterDelay, int(d), side, int(i), 0, filters[i]->nominalDelay(), 0.0});
                    for (std::size_t k = 0; k < omegas.size(); ++k) {
                        const std::complex<double> v = filters[i]->valueAt(omegas[k]);
                        rows.push_back({kase, FilterValue, int(d), side, int(i), int(k), v.real(), v.imag()});
                    }
                }
            }
            for (std::size_t o = 0; o < itl.routing.size(); ++o)
                for (std::size_t j : itl.routing[o])
                    rows.push_back({kase, Routing, int(d), int(o), int(j), 0, 0.0, 0.0});
        }
        // The connections are keyed by their owners' addresses: sorted by destination, the rows are the
        // same in every run and build.
        std::vector<Row> connections;
        for (const auto &[input, output] : system.connections) {
            const int destination = input._isSpeaker ? speakerOf(input.owner) : dspOf(input.owner);
            EXPECT_GE(destination, 0);
            EXPECT_GE(dspOf(output.owner), 0);
            connections.push_back({kase, Connection, input._isSpeaker ? 1 : 0, destination, int(input.index),
                                   dspOf(output.owner), double(output.index), 0.0});
        }
        std::sort(connections.begin(), connections.end(), [](const Row &x, const Row &y) {
            return std::make_tuple(x.a, x.b, x.c) < std::make_tuple(y.a, y.b, y.c);
        });
        rows.insert(rows.end(), connections.begin(), connections.end());
        for (std::size_t s = 0; s < system.speakers().size(); ++s) {
            const Zan::AudioSystem::Speaker &speaker = system.speakers()[s];
            rows.push_back({kase, NormalizeGain, int(s), 0, 0, 0, speaker.internal->normalizeGain, 0.0});
            for (std::size_t i = 0; i < speaker.radiators.size(); ++i)
                for (std::size_t p = 0; p < points.size(); ++p) {
                    const std::vector<std::complex<double>> field = fieldOf(speaker, i, points[p]);
                    EXPECT_EQ(field.size(), omegas.size());
                    for (std::size_t k = 0; k < field.size(); ++k)
                        rows.push_back({kase, RadiatorField, int(s), int(i), int(p), int(k), field[k].real(), field[k].imag()});
                }
        }
        // The system's own input signal: the scenario's spectrum when the build took it.
        Zan::ExcitationSpectrumFilter excitation(Zan::StandardGrid);
        excitation.setExcitationSpectrum(system.isInputExcitationOn() ? manager.scenario()->excitationSpectrum() : nullptr);
        excitation.setSignalVoltage(system.inputVoltage());
        for (std::size_t k = 0; k < omegas.size(); ++k) {
            const std::complex<double> v = excitation.valueAt(omegas[k]);
            rows.push_back({kase, Excitation, 0, 0, 0, int(k), v.real(), v.imag()});
        }
        rows.push_back({kase, ExcitationDelay, 0, 0, 0, 0, excitation.nominalDelay(), 0.0});
        rows.push_back({kase, Facts, 0, vm, int(built.analogInputLevels.size()), 0, 0.0, 0.0});
        rows.push_back({kase, Facts, 4, 0, 0, 0, Qel::readText(*manager.scenario(), QStringLiteral("coherent_threshold")).toDouble(), 0.0});
        rows.push_back({kase, Facts, 2, 0, 0, 0, system.isInputExcitationOn() ? system.inputMeta().omegaStep() : 0.0, 0.0});
        Qel::Simulation *sim = manager.part<Qel::Simulation>();
        for (int n = 0; n < built.analogInputLevels.size(); ++n) {
            const std::optional<double> analogDb = built.analogInputLevels[n];
            const std::optional<double> volts = reportedLevels ? sim->analogInputVoltage(n)
                                                               : analogDb ? std::optional<double>(std::pow(10.0, *analogDb / 20.0))
                                                                          : std::nullopt;
            const std::optional<double> dBFS = reportedLevels ? sim->digitalInput_dBFS(n) : built.digitalInputLevels.value(n);
            if (volts)
                rows.push_back({kase, InputLevel, 0, n, 0, 0, *volts, 0.0});
            if (dBFS)
                rows.push_back({kase, InputLevel, 1, n, 0, 0, *dBFS, 0.0});
        }
        if (!reportedLevels)
            return;
        std::vector<Row> headrooms;
        for (auto it = built.speakers.constBegin(); it != built.speakers.constEnd(); ++it)
            if (const auto headroom = sim->headroomForLss(it.key()))
                headrooms.push_back({kase, Headroom, speakerOf(it.value().internal.get()), headroom->limitedBy, 0, 0,
                                     headroom->headroom_dB, 0.0});
        std::sort(headrooms.begin(), headrooms.end(), [](const Row &x, const Row &y) { return x.a < y.a; });
        rows.insert(rows.end(), headrooms.begin(), headrooms.end());
    }

    static int speakerIndexOf(const Zan::AudioSystem &system, const void *owner)
    {
        return indexOfOwner<Zan::AudioSystem::Speaker>(system.speakers(), owner, [](const Zan::AudioSystem::Speaker &s) -> const void * { return s.internal.get(); });
    }

    // The parts of the system built at 0 dB, and the levels the switched-on simulation reports.
    std::vector<Row> exportCase(Qel::ScenarioDbManager &manager, int kase)
    {
        Qel::Simulation *sim = manager.part<Qel::Simulation>();
        Qel::DevicesModel *devices = manager.part<Qel::DevicesModel>();
        const QFuture<Qel::Simulation::ExtendedSystem> f =
            sim->internalBuildSimSystem(devices->speakerSystems(), true, Qel::AudioSystemRoutingBuilder::SubsystemGainInfo{0.0, 0.0});
        EXPECT_TRUE(waitFor([&] { return f.isFinished(); }, 20000));
        if (!f.resultCount())
            return {};
        const Qel::Simulation::ExtendedSystem built = f.result();
        const Zan::AudioSystem &system = built.system;
        std::vector<Zan::Point> points;
        for (const QVector3D &p : ref.points)
            points.push_back(Qel::widened(p));
        const std::vector<double> responseOmegas = Qel::makeOmgVector(ref.frequenciesHz);
        std::vector<Row> rows;
        exportParts(rows, kase, manager, built, joinedOmegas(), responseOmegas.size(), points,
                    [&](const Zan::AudioSystem::Speaker &speaker, std::size_t i, const Zan::Point &point) {
                        std::vector<std::complex<double>> field = speaker.fieldVectorAt(responseOmegas, point, i);
                        const std::vector<std::complex<double>> band = speaker.fieldVectorLFS(ref.band, point, i);
                        field.insert(field.end(), band.begin(), band.end());
                        return field;
                    },
                    true);

        const Qel::LoudspeakerSystemObject *delaySystem = systemNamed(manager, ref.delaySystem);
        EXPECT_TRUE(delaySystem);
        const auto found = delaySystem ? built.speakers.constFind(delaySystem) : built.speakers.constEnd();
        EXPECT_NE(found, built.speakers.constEnd());
        if (found == built.speakers.constEnd())
            return rows;
        const int delaySpeaker = speakerIndexOf(system, found->internal.get());
        rows.push_back({kase, Facts, 1, delaySpeaker, 0, 0, 0.0, 0.0});
        const double distance = (Zan::toVector3D(delaySystem->pos()) - ref.points[0]).length();
        rows.push_back({kase, Facts, 3, 0, 0, 0, Qel::Kep::makeDelay(*manager.scenario(), distance, Zan::DelayUnit::Metres).seconds, 0.0});
        // The arrival reads the whole chain's field on the standard grid: the composite. Its start is
        // relative to its own peak, so the build at 0 dB gives the switched-on system's.
        const std::vector<std::complex<double>> arrival =
            system.complexFieldForSpeaker(Qel::gridOmegas(Zan::StandardGrid), points[0], *found, false);
        for (std::size_t k = 0; k < arrival.size(); ++k)
            rows.push_back({kase, ArrivalField, 0, 0, 0, int(k), arrival[k].real(), arrival[k].imag()});
        return rows;
    }

    // The program's answers: case, kind, a, b -> value.
    std::map<std::tuple<int, int, int, int>, double> answers(Qel::ScenarioDbManager &manager, int kase)
    {
        Qel::Simulation *sim = manager.part<Qel::Simulation>();
        std::map<std::tuple<int, int, int, int>, double> out;
        for (int p = 0; p < ref.responsePoints; ++p) {
            const QFuture<QVector<QPointF>> f = sim->computeFrequencyResponse(ref.points[p], ref.frequenciesHz);
            EXPECT_TRUE(waitFor([&] { return f.isFinished(); }, 20000));
            const QVector<QPointF> curve = f.resultCount() ? f.result() : QVector<QPointF>();
            EXPECT_EQ(curve.size(), ref.frequenciesHz.size());
            for (int k = 0; k < curve.size(); ++k) {
                EXPECT_EQ(curve[k].x(), ref.frequenciesHz[k]);
                out[{kase, Response, p, k}] = curve[k].y();
            }
        }
        sim->setFreqBand(ref.band);
        const QFuture<double> field = sim->computeFieldForSelectedBand(ref.points);
        EXPECT_TRUE(waitFor([&] { return field.isFinished(); }, 20000));
        const QList<double> levels = field.results();
        EXPECT_EQ(levels.size(), ref.points.size());
        for (int p = 0; p < levels.size(); ++p)
            out[{kase, BandField, p, 0}] = levels[p];
        const Qel::LoudspeakerSystemObject *delaySystem = systemNamed(manager, ref.delaySystem);
        if (const auto nominal = sim->nominalDelayForSpeaker(delaySystem))
            out[{kase, NominalDelay, 0, 0}] = *nominal;
        const QFuture<double> delay = sim->computeDelayForSpeaker(ref.points[0], delaySystem);
        EXPECT_TRUE(waitFor([&] { return delay.isFinished(); }, 20000));
        if (delay.resultCount())
            out[{kase, Arrival, 0, 0}] = delay.result();
        return out;
    }

    Reference ref = readReference();
    DspDefinitionFixture definition;
    std::unique_ptr<Qel::SpeakerLibrary> library;
    QTemporaryDir dir;
};

void writeExport(const std::vector<Row> &rows, const QString &name = QStringLiteral("simulation/scenario_export.csv"))
{
    QFile file(TestData::path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream out(&file);
    out << "case,kind,a,b,c,k,re,im\n";
    for (const Row &r : rows)
        out << r.kase << ',' << r.kind << ',' << r.a << ',' << r.b << ',' << r.c << ',' << r.k << ','
            << QString::number(r.re, 'g', 17) << ',' << QString::number(r.im, 'g', 17) << '\n';
}

// The build still exports what numpy read: integers exactly, values to 1e-6 of the file's largest of
// their kind (optimised and debug builds round apart: large phases, and filters whose presets store
// single-precision values, differ by some 1e-7 of the largest).
void expectExport(const std::vector<Row> &rows, const QString &name = QStringLiteral("simulation/scenario_export.csv"))
{
    const auto stored = TestData::readCsvNumbers(name, 8);
    ASSERT_EQ(std::size_t(stored.size()), rows.size());
    std::map<int, double> largest;
    for (const auto &s : stored)
        largest[int(s[1])] = std::max(largest[int(s[1])], std::abs(std::complex<double>(s[6], s[7])));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto &s = stored[int(i)];
        const Row &r = rows[i];
        ASSERT_EQ(std::make_tuple(int(s[0]), int(s[1]), int(s[2]), int(s[3]), int(s[4]), int(s[5])),
                  std::make_tuple(r.kase, r.kind, r.a, r.b, r.c, r.k))
            << "row " << i;
        const std::complex<double> v(r.re, r.im), w(s[6], s[7]);
        ASSERT_LE(std::abs(v - w), 1e-6 * (std::abs(w) + largest[r.kind]) + 1e-300) << "row " << i << " kind " << r.kind;
    }
}

TEST_F(ScenarioReferenceTest, TheReopenedScenarioPredictsWhatNumpyFinds)
{
    Qel::ScenarioDbManager::Ptr manager = makeManager();
    reopenScenario(*manager);
    ASSERT_FALSE(HasFatalFailure());
    BuiltInScenario::switchOn(*manager);
    ASSERT_FALSE(HasFatalFailure());
    expectLimitingSystemsAtZero(*manager);
    std::vector<Row> rows = exportCase(*manager, 0);
    auto program = answers(*manager, 0);

    // Moving a system rebuilds once; the second case follows it.
    Qel::Simulation *sim = manager->part<Qel::Simulation>();
    Qel::LoudspeakerSystemObject *moved = systemNamed(*manager, ref.movedSystem);
    ASSERT_TRUE(moved);
    QSignalSpy changed(sim, &Qel::AudioSystemStatus::audioSystemChanged);
    Qel::writeText(*moved, ref.movedKey, ref.movedValue);
    ASSERT_TRUE(waitFor([&] { return changed.count() >= 1 && sim->isReady(); }, 20000));
    QTest::qWait(30);
    EXPECT_EQ(changed.count(), 1);
    expectLimitingSystemsAtZero(*manager);
    const std::vector<Row> movedRows = exportCase(*manager, 1);
    rows.insert(rows.end(), movedRows.begin(), movedRows.end());
    const auto movedProgram = answers(*manager, 1);
    program.insert(movedProgram.begin(), movedProgram.end());

    if (qEnvironmentVariableIsSet("CORVANA_WRITE_SIMULATION_FIXTURES"))
        writeExport(rows);
    expectExport(rows);
    ASSERT_FALSE(HasFatalFailure());

    std::map<std::tuple<int, int, int, int>, double> numpy;
    for (const auto &row : TestData::readCsvNumbers(QStringLiteral("simulation/scenario_expected.csv"), 5))
        numpy[{int(row[0]), int(row[1]), int(row[2]), int(row[3])}] = row[4];
    EXPECT_EQ(numpy.size(), program.size());
    for (const auto &[key, expected] : numpy) {
        const auto found = program.find(key);
        ASSERT_NE(found, program.end()) << std::get<0>(key) << " " << std::get<1>(key) << " " << std::get<2>(key);
        const int kind = std::get<1>(key);
        if (kind == NominalDelay || kind == Arrival) {
            EXPECT_NEAR(found->second, expected, 1.0 / 48000.0) << "case " << std::get<0>(key) << " kind " << kind;
        } else {
            // Levels in dB: 1e-6 relative in pressure is 8.7e-6 dB.
            EXPECT_NEAR(found->second, expected, 20.0 * std::log10(1.0 + 1e-6))
                << "case " << std::get<0>(key) << " kind " << kind << " point " << std::get<2>(key) << " k " << std::get<3>(key);
        }
    }
}

// The beam-steered cluster of the scenario, exported as a loudspeaker-configuration file: the names
// come from its definition and setup, one filter per array channel, each sampled on 513 bins from 0
// to 24 kHz in single precision with its nominal delay stated apart.
TEST_F(ScenarioReferenceTest, TheBeamSteeredClusterExportsItsFilters)
{
    Qel::ScenarioDbManager::Ptr manager = makeManager();
    makeScenario(*manager);
    ASSERT_FALSE(HasFatalFailure());
    auto *cluster = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(systemNamed(*manager, QStringLiteral("M Cluster BS")));
    ASSERT_TRUE(cluster);
    QFuture<std::shared_ptr<Qel::BeamsteeringArray>> built =
        Qel::Simulation::buildBeamsteeringArray(cluster, manager->scenario(), true);
    ASSERT_TRUE(waitFor([&] { return built.isFinished(); }, 20000));
    ASSERT_EQ(built.resultCount(), 1);
    const std::shared_ptr<Qel::BeamsteeringArray> array = built.result();
    ASSERT_TRUE(array);
    const int nChannels = array->nChannels();
    ASSERT_EQ(nChannels, 2); // "A over B": one driver each

    const QString path = dir.filePath(QStringLiteral("cluster.xglc"));
    Qel::XglcFile file(path);
    ASSERT_TRUE(file.exportFilters(array.get(), cluster, 513)) << file.errorString().toStdString();
    QFile read(path);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QString::fromUtf8(read.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), 20 + nChannels * (17 + 513) + 9);
    EXPECT_EQ(lines[4], QStringLiteral("\"Used System\", \"M Cluster BS\", \"M Cluster BS\", \"VYK\", 2, \"Zelvo\""));
    EXPECT_EQ(lines[5], QStringLiteral("\"Frame\", \"\""));
    EXPECT_EQ(lines[11], QStringLiteral("\"Box Type\", \"A over B\""));
    EXPECT_EQ(lines[19], QStringLiteral("\"Internal Filters To Override\", 2"));
    std::vector<std::vector<double>> magnitudes(static_cast<std::size_t>(nChannels));
    for (int c = 0; c < nChannels; ++c) {
        SCOPED_TRACE(c);
        const int start = 20 + c * (17 + 513);
        EXPECT_EQ(lines[start], QStringLiteral("\"Override Internal Filter\", \"S%1\"").arg(c));
        const double delayMs = lines[start + 13].section(QStringLiteral(", "), 1).toDouble();
        EXPECT_NEAR(delayMs, 1000.0 * array->currentFilterTotalForSpeaker(std::size_t(c))->nominalDelay(), 1e-9);
        EXPECT_GE(delayMs, 0.0);
        for (int k = 0; k < 513; ++k) {
            const QStringList fields = lines[start + 17 + k].split(QStringLiteral(", "));
            ASSERT_EQ(fields.size(), 4) << k;
            EXPECT_DOUBLE_EQ(fields[1].toDouble(), 24000.0 * k / 512.0) << k;
            const std::complex<double> sample(fields[2].toDouble(), fields[3].toDouble());
            ASSERT_TRUE(std::isfinite(sample.real()) && std::isfinite(sample.imag())) << k;
            magnitudes[std::size_t(c)].push_back(std::abs(sample));
        }
        // Taking the delay out changes no magnitude: the total's own, bin for bin.
        const auto total = array->currentFilterTotalForSpeaker(std::size_t(c));
        for (int k : {1, 21, 85, 256, 512}) {
            const double expected = std::abs(total->valueAt(2.0 * M_PI * 24000.0 * k / 512.0));
            EXPECT_NEAR(magnitudes[std::size_t(c)][std::size_t(k)], expected, 1e-6 * (1.0 + expected)) << k;
        }
    }
    // Two drivers of their own: two filters, not one written twice.
    EXPECT_NE(magnitudes[0], magnitudes[1]);
    EXPECT_EQ(lines.last(), QStringLiteral("\"Filters\", 0"));
}

// A subsystem of "Point 8" and "Sub 18" with a listener position in the reopened scenario: its curves
// against numpy, which walks the subsystem's own build (no input signal chosen for it, the levels
// its build finds) to the position on the bins of curveBins(), then refers the pressures to their
// 750-1500 Hz level and forms the model curve of the subsystem's configuration.
TEST_F(ScenarioReferenceTest, TheSubsystemsCurvesAreWhatNumpyFinds)
{
    Qel::ScenarioDbManager::Ptr manager = makeManager();
    reopenScenario(*manager);
    ASSERT_FALSE(HasFatalFailure());
    auto *eqs = manager->part<Qel::AutoEqsModel>();
    Qel::Simulation *sim = manager->part<Qel::Simulation>();
    Qel::LoudspeakerSystemObject *point = systemNamed(*manager, QStringLiteral("Point 8"));
    Qel::LoudspeakerSystemObject *sub = systemNamed(*manager, QStringLiteral("Sub 18"));
    ASSERT_TRUE(eqs && sim && point && sub);
    Qel::AutoEqObject *eq = eqs->autoEqObject(eqs->rowById(Qel::readText(*sub, QStringLiteral("ls.auto_eq_id")).toInt()));
    ASSERT_TRUE(eq);
    Qel::writeText(*point, QStringLiteral("ls.auto_eq_id"), eq->myId());
    ASSERT_EQ(eq->associatedSpeakers().size(), 2);

    auto *listeners = manager->part<Qel::ListenerObjectsModel>();
    const int listenerId = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    Qel::ListenerObject *position = listeners->listenerObject(listeners->rowById(listenerId));
    ASSERT_TRUE(position);
    const QVector3D at(0.0f, 8.0f, 1.2f);
    Qel::writeText(*position, QStringLiteral("pos_x"), at.x());
    Qel::writeText(*position, QStringLiteral("pos_y"), at.y());
    Qel::writeText(*position, QStringLiteral("pos_z"), at.z());
    Qel::writeText(*eq, QStringLiteral("listener_object_id"), listenerId);

    const QFuture<Qel::Kep::AutoEqCurves> curvesDone = sim->computeAutoEqCurves(eq);
    const QFuture<Qel::Simulation::ExtendedSystem> builtDone = sim->buildSimSystemForAutoEq(eq);
    ASSERT_TRUE(waitFor([&] { return curvesDone.isFinished() && builtDone.isFinished(); }, 30000));
    ASSERT_EQ(curvesDone.resultCount(), 1);
    ASSERT_EQ(builtDone.resultCount(), 1);
    const Qel::Kep::AutoEqCurves curves = curvesDone.result();
    ASSERT_EQ(curves.srcCurve.size(), 8193);
    ASSERT_EQ(curves.modelCurve.size(), 8193);
    const Qel::Simulation::ExtendedSystem built = builtDone.result();
    ASSERT_EQ(built.system.speakers().size(), 2u);

    const Zan::AutoEqConfig config = eq->autoEqConfig();
    ASSERT_TRUE(config.biquads.isEmpty()) << "the script forms targets without extra bands";
    const std::vector<int> bins = curveBins();
    std::vector<double> omegas;
    for (int bin : bins)
        omegas.push_back(bin * Zan::StandardGrid.omegaStep());
    std::vector<Row> rows;
    exportParts(rows, 2, *manager, built, omegas, omegas.size(), {Qel::widened(at)},
                [&](const Zan::AudioSystem::Speaker &speaker, std::size_t i, const Zan::Point &p) {
                    return speaker.fieldVectorAt(omegas, p, i);
                },
                false);
    const double settings[] = {double(config.lowCutOffFilterChar), config.lowCutOffFreq, double(config.lowCutOffOrder),
                               double(config.highCutOffFilterChar), config.highCutOffFreq, double(config.highCutOffOrder),
                               config.slopeDbOctave, config.logSmoothBWOctFraction, config.maxBoost_dB};
    for (int a = 0; a < 9; ++a)
        rows.push_back({2, AutoEqSetting, a, 0, 0, 0, settings[a], 0.0});
    for (std::size_t k = 0; k < bins.size(); ++k)
        rows.push_back({2, AutoEqBin, bins[k], 0, 0, int(k), 0.0, 0.0});

    const QString exportName = QStringLiteral("simulation/autoeq_export.csv");
    if (qEnvironmentVariableIsSet("CORVANA_WRITE_SIMULATION_FIXTURES"))
        writeExport(rows, exportName);
    expectExport(rows, exportName);
    ASSERT_FALSE(HasFatalFailure());

    int checked[2] = {0, 0};
    for (const auto &row : TestData::readCsvNumbers(QStringLiteral("simulation/autoeq_expected.csv"), 3)) {
        const int kind = int(row[0]);
        const int bin = int(row[1]);
        ASSERT_TRUE(bin >= 0 && bin < 8193);
        const double program = kind == SourceCurve ? curves.srcCurve[bin] : curves.modelCurve[bin];
        // Single-precision pressures: some 1e-7 apart where the two sums round apart.
        EXPECT_NEAR(program, row[2], 1e-6 * std::abs(row[2]) + 1e-300) << "kind " << kind << " bin " << bin;
        ++checked[kind == SourceCurve ? 0 : 1];
    }
    EXPECT_EQ(checked[0], int(bins.size()));
    EXPECT_GT(checked[1], 400);
}

// The build finds the headrooms with the chains its paths share (sampled once behind each output); each
// system's headroom is the one the plain traversal of its inputs finds, bit for bit, from the same stage.
TEST_F(ScenarioReferenceTest, TheSharedHeadroomsAreThePlainPathsBitForBit)
{
    Qel::ScenarioDbManager::Ptr manager = makeManager();
    reopenScenario(*manager);
    ASSERT_FALSE(HasFatalFailure());
    BuiltInScenario::switchOn(*manager);
    ASSERT_FALSE(HasFatalFailure());
    Qel::Simulation *sim = manager->part<Qel::Simulation>();
    Qel::DevicesModel *devices = manager->part<Qel::DevicesModel>();
    // At prescribed levels of 0 dB the headrooms are the raw ones and the input gains stay at 1.
    const QFuture<Qel::Simulation::ExtendedSystem> f =
        sim->internalBuildSimSystem(devices->speakerSystems(), true, Qel::AudioSystemRoutingBuilder::SubsystemGainInfo{0.0, 0.0});
    ASSERT_TRUE(waitFor([&] { return f.isFinished(); }, 20000));
    ASSERT_EQ(f.resultCount(), 1);
    const HeadroomComparison comparison = compareWithPlainHeadrooms(f.result());
    EXPECT_TRUE(comparison.differences.isEmpty()) << comparison.differences.join('\n').toStdString();
    EXPECT_GE(comparison.compared, 4);
}

} // namespace
