/*
 * Creates, opens and saves the system window's project by moving data between a project file and
 * the working scenario database manager. Opening a file runs in two stages: a read-only manager
 * classifies it first, and only an acceptable state, or one the user agrees to, lets it be read
 * into the working manager. The outcome goes back to the base class as Opened, Declined or Failed,
 * with a separate flag for values that were changed while reading. Temporary files skip the
 * classification. A userChange from the manager calls smudgeProject.
 */
#include "app/system/editors/systemprojectmanagementui.h"

#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/logging.h"
#include "app/system/editors/scenarioopenprogress.h"

#include "qel/scenario/projectoperations.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/readprogress.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The box's text names this many of the repairs, so that it fits a screen at any scale; its details list
// up to MaxRepairsShown, the log has them all.
constexpr int RepairsInText = 3;
constexpr int MaxRepairsShown = 100;

void critical(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

// Returns true only for OK. The answer is compared with 0, the position of OK in the button list,
// so OK has to stay first.
bool warningAccepted(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Warning;
    box.title = title;
    box.text = text;
    box.buttons = {{SystemProjectManagementUI::tr("OK"), Prompter::Role::Accept},
                   {SystemProjectManagementUI::tr("Cancel"), Prompter::Role::Reject}};
    box.defaultButton = 0;
    return Prompter::current().show(parent, box) == 0;
}

// The filter text is completed here, but the write-error text is returned with its %1 still open,
// because no file name is known yet.
ProjectFiles::Kind systemKind()
{
    return {QStringLiteral("system"), Config::Kep::ProjectFileSuffix,
            SystemProjectManagementUI::tr("%1 (*.%2)").arg(Config::Kep::ProjectFileDescription,
                                                           Config::Kep::ProjectFileSuffix),
            SystemProjectManagementUI::tr("Sorry, but the project could not be written to \"%1\".")};
}

} // namespace

SystemProjectManagementUI::SystemProjectManagementUI(Qel::ScenarioDbManager *manager, QWidget *window)
    : ProjectFiles(systemKind(), window),
      m_manager(manager),
      m_readonlyMaker([manager](const QString &fileName) {
          // Runs when a file is opened, not now, so it holds the manager's pointer and sees the
          // manager as it is at that time. setReadonlyMaker() replaces it as a whole.
          return Qel::makeReadonlyDbManagerForFnam(*manager, fileName, Qel::buildScenarioModelsForCheck);
      })
{
    Q_ASSERT(manager);
    connect(manager, &Qel::ScenarioDbManager::userChange, this, &SystemProjectManagementUI::smudgeProject);
}

SystemProjectManagementUI::~SystemProjectManagementUI() = default;

bool SystemProjectManagementUI::newProject()
{
    // The clearing is handed over as a callback, so nothing is lost before startNewProject() calls
    // it.
    return startNewProject([this] { Qel::clearProject(*m_manager); });
}

void SystemProjectManagementUI::writeProject(const QString &fileName, std::function<void(bool written)> done)
{
    // The write is finished when done is called, and done has run before this function returns.
    done(Qel::writeProject(*m_manager, fileName));
}

// In the folder above the recently used path, a file named after the scenario.
QString SystemProjectManagementUI::saveAsProposal() const
{
    // Without a scenario the name is empty and the proposal is just the dot and the suffix.
    const QString scenarioName = m_manager->scenario() ? m_manager->scenario()->get(Qel::CommonField::Name)
                                                       : QString();
    // The outer absolutePath() cuts the last component: a recently used path of /work/old gives
    // the folder /work, and a scenario named Hall is proposed as /work/Hall.cvp.
    const QString folder = QFileInfo(QDir(recentlyUsedPath()).absolutePath()).absolutePath();
    return QDir(folder).absoluteFilePath(scenarioName + QLatin1Char('.') + Config::Kep::ProjectFileSuffix);
}

ProjectFiles::OpenResult SystemProjectManagementUI::tryOpenTempFile(const QString &fileName)
{
    bool repaired = false;
    const OpenResult result = readTemporaryProject(fileName, &repaired);
    // The project is set only after a successful read. It gets an empty name in place of the
    // temporary file's path.
    if (result == OpenResult::Opened)
        setProject(QString(), repaired);
    return result;
}

