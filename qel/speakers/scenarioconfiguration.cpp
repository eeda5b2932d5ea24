/*
 * Builds the DSP library, the speaker library model and two facades over the model's definitions,
 * and takes them down facades first. Library and model are owned as QObject children, the facades
 * through shared pointers.
 */
#include "qel/speakers/scenarioconfiguration.h"

#include "qel/project/dsplibrary.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/speakers/dsddddfacadebuiltinlib.h"
#include "qel/speakers/dsdpresetlibfacade.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"

#include <QDir>

namespace Qel {

// Members initialise in declaration order, so the model must stay declared before both facades,
// whose initialisers use it.
ScenarioConfiguration::ScenarioConfiguration(const DCRUniversal *repository, const QDir &libraryDir, const QDir &appDir,
                                             QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_dspLibrary(new DspLibrary(repository, QDir(appDir.filePath(QStringLiteral("demo-projects"))), libraryDir, this))
    , m_speakerLibraryModel(new SpeakerLibraryModel(libraryDir, repository, this))
    , m_defaultDsdPresetLib(std::make_shared<DsdPresetLibFacade>(m_speakerLibraryModel->speakerLib(),
                                                                 ProperSpeakerLibrary::DsdIdPresetLib))
    , m_dsdDddFacadeBuiltInLib(DsdDddFacade::fromBuiltInLib(m_speakerLibraryModel))
{
}

// The facades go before the model and the libraries they read, which die with the QObject children.
ScenarioConfiguration::~ScenarioConfiguration()
{
    m_dsdDddFacadeBuiltInLib.reset();
    // Gives up this object's share alone; a holder of sharedDefaultDsdPresetLib() keeps the facade
    // alive.
    m_defaultDsdPresetLib.reset();
}

SpeakerLibrary *ScenarioConfiguration::speakerLib() const
{
    return m_speakerLibraryModel->speakerLib();
}

} // namespace Qel
