/*
 * Installs and removes speaker definitions, with the check of a file running as a future.
 * tryImportDsd creates an Import record, starts m_verifier and returns; a QFutureWatcher later
 * leads to onVerified or onVerifyFailed. onVerified refuses, asks or calls install, which blocks
 * while the speaker library model takes the file in. Either continuation ends by emitting
 * importEnded once, so callers learn the outcome from that signal and not from the returned bool.
 * Each import has its own record, watcher and overlay, so checks may overlap.
 */
#include "app/system/editors/dsdmanagerwindow.h"

#include "app/system/editors/definitionmanagerform_p.h"

#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/logging.h"

#include "qel/scenario/definitionchecks.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/dsdfilesmodel.h"
#include "qel/speakers/dsddescription.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/delegates/descriptionfilemanagerdelegate.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>

namespace {

const QString SettingsKey = QStringLiteral("dsdImportPath");

QString capitalSuffix()
{
    return Config::Kep::SpeakerDefinitionFileSuffix.toUpper();
}

// A refusal and why the check refused the file (its place in the file and the fault), when it knows.
QString withReason(const QString &text, const QString &reason)
{
    // Without a reason the text goes out as it is. With one, the message becomes HTML, so both
    // parts are escaped: a reason containing "a < b" shows those characters instead of being read
    // as markup. Filling both in one arg call keeps a "%2" inside the text from being replaced.
    if (reason.isEmpty())
        return text;
    return QStringLiteral("<p>%1</p><p>%2</p>").arg(text.toHtmlEscaped(), reason.toHtmlEscaped());
}

} // namespace

// One import from the check to its end: the widget it was started for (boxes go there while it lives,
// else to the dialog) and the busy overlay over it, removed when the last continuation lets go.
struct DsdManagerWindow::Import
{
    QString fileName;
    // A QPointer, since the widget may be destroyed while the check runs and must not be used
    // afterwards.
    QPointer<QWidget> parent;
    // Guarded as well: the overlay is a child of the widget it covers and is deleted along with
    // it.
    QPointer<ZanGui::ExtendedBusyAnimation> overlay;
    // A plain pointer is enough, because the continuations that use it are dropped when the dialog
    // is destroyed.
    DsdManagerWindow *window;

    // The watcher's finished handler holds the record, so it ends when the watcher is deleted,
    // either after the outcome or together with the dialog. deleteLater lets events still under
    // way for the overlay finish first.
    ~Import()
    {
        if (overlay)
            overlay->deleteLater();
    }
    QWidget *boxParent() const { return parent ? parent.data() : window; }
    // Hides without deleting, since install may use the overlay again after the replace question.
    void hideOverlay() const
    {
        if (overlay) {
            overlay->setBusy(false);
            overlay->hide();
        }
    }
    void critical(const QString &title, const QString &text) const
    {
        // Taken down first, so that the busy overlay does not cover the widget while the user
        // reads the box.
        hideOverlay();
        Prompter::current().tell(boxParent(), Prompter::Icon::Critical, title, text);
    }
};

// The files model belongs to the dialog. The default verifier captures the manager and not the
// dialog, so a check still running does not depend on the dialog's life, but it does depend on the
// manager's.
DsdManagerWindow::DsdManagerWindow(Qel::SpeakerLibraryModel *speakerLibraryModel, Qel::ScenarioDbManager *manager,
                                   QWidget *parent)
    : QDialog(parent),
      m_manager(manager),
      m_speakerLibraryModel(speakerLibraryModel),
      m_filesModel(new Qel::DsdFilesModel(speakerLibraryModel, manager->part<Qel::DevicesModel>(), this)),
      m_fileChooser([](QWidget *p, const QString &caption, const QString &dir, const QString &filter) {
          return QFileDialog::getOpenFileName(p, caption, dir, filter);
      }),
      m_verifier([manager](const QString &fileName) { return Qel::verifyDsdFile(*manager, fileName); })
{
    setObjectName(QStringLiteral("DsdManagerWindow"));
    setWindowTitle(tr("Speaker Definition Manager"));
    using Column = Qel::DsdFilesModel::Column;
    using Mode = QHeaderView::ResizeMode;
    const DefinitionManagerForm::Form form = DefinitionManagerForm::build(
        this, QSize(576, 498), "dsdTable", m_filesModel,
        {{Column::NameColumn, Mode::Interactive, 120},
         {Column::RevisionColumn, Mode::ResizeToContents, 0},
         {Column::SystemsColumn, Mode::Interactive, 120},
         {Column::ComponentsColumn, Mode::Stretch, 0},
         {Column::OriginColumn, Mode::ResizeToContents, 0},
         {Column::UninstallColumn, Mode::Fixed, 60}},
        tr("Install Speaker Definition ..."));
    form.table->setFocusPolicy(Qt::NoFocus);
    form.table->setColumnHidden(Column::OriginColumn, !speakerLibraryModel->properSpeakerLib()->hasFixtureDir());

    connect(form.delegate, &ZanGui::DescriptionFileManagerDelegate::uninstallRequested, this,
            [this](const QString &id) { performUninstall(Dsd(id)); });
    connect(form.install, &QPushButton::clicked, this, [this] { runDsdImport(this); });
}

