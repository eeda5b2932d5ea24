/*
 * Installs and removes DSP definitions through the DSP library, which also serves as the table's
 * model. An import runs from the file chooser through Qel::verifyDddFile to a decision in
 * tryImportDdd: refuse with a message, ask the user, or go straight on; import then has the
 * library make the change and reports a failure. The whole path is synchronous, so the returned
 * bool is the final outcome. Import messages appear over the parent widget the caller gave,
 * uninstall messages over the dialog.
 */
#include "app/system/editors/dddmanagerwindow.h"

#include "app/system/editors/definitionmanagerform_p.h"

#include "app/common/prompter.h"
#include "app/logging.h"

#include "qel/project/dsplibrary.h"
#include "qel/scenario/definitionchecks.h"
#include "zangui/delegates/descriptionfilemanagerdelegate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The installed definition's name; empty when none of that id is installed.
QString installedName(const Qel::DspLibrary &library, const QString &modelId)
{
    const int row = library.rowForModelId(modelId);
    return row >= 0 ? library.deviceModelName(row) : QString();
}

// Filled into the translated texts as %1, so translators neither see nor change it.
const QString Ddd = QStringLiteral("DDD");
const QString SettingsKey = QStringLiteral("dddUploadFnam");

void critical(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

bool okOrCancel(QWidget *parent, Prompter::Icon icon, const QString &title, const QString &text)
{
    // "OK" is looked up in the dialog's translation context, since a free function has none of its
    // own.
    return Prompter::current().confirm(parent, icon, title, text, DddManagerWindow::tr("OK"));
}

} // namespace

// Neither the library nor the manager is deleted here, and later calls use both, so they must
// outlive the dialog.
DddManagerWindow::DddManagerWindow(Qel::DspLibrary *library, const Qel::ScenarioDbManager *manager, QWidget *parent)
    : QDialog(parent),
      m_library(library),
      m_manager(manager),
      m_fileChooser([](QWidget *p, const QString &caption, const QString &dir, const QString &filter) {
          return QFileDialog::getOpenFileName(p, caption, dir, filter);
      })
{
    setObjectName(QStringLiteral("DddManagerWindow"));
    setWindowTitle(tr("DSP Definition Manager"));
    setProperty("joinWithAbove", true);
    using Mode = QHeaderView::ResizeMode;
    // Columns 1 and 3 carry width 0: the first sizes to its contents, the second takes the space
    // left. The others keep fixed design widths of 180, 40 and 60, which build scales.
    const DefinitionManagerForm::Form form = DefinitionManagerForm::build(
        this, QSize(589, 452), "dddTable", library,
        {{0, Mode::Fixed, 180}, {1, Mode::ResizeToContents, 0}, {2, Mode::Fixed, 40}, {3, Mode::Stretch, 0},
         {4, Mode::Fixed, 60}},
        tr("Install DSP Definition..."));
    connect(form.delegate, &ZanGui::DescriptionFileManagerDelegate::uninstallRequested, this,
            &DddManagerWindow::performUninstall);
    connect(form.install, &QPushButton::clicked, this, [this] { runDddImport(this); });
}

DddManagerWindow::~DddManagerWindow() = default;