// Classifies the file, asks or refuses where needed, then reads it into the working manager. Until
// the second stage the working manager has not been told to read anything, so the returns inside
// the switch leave the current scenario in place. *repaired becomes true only together with
// Opened.
ProjectFiles::OpenResult SystemProjectManagementUI::readProject(const QString &fileName, bool *repaired)
{
    *repaired = false;
    QWidget *parent = window();
    using State = Qel::ScenarioDbManager::FileState;
    ScenarioOpenProgress progress(parent, fileName);
    // The lambda limits the watch's life to the check, so that it is gone before the second watch,
    // which reports to setRowsRead(), is created.
    const State state = [&] {
        const Qel::ReadProgressWatch watch([&progress](int rows) { progress.setRowsChecked(rows); });
        return Qel::fileState(*m_readonlyMaker(fileName));
    }();
    // Comes before the switch because most of its branches open a message box; startReading()
    // follows once the file has been accepted.
    progress.pause();
    const QString errorOpening = tr("Error Opening Project");
    const QString failedToOpen = tr("Failed to Open Project");
    // Three outcomes: Okay goes on silently, Legacy and PresetsBroken go on if the user accepts
    // and otherwise give Declined, and the rest show an error and give Failed. Declined is kept
    // apart from Failed because the user chose it and has seen no error.
    switch (state) {
    case State::Okay:
        break;
    case State::Legacy:
        if (!warningAccepted(parent, tr("Importing Legacy File"),
                             tr("The file you're opening was created with a prehistoric version version of this "
                                "software. Since then, the application structure has undergone a few changes. "
                                "Probably, not everything will be imported correctly. Do you still want to go on?")))
            return OpenResult::Declined;
        break;
    case State::PresetsBroken:
        if (!warningAccepted(parent, tr("File Contains Broken Presets"),
                             tr("Some of the presets in the local library are broken or refer to device versions "
                                "that are not compatible with those installed. You may still open the project, but "
                                "those presets won't be accessible.")))
            return OpenResult::Declined;
        break;
    case State::NotOpen:
        critical(parent, errorOpening, tr("The selected project file \"%1\" could not be opened.").arg(fileName));
        return OpenResult::Failed;
    case State::Damaged:
        critical(parent, errorOpening,
                 tr("The selected project file \"%1\" is damaged. Nothing of it has been read.").arg(fileName));
        return OpenResult::Failed;
    case State::DefinitionsMissing:
        critical(parent, failedToOpen,
                 tr("The project requires device definitions which are currently not installed."));
        return OpenResult::Failed;
    case State::DefinitionsIncompatible:
        critical(parent, failedToOpen,
                 tr("The project is based on device definitions that are incompatible to those installed in the "
                    "application."));
        return OpenResult::Failed;
    case State::TooNew:
        critical(parent, errorOpening,
                 tr("The selected project file \"%1\" was written by a newer version of this application. Update "
                    "the application to open it.")
                     .arg(fileName));
        return OpenResult::Failed;
    // Also catches states that have no case of their own, so a state added later is refused until
    // it is handled here.
    default:
        critical(parent, errorOpening,
                 tr("The selected project file \"%1\" is not in a format understood by this application version.")
                     .arg(fileName));
        return OpenResult::Failed;
    }
    progress.startReading();
    QStringList repairs;
    QString refusal;
    // Fills repairs with one text for each changed value, and refusal with a reason if there is
    // one.
    const bool read = [&] {
        const Qel::ReadProgressWatch watch([&progress](int rows) { progress.setRowsRead(rows); });
        return Qel::readProject(*m_manager, fileName, &repairs, &refusal);
    }();
    // Ends the progress display before either of the boxes below can appear.
    progress.end();
    if (!read) {
        const QString failed = tr("The application failed to read the project file \"%1\".").arg(fileName);
        // The reason is optional; an empty one must not leave a dangling line break.
        critical(parent, tr("Error Reading Project"), refusal.isEmpty() ? failed : failed + QLatin1Char('\n') + refusal);
        return OpenResult::Failed;
    }
    if (!repairs.isEmpty()) {
        // The working copy now differs from the file: it is the user's to save.
        *repaired = true;
        Prompter::Box box;
        box.icon = Prompter::Icon::Warning;
        box.title = tr("Project Values Changed");
        box.text = tr("Some values of the project file \"%1\" lay outside their ranges and have been brought into "
                      "them:\n%2")
                       .arg(fileName, repairs.mid(0, RepairsInText).join(QLatin1Char('\n')));
        // With five repairs the text names the first three, the informative text says 2 more, and
        // the details list all five. With three or fewer the text already holds everything and no
        // details are set.
        if (repairs.size() > RepairsInText) {
            box.informativeText = tr("%n more value(s) changed, listed in the details.", nullptr,
                                     int(repairs.size()) - RepairsInText);
            box.detailedText = repairs.mid(0, MaxRepairsShown).join(QLatin1Char('\n'));
        }
        // This box only informs, so its answer is ignored and the project counts as opened.
        Prompter::current().show(parent, box);
    }
    return OpenResult::Opened;
}

// Read without a check: the program wrote the file itself.
ProjectFiles::OpenResult SystemProjectManagementUI::readTemporaryProject(const QString &fileName, bool *repaired)
{
    *repaired = false;
    QWidget *parent = window();
    // Passes no lists for repairs or a refusal, so a failure is reported without a reason and
    // *repaired stays false.
    if (!Qel::readProject(*m_manager, fileName)) {
        critical(parent, tr("Error Importing Project"),
                 tr("The application failed to read the temporary project file \"%1\".").arg(fileName));
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}
