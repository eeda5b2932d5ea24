#pragma once

#include <QObject>

#include <memory>

class QDir;

namespace Qel {

class DCRUniversal;
class DsdDddFacadeBuiltInLib;
class DsdPresetLibFacade;
class DspLibrary;
class SpeakerLibrary;
class SpeakerLibraryModel;

// The libraries every scenario database manager needs, made once at start-up: the DSP definitions, the
// speaker definitions and their model, the built-in preset library and the facade of the built-in
// definitions.
class ScenarioConfiguration : public QObject
{
    Q_OBJECT

public:
    // repository: not owned, outlives the configuration. libraryDir: the user's data folder (installed
    // DSP and speaker definitions); appDir: the program's folder, whose "demo-projects" holds the
    // DSP definitions that come with it.
    ScenarioConfiguration(const DCRUniversal *repository, const QDir &libraryDir, const QDir &appDir,
                          QObject *parent = nullptr);
    ~ScenarioConfiguration() override;

    const DCRUniversal *repository() const { return m_repository; }
    DspLibrary *dspLibrary() const { return m_dspLibrary; }
    SpeakerLibraryModel *speakerLibraryModel() const { return m_speakerLibraryModel; }
    SpeakerLibrary *speakerLib() const;
    DsdPresetLibFacade *defaultDsdPresetLib() const { return m_defaultDsdPresetLib.get(); }
    // The same, shared: a dialog uploading it keeps it alive while the upload runs.
    std::shared_ptr<DsdPresetLibFacade> sharedDefaultDsdPresetLib() const { return m_defaultDsdPresetLib; }
    // Null when the model gives none.
    DsdDddFacadeBuiltInLib *dsdDddFacadeBuiltInLib() const { return m_dsdDddFacadeBuiltInLib.get(); }

private:
    const DCRUniversal *m_repository;
    DspLibrary *m_dspLibrary;
    SpeakerLibraryModel *m_speakerLibraryModel;
    std::shared_ptr<DsdPresetLibFacade> m_defaultDsdPresetLib;
    std::shared_ptr<DsdDddFacadeBuiltInLib> m_dsdDddFacadeBuiltInLib;
};

} // namespace Qel
