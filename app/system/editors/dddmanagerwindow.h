#pragma once

#include <QDialog>

#include <functional>

namespace Qel {
class DspLibrary;
class ScenarioDbManager;
} // namespace Qel

// "DSP Definition Manager": lists the installed DSP definitions, installs new ones after checking them
// against the library and the open scenario, and uninstalls on request.
class DddManagerWindow : public QDialog
{
    Q_OBJECT

public:
    // Chooses a file to open (parent, caption, start, filter); empty for none. Tests hand in their own.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                              const QString &filter)>;

    DddManagerWindow(Qel::DspLibrary *library, const Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);
    ~DddManagerWindow() override;

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    void runDddImport(QWidget *parent);
    // True when the library installed the file.
    bool tryImportDdd(const QString &fileName, QWidget *parent);
    void performUninstall(const QString &modelId);

private:
    bool import(const QString &fileName, const QString &modelId, QWidget *parent);

    Qel::DspLibrary *m_library;
    const Qel::ScenarioDbManager *m_manager;
    FileChooser m_fileChooser;
};
