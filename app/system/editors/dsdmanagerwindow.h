#pragma once

#include "app/common/systemmodule.h"

#include "zan/device/dsdid.h"

#include <QDialog>
#include <QFuture>

#include <functional>
#include <memory>

namespace Qel {
class DsdFilesModel;
class ScenarioDbManager;
class SpeakerLibraryModel;
struct ScenarioDsdVerifyResult;
} // namespace Qel

// "Speaker Definition Manager": lists the installed speaker definitions, uninstalls them on request, and
// installs a file after checking it in the background against the library and the open scenario.
class DsdManagerWindow : public QDialog, public SpeakerDefinitionManager
{
    Q_OBJECT

public:
    using Dsd = DsdId::IdType<DsdId::DsdPhantom>;
    // Chooses a file to open (parent, caption, start, filter); empty for none. Tests hand in their own.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                              const QString &filter)>;
    // Checks a file; the program's checks the file against the manager's library and scenario.
    using Verifier = std::function<QFuture<Qel::ScenarioDsdVerifyResult>(const QString &fileName)>;

    // Neither is owned; both outlive the dialog. The library model is a part of the manager.
    DsdManagerWindow(Qel::SpeakerLibraryModel *speakerLibraryModel, Qel::ScenarioDbManager *manager,
                     QWidget *parent = nullptr);
    ~DsdManagerWindow() override;

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void setVerifier(Verifier verifier) { m_verifier = std::move(verifier); }

    void runDsdImport(QWidget *parent) override;
    // Starts checking the file and returns at once; true when the check started. The outcome is told to
    // the user, and importEnded follows.
    bool tryImportDsd(const QString &fileName, QWidget *parent) override;
    QWidget *widget() override { return this; }
    void performUninstall(const Dsd &dsdId);

signals:
    // An import came to its end: installed, refused, declined or failed.
    void importEnded(const QString &fileName, bool installed);

private:
    struct Import;
    void onVerified(const std::shared_ptr<Import> &import, const Qel::ScenarioDsdVerifyResult &result);
    void onVerifyFailed(const std::shared_ptr<Import> &import);
    bool install(const std::shared_ptr<Import> &import, const Dsd &dsdId);

    Qel::ScenarioDbManager *m_manager;
    Qel::SpeakerLibraryModel *m_speakerLibraryModel;
    Qel::DsdFilesModel *m_filesModel;
    FileChooser m_fileChooser;
    Verifier m_verifier;
};
