#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenario.h"
#include "support/persistentobjectaccess.h"
#include "support/projecttestsupport.h"
#include "support/scenariomodelsfixture.h"
#include "support/waitfor.h"
#include "zan/acoustics/excitationspectrum.h"

#include <QTest>

#include <cmath>
#include <map>

namespace {

using SystemId = DsdId::IdType<DsdId::SystemPhantom>;

const QVector<double> FrequenciesHz{5.9, 15, 30, 60, 120, 250, 750, 1000, 4000, 16000};

// The built-in "Point 8" (a 10 cm piston with a flat response of 1 Pa at 1 m, no filter) and "Sub 18" (a
// 22 cm piston with the same response behind a 4th-order Linkwitz-Riley low-pass at 100 Hz) heard at
// one listener; the levels must stay those of their data down to the lowest frequencies. The levels are
// those of the scenario's excitation signal, whose spectrum (pink noise by default) they carry.
class BuiltinSystemLevelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = std::make_unique<Qel::SpeakerLibrary>(projectTestRepository());
        library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/General.cvsd"));
    }

    // The levels in dB at the listener by frequency, with the named system muted (none when empty);
    // into excitation the excitation spectrum's level at each frequency, in dB.
    std::map<double, double> levels(const char *muted, std::map<double, double> *excitation = nullptr)
    {
        Qel::ScenarioDbManager::Ptr manager =
            Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, [this](Qel::ScenarioDbManager &m) {
                m.addPart(library.get());
                Qel::buildSimulatedScenarioModels(m);
            });
        Qel::DevicesModel *devices = manager->part<Qel::DevicesModel>();
        const struct
        {
            const char *system;
            const char *name;
            QVector3D pos;
        } systems[] = {
            {"zelvo.general.point_sys", "Point 8", {-2, 0, 3}},
            {"zelvo.general.sub_sys", "Sub 18", {0, 0, 0.3f}},
        };
        for (const auto &s : systems) {
            const int id = devices->addSpeakerSystem(SystemId(QString::fromLatin1(s.system)), QString::fromLatin1(s.name));
            EXPECT_GT(id, 0) << s.system;
            auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
            if (!system)
                return {};
            Qel::writeText(*system, QStringLiteral("ls.pos_x"), s.pos.x());
            Qel::writeText(*system, QStringLiteral("ls.pos_y"), s.pos.y());
            Qel::writeText(*system, QStringLiteral("ls.pos_z"), s.pos.z());
            Qel::writeText(*system, QStringLiteral("ls.dir_phi"), 90.0);
            if (muted && qstrcmp(muted, s.name) == 0)
                Qel::writeText(*system, QStringLiteral("ls.is_mute"), true);
        }
        Qel::Simulation *sim = manager->part<Qel::Simulation>();
        sim->setActive(true);
        EXPECT_TRUE(waitFor([&] { return sim->isReady(); }, 20000));
        const QFuture<QVector<QPointF>> f = sim->computeFrequencyResponse({0, 8, 1.2f}, FrequenciesHz);
        EXPECT_TRUE(waitFor([&] { return f.isFinished(); }, 20000));
        std::map<double, double> byHz;
        const Zan::ExcitationSpectrum *spectrum = manager->scenario()->excitationSpectrum();
        EXPECT_TRUE(spectrum);
        if (excitation && spectrum)
            for (double hz : FrequenciesHz)
                (*excitation)[hz] = 20.0 * std::log10(std::abs(spectrum->valueAt(2.0 * M_PI * hz)));
        if (f.resultCount())
            for (const QPointF &p : f.result())
                byHz[p.x()] = p.y();
        EXPECT_EQ(byHz.size(), std::size_t(FrequenciesHz.size()));
        return byHz;
    }

    std::unique_ptr<Qel::SpeakerLibrary> library;
};

// A loudspeaker gives perhaps 130 dB; these two, driven at their normalised level, far less at 8 m.
TEST_F(BuiltinSystemLevelsTest, LevelsStayPhysicalAtEveryFrequency)
{
    for (const char *muted : {static_cast<const char *>(nullptr), "Point 8", "Sub 18"}) {
        SCOPED_TRACE(muted ? muted : "both");
        for (const auto &[hz, dB] : levels(muted))
            EXPECT_LT(dB, 130.0) << hz << " Hz";
    }
}

// "Point 8" alone: its response is flat and the listener 18.6 degrees off its axis, where the piston's
// directivity costs 0.21 dB at 750 Hz (a bin of the response) and nothing below 250 Hz; so below 750 Hz
// every frequency reads alike but for the excitation's spectrum.
TEST_F(BuiltinSystemLevelsTest, AFlatResponseStaysFlatBelowItsFirstBin)
{
    std::map<double, double> excitation;
    const std::map<double, double> point = levels("Sub 18", &excitation);
    ASSERT_EQ(point.size(), std::size_t(FrequenciesHz.size()));
    ASSERT_EQ(excitation.size(), std::size_t(FrequenciesHz.size()));
    const double at750Hz = point.at(750) - excitation.at(750);
    for (double hz : {5.9, 15.0, 30.0, 60.0, 120.0})
        EXPECT_NEAR(point.at(hz) - excitation.at(hz), at750Hz + 0.21, 0.05) << hz << " Hz";
}

// "Sub 18" alone: the low-pass passes 30 Hz (-0.07 dB) and takes 80 dB at 1 kHz, where the piston's
// directivity 6.4 degrees off its axis costs another 0.2 dB.
TEST_F(BuiltinSystemLevelsTest, TheSubFollowsItsLowPass)
{
    std::map<double, double> excitation;
    std::map<double, double> sub = levels("Point 8", &excitation);
    ASSERT_EQ(sub.size(), std::size_t(FrequenciesHz.size()));
    ASSERT_EQ(excitation.size(), std::size_t(FrequenciesHz.size()));
    for (auto &[hz, dB] : sub)
        dB -= excitation.at(hz);
    const auto lr4dB = [](double hz) { return -20.0 * std::log10(1.0 + std::pow(hz / 100.0, 4)); };
    for (double hz : {15.0, 30.0, 60.0, 120.0, 250.0})
        EXPECT_NEAR(sub.at(hz) - sub.at(30), lr4dB(hz) - lr4dB(30), 0.5) << hz << " Hz";
    EXPECT_NEAR(sub.at(1000) - sub.at(30), lr4dB(1000) - lr4dB(30) - 0.2, 1.0);
}

} // namespace
