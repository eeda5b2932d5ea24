/*
 * Carries out the designer window's export, flash and dialog commands on the objects handed in
 * through Parts. An export first asks for its target and ends quietly when none is given, then
 * leaves the writing to the preset manager's exports or the curve writer. Project export and
 * flashing both settle the hardware version before they start. Choosers and the dialog runner,
 * where set, stand in for the real dialogs, and failures of the exports reach the user through
 * Prompter.
 */
#include "app/designer/window/designerfilecommands.h"

#include "app/common/prompter.h"
#include "app/common/rescuepoints.h"
#include "app/common/rescuepointsmodel.h"
#include "app/common/restorerescuepointdialog.h"
#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/existingstart.h"
#include "app/designer/document/presetexports.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/export/curvewriter.h"
#include "app/designer/export/demodeviceeditordialog.h"
#include "app/designer/export/flashlogbox.h"
#include "app/designer/widgets/chosehwversiondialog.h"
#include "app/designer/window/rescuepointhelper.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/projectsettings.h"
#include "zan/common/exception.h"
#include "zangui/dialogs/savefiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The two settings differ in kind: binaryPath holds the last exported file, spkExportPath a
// folder.
const QString BinaryPathKey = QStringLiteral("binaryPath");
const QString SpkExportPathKey = QStringLiteral("spkExportPath");
constexpr quint64 HwVersion4Feature = 0x100;

QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// The document's file exports raise on a target they cannot write; the window says so once.
template<typename Export>
void reportingPresetSaveFailure(QWidget *parent, Export &&run)
{
    // Only Zan::Exception is turned into a message; an exception of another type passes through to
    // the caller.
    try {
        run();
    } catch (const Zan::Exception &error) {
        qCWarning(lcApp) << "Preset export failed:" << error.message();
        Prompter::current().tell(parent, Prompter::Icon::Critical, QObject::tr("Error exporting preset"), error.message());
    }
}

} // namespace

// Parts is copied as plain pointers and nothing here deletes them, so the objects must outlive the
// commands. The window, as parent, deletes this object.
DesignerFileCommands::DesignerFileCommands(const Parts &parts) : QObject(parts.window), m_parts(parts) {}

int DesignerFileCommands::runDialog(QDialog &dialog) { return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec(); }

QString DesignerFileCommands::chooseSaveFile(const QString &caption, const QString &directory, const QString &filter)
{
    return m_saveFileChooser ? m_saveFileChooser(m_parts.window, caption, directory, filter)
                             : ZanGui::getSaveFileName(m_parts.window, caption, directory, filter);
}

void DesignerFileCommands::exportPresetToBinary()
{
    // The proposed file name goes in as the start path; unlike the project export, no folder is
    // remembered between calls.
    const QString file =
        chooseSaveFile(tr("Export preset as binary"), QStringLiteral("jov-testfile.bin"), tr("bin-Presets (*.bin)"));
    if (file.isEmpty())
        return;
    reportingPresetSaveFailure(m_parts.window, [&] { m_parts.presetManager->exports()->exportBinaryWorkingPreset(file); });
}

void DesignerFileCommands::exportPresetToXml()
{
    const QString file = chooseSaveFile(tr("Export preset as xml"), QStringLiteral("jov-preset.xml"), tr("xml-Presets (*.xml)"));
    if (file.isEmpty())
        return;
    reportingPresetSaveFailure(m_parts.window, [&] { m_parts.presetManager->exports()->exportXmlWorkingPreset(file); });
}

// An empty result means the user cancelled and the caller must stop; 0 is a real answer, so
// callers test the optional itself and not its value. The device type is checked first: without
// hardware versions it gives 0 whatever features the project requires.
std::optional<int> DesignerFileCommands::determineHwVersionWithUserHelp()
{
    if (!Qel::DCRUniversal::hasHwVersions(m_parts.presetManager->currentDeviceTypeId()))
        return 0;
    // One required feature settles the answer without a question: required features of 0x140
    // contain 0x100 and give 1, while 0x040 does not and the user is asked.
    if (m_parts.projectDb->projectSettings()->requiredHwFeatures() & HwVersion4Feature)
        return 1;
    if (m_hwVersionAsker)
        return m_hwVersionAsker(m_parts.window);
    ChoseHwVersionDialog dialog(m_parts.window);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedVersion() ? 1 : 0;
}

