#pragma once

#include "zan/devices/firmwareuploader.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

// The modal progress dialog around one firmware upload: a warning and Start, the progress while it runs
// (nothing closes it then), and Close once the uploader has finished. The caller reads the outcome.
class FirmwareUpdateDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Outcome { NotStarted, Failed, Succeeded };

    FirmwareUpdateDialog(Zan::FirmwareUploader *uploader, Zan::DirectlyConnectedDevice *device,
                         QWidget *parent = nullptr);

    // Words the dialog for an update to this version (newer, older or the same as the device's).
    void setTargetFirmwareVersion(const Zan::FirmwareVersionNumber &target);

    Outcome outcome() const { return m_outcome; }
    bool isRunning() const { return m_running; }

public slots:
    void updateStateLabel(const QString &text);
    void updateProgressBar(double fraction);
    void onUpdateFinished(Zan::FirmwareUploader::Status status);
    void startFirmwareUpdate();
    // Ignored while the upload runs, so that no uploader outlives its dialog's purpose.
    void reject() override;

private:
    Zan::FirmwareUploader *m_uploader;
    Zan::DirectlyConnectedDevice *m_device;
    QLabel *m_label;
    QProgressBar *m_progressBar;
    QStackedLayout *m_pages;
    QPushButton *m_closeButton;
    QPushButton *m_startButton;
    Outcome m_outcome = Outcome::NotStarted;
    bool m_running = false;
};
