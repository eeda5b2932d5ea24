#pragma once

#include "qel/speakers/speakerlibrary.h"

#include <QDir>
#include <QStringList>

#include <optional>

namespace Qel {

class DCRUniversal;

// The application's speaker library: the definition files the user installed ("speaker_library" in the
// data folder) first, then the built-in ones (":/vendor/speaker_library"). Of two files with one DSD id
// the first one read wins, so an installed file hides a built-in one.
class ProperSpeakerLibrary : public SpeakerLibrary
{
    Q_OBJECT

public:
    // The generic preset library; only the built-in copy is ever read.
    static inline const DsdKey DsdIdPresetLib{QStringLiteral("generic.preset_lib")};

    // Makes the installed folder when it is missing; when that fails, only the built-in files are read.
    // Does not scan.
    ProperSpeakerLibrary(const QDir &parentDir, const DCRUniversal *repository, QObject *parent = nullptr);
    ~ProperSpeakerLibrary() override;

    // Empties the library and reads every candidate; refused and faulty files are logged and left out.
    void checkedRescan();
    // The plain files of the installed folder, then of the built-in folder, each sorted by name.
    QStringList findCandidateFnams() const;
    void tryParseDsdFile(const QString &fnam);

    static std::optional<QDir> fixtureDir();
    bool hasFixtureDir() const;
    // Whether the loaded file with that id is a built-in one; false for an id not loaded.
    bool isFixture(const DsdKey &dsdId) const;

    const QDir &installedDir() const { return m_installedDir; }

private:
    QDir m_installedDir;
};

} // namespace Qel
