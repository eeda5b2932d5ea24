#pragma once

// Runs the channel test of a beam-steering system's device one channel at a time: a selected channel is
// tested at once, an auto scan steps through them, and leaving ends the test on the device.

#include <QDialog>
#include <QPointer>

class QDoubleSpinBox;
class QLabel;
class QListView;
class QPushButton;
class QTimer;

namespace Qel {
class BsaChannelListModel;
class MappedSpeaker;
} // namespace Qel

namespace ZanGui {
class ExtendedBusyAnimation;
}

class BsaChannelTestDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BsaChannelTestDialog(QWidget *parent = nullptr);
    ~BsaChannelTestDialog() override;

    void showForSpeaker(Qel::MappedSpeaker *speaker);
    // A speaker must have a physical device; null clears it.
    void setSpeaker(Qel::MappedSpeaker *speaker);
    // Ends the channel test on the device when it is online, then hides the dialog.
    void done(int result) override;

private:
    void setBusy(bool busy);
    void updateEnabledState();
    void setAutoScan(bool on);
    void updateAutoScanTimer();
    void onAutoScanEvent();
    void onSelectionChanged();
    void onTestFailed(int reason, quint16 errorCode);

    ZanGui::ExtendedBusyAnimation *m_busy;
    Qel::BsaChannelListModel *m_channels;
    QPointer<Qel::MappedSpeaker> m_speaker;
    QTimer *m_autoScanTimer;
    QListView *m_channelList;
    QLabel *m_errorLabel;
    QPushButton *m_autoScanButton;
    QDoubleSpinBox *m_autoScanItvBox;
    QPushButton *m_leaveButton;
};
