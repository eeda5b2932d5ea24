#pragma once

#include "qel/sync/abstractsyncmanager.h"
#include "zan/devices/abstractrequest.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class FirmwareUpdateUIHelper;
class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

namespace Zan {
class Device;
}

namespace Qel {
class Amp2GlobalPresetLib;
class DsdPresetLibFacade;
class ScenarioConfiguration;
class SyncManagerAmp2;
} // namespace Qel

namespace Kos::Sui {

// Replaces the factory preset library of one amplifier of the logical-channel family: the library that
// comes with the program (update mode) or a ".plib" file the user picks (upload mode). Shows the versions on
// the device and in the library with the changes in between, and runs the upload with its progress. The
// prepare functions check what is needed, say what is wrong and return the dialog or null; the caller shows
// it. Results: 1 uploaded, 0 failed or cancelled, 2 ignored (update mode, for testing).
class Amp2PresetLibUploadDialog : public QDialog
{
    Q_OBJECT

public:
    enum Result { Failed = 0, Uploaded = 1, Ignored = 2 };

    // Asks for the file to upload: caption, start path, filter; an empty answer cancels.
    using FileChooser =
        std::function<QString(QWidget *parent, const QString &caption, const QString &start, const QString &filter)>;

    static Amp2PresetLibUploadDialog *prepareUpdateDialog(Qel::SyncManagerAmp2 *syncManager,
                                                          const Qel::ScenarioConfiguration *configuration,
                                                          FirmwareUpdateUIHelper *firmwareUi, QWidget *parent);
    static Amp2PresetLibUploadDialog *prepareUploadDialog(Qel::SyncManagerAmp2 *syncManager,
                                                          const Qel::ScenarioConfiguration *configuration,
                                                          QWidget *parent);
    // The file dialog by default; tests answer in its place. An empty chooser restores the file dialog.
    static void setFileChooser(FileChooser chooser);

    Amp2PresetLibUploadDialog(Qel::SyncManagerAmp2 *syncManager, std::shared_ptr<const Qel::DsdPresetLibFacade> facade,
                              bool withIgnoreButton, QWidget *parent = nullptr);
    ~Amp2PresetLibUploadDialog() override;

    // Starts the upload.
    void accept() override;
    // Ignored while the upload runs: the request uses the library's presets until it ends.
    void reject() override;

    bool isUploading() const { return m_uploading; }

public slots:
    void onProgress(double progress);
    void onFinished();
    void onFailed(Zan::AbstractRequest::FailureReason reason);
    void onIgnore();
    void updateButtonState();

private:
    void buildForm(bool withIgnoreButton);
    void doUpload();

    QStackedWidget *m_stack = nullptr;
    QLabel *m_introLabel = nullptr;
    QTextBrowser *m_changelog = nullptr;
    QLabel *m_progressLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPointer<QPushButton> m_okButton;
    Qel::SyncManagerAmp2 *m_syncManager;
    Zan::Device *m_device;
    std::shared_ptr<const Qel::DsdPresetLibFacade> m_facade;
    const Qel::Amp2GlobalPresetLib *m_factoryLib;
    Qel::SyncInterest m_interest;
    bool m_uploading = false;
};

} // namespace Kos::Sui