DsdManagerWindow::~DsdManagerWindow() = default;

void DsdManagerWindow::runDsdImport(QWidget *parent)
{
    QSettings settings;
    const QString start =
        settings.value(SettingsKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
    const QString file = m_fileChooser(parent, QObject::tr("Install Speaker Definition ..."), start,
                                       QObject::tr("%1 (*.%2)")
                                           .arg(Config::Kep::SpeakerDefinitionFileDescription,
                                                Config::Kep::SpeakerDefinitionFileSuffix));
    if (file.isEmpty())
        return;
    // The result is not needed: the name is not empty here, so the check starts, and the outcome
    // comes with importEnded.
    tryImportDsd(file, parent);
    // Stored once the import started, whatever comes of it: the next choice starts beside this file.
    settings.setValue(SettingsKey, QFileInfo(file).absoluteFilePath());
}

bool DsdManagerWindow::tryImportDsd(const QString &fileName, QWidget *parent)
{
    if (fileName.isEmpty())
        return false;
    auto import = std::make_shared<Import>();
    import->fileName = fileName;
    import->parent = parent;
    import->window = this;
    import->overlay = new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), parent ? parent : this);
    import->overlay->setExplanation(tr("Validating %1...").arg(capitalSuffix()));
    import->overlay->setBusy(true);

    // The watcher is the dialog's: the continuations end with it, and run whether or not it is shown.
    auto *watcher = new QFutureWatcher<Qel::ScenarioDsdVerifyResult>(this);
    // Connected before setFuture, so that a check that is already finished is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, import] {
        // The watcher is the sender of the running signal, so it is deleted later rather than at
        // once. Its deletion drops this handler and, with it, the handler's hold on the import.
        watcher->deleteLater();
        const QFuture<Qel::ScenarioDsdVerifyResult> future = watcher->future();
        // An error of the check leaves the future cancelled, without a result.
        if (future.isCanceled() || future.resultCount() == 0)
            onVerifyFailed(import);
        else
            onVerified(import, future.result());
    });
    watcher->setFuture(m_verifier(fileName));
    return true;
}

