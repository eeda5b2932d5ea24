#pragma once

#include "zan/cuscon/cusconvalue.h"
#include "zangui/widgets/glassoverlay.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QSignalTransition;
class QStackedWidget;
class QState;
class QStateMachine;
class QTableView;

namespace Zan {
class CusConDefinition;
class Device;
} // namespace Zan

namespace Qel {
class DeviceTypeExpert;
}

namespace Qel::Cus {
class DeviceSyncer;
class Manager;
class SubmissionModel;
} // namespace Qel::Cus

// Installs a controller definition on its devices over the creator window: a warning first, then the
// definition, the removal of the version it replaces and the first values, with a row per device. After
// a failure the user retries (only the devices that have not accepted it are sent it again), leaves the
// controller partly installed, or removes what was installed and goes back to the creator.
class CusConDefinitionSubmitDialog : public ZanGui::GlassOverlay
{
    Q_OBJECT

public:
    enum Result { Closed = 0, BackToCreator = 1 };
    Q_ENUM(Result)

    CusConDefinitionSubmitDialog(Qel::Cus::Manager *manager, std::shared_ptr<const Qel::DeviceTypeExpert> typeExpert,
                                 QWidget *parent);
    ~CusConDefinitionSubmitDialog() override;

    void run(std::vector<Zan::Device *> devices, std::unique_ptr<Zan::CusConDefinition> definition,
             Qel::Cus::DeviceSyncer *replaced, std::optional<Zan::CusConValues> values);
    void done(Result result);

    QLabel *msgLabel() const { return m_msgLabel; }
    QTableView *devicesTable() const { return m_devicesTable; }
    QStackedWidget *buttonBoxStack() const { return m_buttonBoxStack; }
    QPushButton *closeButton() const { return m_closeButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *retryButton() const { return m_retryButton; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *qpCancelButton() const { return m_qpCancelButton; }
    QPushButton *qpOkButton() const { return m_qpOkButton; }
    Qel::Cus::SubmissionModel *model() const { return m_model; }
    // The name of the state the installation is in ("Instruction", "Installing", ... "Retrying").
    QString stateName() const;

signals:
    // The controller is on the devices (also when its old version or its values could not all follow).
    void completed();
    void finished(CusConDefinitionSubmitDialog::Result result);

private slots:
    void showInstruction();
    void beginInstalling();
    void beginRetrying();
    void onRemoveOrigEnter();
    void beginUploadingVals();
    void onComplete();
    void onFailed();
    void onFailedPartially();
    void onFailedRemove();
    void onFailedSubmitValues();
    void finish();
    void goBack();
    void tidyUpAndGoBack();
    void updateButtonStates();

private:
    void buildForm();
    void buildStates();
    QState *addState(const char *name, int page, std::optional<bool> tableVisible, std::optional<bool> closeEnabled);
    void setMessage(const QString &text, bool alert = false);
    QString displayName() const;
    int nTargets() const { return int(m_devices.size()); }

    QLabel *m_msgLabel;
    QTableView *m_devicesTable;
    QStackedWidget *m_buttonBoxStack;
    QPushButton *m_closeButton;
    QPushButton *m_cancelButton;
    QPushButton *m_retryButton;
    QPushButton *m_backButton;
    QPushButton *m_qpCancelButton;
    QPushButton *m_qpOkButton;
    Qel::Cus::SubmissionModel *m_model;
    std::vector<Zan::Device *> m_devices;
    std::shared_ptr<Zan::CusConDefinition> m_definition;
    QPointer<Qel::Cus::DeviceSyncer> m_replaced;
    std::optional<Zan::CusConValues> m_values;
    QStateMachine *m_machine;
    bool m_startWhenStopped = false;
    QState *m_instruction = nullptr;
    QState *m_installing = nullptr;
    QState *m_retrying = nullptr;
    QState *m_removing = nullptr;
    QState *m_submittingValues = nullptr;
    QState *m_complete = nullptr;
    // Installing's and Retrying's way on once every device took the definition, and the removal's.
    QSignalTransition *m_installedTransition = nullptr;
    QSignalTransition *m_retriedTransition = nullptr;
    QSignalTransition *m_removedTransition = nullptr;
};
