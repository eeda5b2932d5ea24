#pragma once

// Scenarios for the window tests, made by the program's own maker over the built-in speaker library:
// empty; filled (a rigged line array, a cluster, a beam-steered array, a speaker group of two, a Jov DSP
// amplifier and a second-generation amplifier fed from the virtual matrix, their DSP definitions in a
// library of the fixture's own, three positions, an area of each shape, an averaging group, and the auto-EQ
// subsystem every scenario starts with); and broken files (a system whose
// definition the library lacks, the old project files of tests/data/scenario, a file of a newer version).

#include "qel/store/scenariodbmanager.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

namespace Qel {
class DspLibrary;
class SpeakerLibrary;
} // namespace Qel

class ScenarioFixture
{
public:
    enum class Kind { Empty, Filled };

    // The models are loaded; the manager's database lies in a temporary folder of its own.
    explicit ScenarioFixture(Kind kind);
    ~ScenarioFixture();
    ScenarioFixture(const ScenarioFixture &) = delete;
    ScenarioFixture &operator=(const ScenarioFixture &) = delete;

    Qel::ScenarioDbManager &manager() const { return *m_manager; }
    Qel::SpeakerLibrary &library() const { return *m_library; }
    Qel::DspLibrary &dspLibrary() const { return *m_dspLibrary; }

    // The device ids of the filled scenario.
    struct Filled
    {
        int lineArray = 0;
        int cluster = 0;
        int beamArray = 0;
        int group = 0;
        int jovAmp = 0;
        int amp2 = 0;
        // Listener objects: three positions, one area of each of the five shapes, an averaging group.
        QVector<int> positions;
        QVector<int> areas;
        int averagingGroup = 0;
    };
    const Filled &filled() const { return m_filled; }

    // The versions of the committed old project files (tests/data/scenario/vNN.cvp).
    static QVector<int> oldFileVersions();
    // A copy of one in the folder; its path.
    static QString copyOldFile(const QDir &folder, int version);
    // A copy of the newest old file with the next file version; its path.
    static QString writeNewerFile(const QDir &folder);
    // The filled scenario with one more system of a type no definition describes, saved as a project file;
    // its path.
    static QString writeFileWithMissingDefinition(const QDir &folder);

private:
    void fill();
    int exec(const QString &statement, const QVariantList &values) const;

    QTemporaryDir m_folder;
    std::unique_ptr<Qel::DspLibrary> m_dspLibrary;
    std::unique_ptr<Qel::SpeakerLibrary> m_library;
    Qel::ScenarioDbManager::Ptr m_manager{nullptr, nullptr};
    Filled m_filled;
};
