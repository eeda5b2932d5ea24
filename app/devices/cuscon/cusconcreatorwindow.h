#pragma once

#include "zan/cuscon/cusconctltype.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CusConConnectorWidgetMulti;
class CusConDefinitionSubmitDialog;
class CusConDefinitionWidgetEq;
class CusConDefinitionWidgetMeter;
class CusConReplaceDeviceDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace Zan {
class CusConDefinition;
class Device;
struct CusConCtlDefinition;
struct CusConValues;
} // namespace Zan

namespace Qel {
class DeviceManager;
class DeviceTypeExpert;
class SyncInterest;
} // namespace Qel

namespace Qel::Cus {
class DefinitionModel;
class DeviceSyncer;
class Manager;
class NameValidator;
class NameValidatorCtl;
class VirtualCusCon;
} // namespace Qel::Cus

namespace ZanGui {
class ColourButton;
class RowWiseHoverTableView;
} // namespace ZanGui

namespace CusConUI {
class PreviewWindow;
}

// Builds a custom controller: names it, adds up to 32 controls and connects them to device channels,
// sets its first values in a preview, saves it to a file or loads one, and installs it, new or in place of
// an installed controller (the replace target).
class CusConCreatorWindow : public QDialog
{
    Q_OBJECT

public:
    static const QColor DefaultColour;
    static constexpr int MaxControls = 32;

    // Asks for a file: parent, caption, folder, filter; the empty text when cancelled. Tests replace them.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    FileChooser chooseFileToSave;
    FileChooser chooseFileToOpen;

    CusConCreatorWindow(Qel::DeviceManager *deviceManager, Qel::Cus::Manager *manager,
                        std::shared_ptr<const Qel::DeviceTypeExpert> typeExpert, QWidget *parent = nullptr);
    ~CusConCreatorWindow() override;

    void resetUi();
    void loadDefinitionToUi(const Zan::CusConDefinition &definition, bool replace, const Zan::CusConValues *values);
    bool prepareForClosing();
    // The save question; Cancel only when asked for. True when the window may go.
    bool maybeSaveCusCon(bool withCancel);
    bool saveToFile();
    void loadFromFile();
    Zan::CusConCtlDefinition controlDefinitionToBeAdded() const;
    Zan::CusConCtlType controlTypeToBeAdded() const;
    bool isModified() const { return m_modified; }

    Qel::Cus::DefinitionModel *definitionModel() const { return m_model; }
    Qel::Cus::VirtualCusCon *cusCon() const { return m_cusCon; }
    CusConDefinitionSubmitDialog *submitDialog() const { return m_submitDialog; }
    Qel::Cus::DeviceSyncer *replaceTarget() const;
    CusConUI::PreviewWindow *preview() const;

public slots:
    void accept() override;
    void reject() override;
    void onReplaceCusConClicked();
    void addControl();
    void openEditValuesDialog();
    void notifyOldCusConDeleted();
    void setDirty(bool dirty);
    void smudge();
    void updateCtlValidator();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void updateAddButtonEnabledState();
    void updateButtonEnabledStates();
    void updateUiMode();
    void updateControlDefinitionStack();
    void updateDevicesList();
    void updateCtlName();
    void updateName();
    void updateWindowTitle();
    void dropReplaceTarget();
    void install(Qel::Cus::DeviceSyncer *replaced);
    void registerInterest(Zan::Device *device);

    Qel::DeviceManager *m_deviceManager;
    Qel::Cus::Manager *m_manager;
    Qel::Cus::DefinitionModel *m_model;
    Qel::Cus::NameValidator *m_nameValidator;
    Qel::Cus::NameValidatorCtl *m_ctlNameValidator;
    Qel::Cus::VirtualCusCon *m_cusCon;
    CusConReplaceDeviceDialog *m_replaceDialog = nullptr;
    CusConDefinitionSubmitDialog *m_submitDialog = nullptr;
    QPointer<Qel::Cus::DeviceSyncer> m_replaceTarget;
    QMetaObject::Connection m_targetConnection;
    QPointer<CusConUI::PreviewWindow> m_preview;
    std::vector<Qel::SyncInterest> m_interests;
    QMetaObject::Connection m_deviceFoundConnection;
    bool m_modified = false;

public:
    // The form, for the window's own code and its tests.
    QLineEdit *controllerNameEdit = nullptr;
    ZanGui::ColourButton *colourButton = nullptr;
    QLineEdit *devicesListEdit = nullptr;
    QPushButton *replaceDeviceButton = nullptr;
    ZanGui::RowWiseHoverTableView *controlsList = nullptr;
    QLineEdit *controlNameEdit = nullptr;
    QComboBox *controlTypeBox = nullptr;
    QPushButton *addControlButton = nullptr;
    QStackedWidget *controlDefinitionStack = nullptr;
    CusConConnectorWidgetMulti *definitionPageMulti = nullptr;
    CusConDefinitionWidgetMeter *definitionPageMeter = nullptr;
    CusConDefinitionWidgetEq *definitionPageEq = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *loadButton = nullptr;
    QLabel *warningLabel = nullptr;
    QPushButton *editValuesButton = nullptr;
    QPushButton *replaceCusConButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
};
