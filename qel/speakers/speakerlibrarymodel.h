#pragma once

#include "qel/speakers/dsdverifyresult.h"
#include "zan/device/dsdid.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QList>

class QDir;

namespace Qel {

class DCRUniversal;
class ProperSpeakerLibrary;
class SpeakerLibrary;
class SpeakerSystemDescription;

// Owns the application's speaker library, lists its speaker systems (ascending by id) and installs and
// uninstalls definition files in its installed folder.
class SpeakerLibraryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using Dsd = DsdId::IdType<DsdId::DsdPhantom>;
    using PresetConflict = DsdPresetConflict;
    using VerifyResult = DsdVerifyResult;

    // repository: not owned. Creates the library over dataDir and scans it.
    SpeakerLibraryModel(const QDir &dataDir, const DCRUniversal *repository, QObject *parent = nullptr);
    ~SpeakerLibraryModel() override;

    void rescan();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the system's name ("-- unknown --" when empty); user role: its id.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // An empty description outside the rows.
    SpeakerSystemDescription systemDescription(int row) const;
    SpeakerLibrary *speakerLib() const;
    ProperSpeakerLibrary *properSpeakerLib() const { return m_library; }

    // Copies the file into the installed folder under its DSD id: through a temporary file renamed over
    // the target, so a failed copy leaves the old file; a file the definition was loaded from under
    // another name is removed only after that. The file itself as source answers true and changes nothing.
    bool importDsd(const QString &sourceFnam, const Dsd &dsdId);
    bool uninstallDsd(const Dsd &dsdId);

    // Reads the file into a library of its own and checks it: radiators, DSP settings, extra preset
    // libraries, conflicts and the version against a loaded file of its id. Every failure is a state of
    // the result, which comes at once or on the model's thread once the radiators are built; the
    // future is cancelled only when the model goes first. Changes nothing.
    QFuture<VerifyResult> verifyFile(const QString &fnam) const;

    // The crossover presets the new file shares with installed files other than the one of its own id:
    // by installed DSD id, then in the new file's preset order.
    QVector<PresetConflict> findConflicts(const Dsd &dsdId, const SpeakerLibrary *newLibrary) const;

signals:
    // An installed file replaced a loaded one with the same DSD id.
    void dsdChanged(const DsdId::IdType<DsdId::DsdPhantom> &dsdId);

private:
    ProperSpeakerLibrary *m_library;
    const DCRUniversal *m_repository;
    QList<DsdId::IdType<DsdId::SystemPhantom>> m_rows;
};

} // namespace Qel