// The first test that applies decides: presets clashing with installed definitions, then objects
// in use in the scenario, then the id of the default preset library, and last the file state. A
// file with a library conflict is therefore refused even when its state is Okay.
void DsdManagerWindow::onVerified(const std::shared_ptr<Import> &import, const Qel::ScenarioDsdVerifyResult &result)
{
    using State = Qel::Kep::DsdFileState;
    const QString description = Config::Kep::SpeakerDefinitionFileDescription;
    const QString &fileName = import->fileName;
    bool installed = false;
    if (!result.libraryConflicts.isEmpty()) {
        QStringList items;
        for (const Qel::DsdPresetConflict &conflict : result.libraryConflicts)
            items << tr("Preset: %1 already found in %2").arg(conflict.presetId, conflict.dsdId);
        import->critical(tr("Speaker Definition Conflict"),
                         tr("<p>The %1 you are trying to import contains definitions that are conflicting with others "
                            "that are currently installed:</p>%2")
                             .arg(description, ZanGui::toHtmlUl(items)));
    } else if (result.scenarioConflict != Qel::Kep::DsdScenarioConflict::NoConflict) {
        import->critical(tr("Speaker Definition Breaks Current %1 Project").arg(Config::Kep::ModuleName),
                         tr("The %1 you are trying to import removes or redefines objects that are currently in use. "
                            "In order to import the %1, please remove these objects manually or start with an empty "
                            "project first.")
                             .arg(description));
    } else if (result.dsdId == Qel::ProperSpeakerLibrary::DsdIdPresetLib) {
        import->critical(tr("Failed Installing %1").arg(capitalSuffix()),
                         tr("The default preset lib cannot be overridden by a custom %1.").arg(capitalSuffix()));
    } else {
        // Okay and ReplacesOlderVersion install at once. An equal or newer installed version asks
        // first, and the remaining states refuse, with the reason from the check when there is
        // one.
        switch (result.fileState) {
        case State::Okay:
        case State::ReplacesOlderVersion:
            installed = install(import, result.dsdId);
            break;
        case State::ReplacesEqualVersion:
        case State::ReplacesNewerVersion: {
            import->hideOverlay();
            const QString text =
                result.fileState == State::ReplacesEqualVersion
                    ? tr("This speaker definition seems to be readily installed. Do you want to overwrite it with %1?")
                    : tr("A newer version of this speaker definition is readily installed. Do you want to replace it "
                         "with %1?");
            // Declining ends the import without a further message; importEnded then reports false.
            if (Prompter::current().confirm(import->boxParent(), Prompter::Icon::Question,
                                            tr("Replace Installed Speaker Definition?"), text.arg(fileName), tr("OK")))
                installed = install(import, result.dsdId);
            break;
        }
        case State::Incompatible:
            import->critical(tr("Error Installing Speaker Definition"),
                             withReason(tr("The %1 you are trying to import is not compatible with this application "
                                           "version.")
                                            .arg(description),
                                        result.reason));
            break;
        case State::FileNotFound:
        case State::Unreadable:
            qCDebug(lcApp) << "Verify result:" << fileName << "->" << result.fileState << result.reason;
            import->critical(tr("Error Installing Speaker Definition"),
                             withReason(tr("The %1 file could not be verified successfully.").arg(capitalSuffix()),
                                        result.reason));
            break;
        }
    }
    import->hideOverlay();
    // Comes last, with the overlay hidden and the boxes answered, so a receiver finds the import
    // over.
    emit importEnded(fileName, installed);
}

// There is no result here and so no reason to show. critical hides the overlay itself, which is
// why no separate call is needed.
void DsdManagerWindow::onVerifyFailed(const std::shared_ptr<Import> &import)
{
    qCWarning(lcApp) << "Verify file failed:" << import->fileName;
    import->critical(tr("Error Installing Speaker Definition"), tr("Failed to verify the %1 file.").arg(capitalSuffix()));
    emit importEnded(import->fileName, false);
}

// Blocks the calling thread until importDsd returns. It checks nothing itself: onVerified calls it
// once the tests have passed, with the id the check found for this file.
bool DsdManagerWindow::install(const std::shared_ptr<Import> &import, const Dsd &dsdId)
{
    if (import->overlay) {
        import->overlay->setExplanation(tr("Importing %1...").arg(capitalSuffix()));
        import->overlay->setBusy(true);
    }
    // Restored right after the copy and before the error box, which would otherwise appear under
    // the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Once, without user input, so that the new explanation is drawn before the blocking copy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool installed = m_speakerLibraryModel->importDsd(import->fileName, dsdId);
    QApplication::restoreOverrideCursor();
    // Told on every path, also after the replace question: the old definition would pass for the new one.
    if (!installed)
        import->critical(tr("Failed Installing %1").arg(capitalSuffix()),
                         tr("An error occurred while trying to install %1.").arg(import->fileName));
    return installed;
}

void DsdManagerWindow::performUninstall(const Dsd &dsdId)
{
    // Read before the removal: the failure text below still needs the name, and looking it up then
    // would depend on what the library still holds.
    const QString name = m_speakerLibraryModel->speakerLib()->dsdDescriptionByKey(dsdId).displayName();
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Uninstall Speaker Definition");
    box.text = tr("Click \"Uninstall\" in order to irrevocably remove the speaker definition %1 from your system.")
                   .arg(name);
    box.buttons = {{tr("Uninstall %1").arg(name), Prompter::Role::Accept}, {tr("Cancel"), Prompter::Role::Reject}};
    // show gives the place of the pressed button: 0 is Uninstall, 1 is Cancel. The order of
    // box.buttons and this test must change together.
    if (Prompter::current().show(this, box) != 0)
        return;
    // A failed removal is said: the definition would seem gone until the list is read again.
    if (!m_speakerLibraryModel->uninstallDsd(dsdId))
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Error Uninstalling Speaker Definition"),
                                 tr("The speaker definition %1 could not be removed from your system.").arg(name));
}