void DddManagerWindow::runDddImport(QWidget *parent)
{
    QSettings settings;
    // The stored value is a whole file path, so the chooser opens in its folder with that file
    // preselected; before the first successful install the documents folder is used.
    const QString start =
        settings.value(SettingsKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
    const QString file = m_fileChooser(parent, tr("Install DSP Definition ..."), start,
                                       tr("Device Definition Data (*.%1)").arg(QStringLiteral("ddd")));
    if (file.isEmpty())
        return;
    // The path is remembered just for an installed file: a refused, declined or failed one leaves
    // the earlier start in place.
    if (tryImportDdd(file, parent))
        settings.setValue(SettingsKey, QFileInfo(file).absoluteFilePath());
}

// Decides in two layers, the compatibility flags first and the status second. The order matters:
// the switch installs a NewerRevision without a question, but with breaksCompatibility set the
// same status must first pass the warning.
bool DddManagerWindow::tryImportDdd(const QString &fileName, QWidget *parent)
{
    if (fileName.isEmpty())
        return false;
    using Status = Qel::DspLibrary::VerifyStatus;
    const Qel::DspLibrary::VerifyResult verified = Qel::verifyDddFile(*m_manager, fileName);
    const QString id = verified.fullModelId;
    const QString name = installedName(*m_library, id);
    const QString replaceTitle = tr("Replace Installed DSP Definition?");
    // Both flags are needed here: the break touches devices in use, so no question is offered.
    // With breaksCompatibility alone the user may still accept.
    if (verified.breaksCompatibility && verified.breaksScenario) {
        critical(parent, tr("%1 Breaks Compatibility with Current Scenario").arg(Ddd),
                 tr("The %1 you are trying to install removes or redefines Base Presets for devices that are currently "
                    "in use. In order to import it, please first remove these devices manually or start with an "
                    "empty project.")
                     .arg(Ddd));
        return false;
    }
    if (verified.breaksCompatibility) {
        QString text;
        if (verified.status == Status::NewerRevision)
            text = tr("The version you are about to install breaks compatibility with the previously installed version "
                      "of the DSP Definition for \"%1\" (Id: %2). Scenarios built with the old version will become "
                      "invalid. Do you want to go on installing?");
        else if (verified.status == Status::SameRevision)
            text = tr("The version you are about to install breaks compatibility with the previously installed (older) "
                      "version of the DSP Definition for \"%1\" (Id: %2), despite both having the same revision "
                      "number. Scenarios built with the previously installed version will become invalid. Do you want "
                      "to go on installing?");
        else
            text = tr("The version you are about to install breaks compatibility with the previously installed (but "
                      "<i>newer</i>) version of the DSP Definition for \"%1\" (Id: %2). Scenarios built with the "
                      "previously installed version will become invalid. Do you want to go on installing?");
        // Name and id go into one arg call, which fills them in a single pass. With chained calls,
        // a name that itself contains "%2" would have that part replaced by the id.
        if (!okOrCancel(parent, Prompter::Icon::Warning, replaceTitle, text.arg(name, id)))
            return false;
        return import(fileName, id, parent);
    }
    // The first six cases refuse, a new model or newer revision installs at once, and an older or
    // equal revision asks first. There is no default, so the compiler can warn of a status without
    // a case.
    switch (verified.status) {
    case Status::NotReadable:
        critical(parent, tr("%1 not readable").arg(Ddd), tr("Sorry, but I cannot read the selected %1.").arg(Ddd));
        return false;
    case Status::SignatureInvalid:
        critical(parent, tr("%1 corrupt").arg(Ddd), tr("The signature of the %1 file could not be verified.").arg(Ddd));
        return false;
    case Status::NoModelId:
        critical(parent, tr("%1 corrupt").arg(Ddd), tr("The %1 file is not assigned to a valid model id.").arg(Ddd));
        return false;
    case Status::NoVendor:
        critical(parent, tr("Error Installing %1").arg(Ddd),
                 tr("The %1 you are trying to import is not compatible with this application version.").arg(Ddd));
        return false;
    case Status::FixedInApplication:
        critical(parent, tr("%1 Fixed in Application").arg(Ddd),
                 tr("The definition for this DSP model is hard-wired in this application and cannot be replaced like "
                    "this. Please update the software instead."));
        return false;
    case Status::NotStandalone:
        critical(parent, tr("%1 no Standalone Device").arg(Ddd),
                 tr("The %1 file does not represent a standalone amplifer and cannot be imported by this application "
                    "version.")
                     .arg(Ddd));
        return false;
    case Status::NewModel:
    case Status::NewerRevision:
        return import(fileName, id, parent);
    case Status::OlderRevision:
        if (!okOrCancel(parent, Prompter::Icon::Warning, replaceTitle,
                        tr("A <i>newer</i> revision of the DSP Definition for \"%1\" (Id: %2) is already installed. Do "
                           "you want to replace it by the older version?")
                            .arg(name, id)))
            return false;
        return import(fileName, id, parent);
    case Status::SameRevision:
        if (!okOrCancel(parent, Prompter::Icon::Question, replaceTitle,
                        tr("The same DSP definition for \"%1\" (Id: %2) seems to be already installed. Do you want to "
                           "reinstall it?")
                            .arg(name, id)))
            return false;
        return import(fileName, id, parent);
    }
    // Reached just for a status value outside the cases; nothing is installed then.
    return false;
}

// The last step, taken after the checks and any question. It checks nothing again, so a new caller
// has to verify the file first and pass the id that the check found.
bool DddManagerWindow::import(const QString &fileName, const QString &modelId, QWidget *parent)
{
    const Qel::DspLibrary::ChangeResult result = m_library->importDdd(fileName, modelId);
    if (result.success)
        return true;
    // A failed copy is said, not only logged: the user would take the old definition for the new one.
    qCWarning(lcApp) << "Failed to install" << fileName << result.reason;
    critical(parent, tr("Error Installing %1").arg(Ddd), result.reason);
    return false;
}

void DddManagerWindow::performUninstall(const QString &modelId)
{
    const QString name = installedName(*m_library, modelId);
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Uninstall DSP Definition");
    box.text = tr("Click \"Uninstall\" in order to irrevocably remove the DSP definition for \"%1\" from your system.")
                   .arg(name);
    box.buttons = {{tr("Uninstall %1").arg(name), Prompter::Role::Accept}, {tr("Cancel"), Prompter::Role::Reject}};
    // The result is the place of the pressed button in the list: 0 is Uninstall, and anything
    // else, such as 1 for Cancel, leaves the definition alone. Swapping the buttons without
    // changing this test would make Cancel remove it.
    if (Prompter::current().show(this, box) != 0)
        return;
    const Qel::DspLibrary::ChangeResult result = m_library->uninstall(modelId);
    if (!result.success) {
        qCWarning(lcApp) << "Failed to uninstall" << modelId << result.reason;
        critical(this, tr("Error Uninstalling %1").arg(Ddd), result.reason);
    }
}