void DesignerFileCommands::exportProjectToBinary()
{
    QSettings settings;
    const QString start = existingStart(settings.value(BinaryPathKey, documentsFolder()).toString());
    const QString caption = tr("Export Project to Binary");
    const QString filter = tr("Binary flash files (*.flash)");
    const QString file = chooseSaveFile(caption, start, filter);
    if (file.isEmpty())
        return;
    // Asked before anything is written, so cancelling here leaves both the chosen file and the
    // remembered path as they were.
    const std::optional<int> version = determineHwVersionWithUserHelp();
    if (!version)
        return;
    // Both callbacks hold their own copy of the file name, so they do not depend on this method's
    // locals. The path is remembered only on success: a failed target is not offered as the next
    // start.
    m_parts.presetManager->exports()->exportBinaryProject(
        file, *version,
        [file] {
            qCDebug(lcApp) << "Exported Project as" << file;
            QSettings().setValue(BinaryPathKey, file);
        },
        [this, file] {
            qCWarning(lcApp) << "Failed to export project" << file;
            // Both texts go into a single arg call, so a file name that itself contains "%2" is
            // not filled in with the error text.
            Prompter::current().tell(m_parts.window, Prompter::Icon::Critical, tr("Error saving project"),
                                     tr("The project could not be exported to \"%1\".\n%2")
                                         .arg(file, m_parts.presetManager->exports()->lastExportError()));
        });
}

void DesignerFileCommands::flashProject()
{
    const std::optional<int> version = determineHwVersionWithUserHelp();
    if (!version)
        return;
    // The box lives on the stack, so runDialog must not return before the dialog is finished with;
    // exec keeps to that, and a runner set from outside has to as well.
    FlashLogBox box(m_parts.presetManager, *version, m_parts.window);
    runDialog(box);
}

void DesignerFileCommands::saveCurves()
{
    QSettings settings;
    const QString start = settings.value(SpkExportPathKey, documentsFolder()).toString();
    const QString caption = tr("Export Curves as spks");
    FolderChoice choice;
    if (m_folderChooser) {
        choice = m_folderChooser(m_parts.window, caption, start);
    } else {
        // The curves go into a folder of their own, one file per kind: the dialog asks for that folder (a new
        // one made with its button, or an empty one), not for a file name.
        QFileDialog dialog(m_parts.window, caption, start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, tr("Export Here"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            choice.path = dialog.selectedFiles().first();
        // Read outside the check for acceptance, so a cancelled dialog still hands back the folder
        // the user had browsed to.
        choice.directory = dialog.directory().absolutePath();
    }
    qCDebug(lcApp) << "Saving curves to" << choice.path << "...";
    // Stored before the check for an empty path and before the export, so the next dialog starts
    // in this folder even after a cancel or a failed export.
    settings.setValue(SpkExportPathKey, choice.directory);
    if (choice.path.isEmpty())
        return;
    // A failed export is told to the user, not only logged: the folder may hold nothing or half the curves.
    const QString folder = QDir::toNativeSeparators(choice.path);
    m_parts.curveWriter->saveAllCurves(
        choice.path,
        [this, folder](const QStringList &fileNames) {
            qCDebug(lcApp) << "Curve export successful:" << fileNames;
            Prompter::current().tell(m_parts.window, Prompter::Icon::Information, tr("Curves exported"),
                                     tr("%n file(s) written into the folder \"%1\": %2", nullptr, fileNames.size())
                                         .arg(folder, fileNames.join(QStringLiteral(", "))));
        },
        [this](const QString &message) {
            qCDebug(lcApp) << "Curve export failed:" << message;
            Prompter::current().tell(m_parts.window, Prompter::Icon::Critical, tr("Curve export failed"), message);
        });
}

void DesignerFileCommands::openDemoDevDialog()
{
    // Patched before the dialog opens, so that project settings it reads on opening already went
    // through the step for the current device type.
    m_parts.presetManager->deviceType()->patchProjectSettingsForCurrentDti();
    m_parts.demoDialog->open();
}

void DesignerFileCommands::runRestoreRescuePointDialog()
{
    // Made on the first call and kept for later ones; at namespace scope the icon would be built
    // before the application object exists.
    static const QIcon removeIcon(QStringLiteral(":/zan_icons/remove_icon"));
    auto helper = std::make_unique<RescuePointHelper>(Rescue::DesignerTag, m_parts.repository, m_parts.projects);
    // The model takes over the helper, and the dialog only points to the model. Declared in this
    // order, the dialog is destroyed first and never outlives its model.
    RescuePointsModel model(Rescue::rescueDir(), Rescue::DesignerTag, std::move(helper), removeIcon);
    RestoreRescuePointDialog dialog(&model, m_parts.window);
    runDialog(dialog);
}
