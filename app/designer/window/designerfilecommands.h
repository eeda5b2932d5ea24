#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CurveWriter;
class DemoDeviceEditorDialog;
class PresetManager;
class ProjectManagementUI;
class QDialog;
class QWidget;

namespace Qel {
class DCRUniversal;
class DbManager;
} // namespace Qel

// The designer window's own commands on files and the module: the working preset and the project exported
// to files, the curves exported, the project flashed, the demo device's parameters and the rescue points.
// Its dialogs stand over the window; tests hand in their own choosers and dialog runner.
class DesignerFileCommands : public QObject
{
    Q_OBJECT

public:
    // Chooses a file to write (caption, start, filter); empty for none.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                                  const QString &filter)>;
    // Chooses the name of a new folder; the dialog's folder is kept even when cancelled.
    struct FolderChoice
    {
        QString path;
        QString directory;
    };
    using FolderChooser = std::function<FolderChoice(QWidget *parent, const QString &caption, const QString &directory)>;
    // Asks for the DSP hardware version; empty when cancelled.
    using HwVersionAsker = std::function<std::optional<int>(QWidget *parent)>;
    // Runs a modal dialog of the window (flash log, rescue points).
    using DialogRunner = std::function<int(QDialog &dialog)>;

    struct Parts
    {
        QWidget *window;
        Qel::DCRUniversal *repository;
        Qel::DbManager *projectDb;
        PresetManager *presetManager;
        ProjectManagementUI *projects;
        CurveWriter *curveWriter;
        DemoDeviceEditorDialog *demoDialog;
    };

    explicit DesignerFileCommands(const Parts &parts);

    void setSaveFileChooser(SaveFileChooser chooser) { m_saveFileChooser = std::move(chooser); }
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    void setHwVersionAsker(HwVersionAsker asker) { m_hwVersionAsker = std::move(asker); }
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    void exportPresetToBinary();
    void exportPresetToXml();
    void exportProjectToBinary();
    void saveCurves();
    void flashProject();
    void openDemoDevDialog();
    void runRestoreRescuePointDialog();
    std::optional<int> determineHwVersionWithUserHelp();

private:
    QString chooseSaveFile(const QString &caption, const QString &directory, const QString &filter);
    int runDialog(QDialog &dialog);

    Parts m_parts;
    SaveFileChooser m_saveFileChooser;
    FolderChooser m_folderChooser;
    HwVersionAsker m_hwVersionAsker;
    DialogRunner m_dialogRunner;
};
