#pragma once

// The panel at the head of the device editor: links the scenario device object it shows to a physical
// device, shows the state of that link, and offers what depends on it (identify and detach, sync, preset
// recall, saving the object's state as a new device preset, the user preset manager, the channel test
// and the repair of an inconsistent preset library). The state itself is the mapped device's.

#include <QFrame>
#include <QPointer>

class BsaChannelTestDialog;
class QAction;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QLabel;

namespace Zan {
class AbstractRequest;
class Device;
} // namespace Zan

namespace ZanGui {
class LedIndicator;
class PopUpExplicationIcon;
} // namespace ZanGui

namespace Qel {
class AbstractMappedDevice;
class AbstractSyncManager;
class DeviceMapper;
class DeviceObject;
class SystemConnectedDevicesModel;
class UserPresetNameValidator;
} // namespace Qel

class KepSyncWidget : public QFrame
{
    Q_OBJECT
public:
    explicit KepSyncWidget(QWidget *parent = nullptr);
    ~KepSyncWidget() override;

    // Once, before any object is shown; the model is not owned.
    void init(Qel::SystemConnectedDevicesModel *model);
    void setObject(Qel::DeviceObject *object);
    // Re-reads the whole display from the object's mapped device (it hides QWidget::update on purpose:
    // the device editor calls it by this name).
    void update();

    Zan::Device *currentDevice() const;
    Qel::AbstractSyncManager *currentSyncer() const;

signals:
    void upmRequestedForDevice(Zan::Device *device);
    void deviceDoctorRequested(Zan::Device *device);
    void resized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Qel::AbstractMappedDevice *mappedDevice() const;
    void updateIdentifyEnabledState();
    void runDeviceIdentification();
    void onSyncClicked();
    void onDetachClicked();
    void startPresetInsertion();
    void openChannelTest();
    void onPresetNameEditingFinished();
    void onPresetSelected(int index);
    void updateDiagnosticDisplay();
    void updatePresetListDependentControlsEnabledState();
    void updatePresetSelector();
    void reportUploadFailure(Zan::Device *device, const Zan::AbstractRequest *request, int reason);
    void connectObject();

    Qel::SystemConnectedDevicesModel *m_model = nullptr;
    Qel::DeviceMapper *m_mapper = nullptr;
    QAction *m_manageAction;
    QAction *m_channelTestAction;
    Qel::UserPresetNameValidator *m_validator;
    QPointer<Qel::DeviceObject> m_object;
    QPointer<Qel::AbstractMappedDevice> m_mapped;
    BsaChannelTestDialog *m_channelTest;

    ZanGui::LedIndicator *m_led;
    QStackedWidget *m_stateDisplay;
    QLineEdit *m_stateLabel;
    QProgressBar *m_progressBar;
    QStackedWidget *m_buttonStack;
    QPushButton *m_identifyButton;
    QPushButton *m_syncButton;
    QPushButton *m_detachButton;
    ZanGui::PopUpExplicationIcon *m_diagnosticIcon;
    QStackedWidget *m_presetSelectorStack;
    QComboBox *m_presetSelector;
    QLabel *m_inconsistentListLabel;
    QPushButton *m_newPresetButton;
    QPushButton *m_menuButton;
    QStackedWidget *m_presetUploadStack;
    QLineEdit *m_presetAddingLineEdit;
    QProgressBar *m_presetUploadProgressBar;
};
