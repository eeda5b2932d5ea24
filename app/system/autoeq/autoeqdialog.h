#pragma once

#include <QDialog>
#include <QPointer>

class QTabWidget;
class ApplyAutoEqWidget;
class ModelCurveWidget;

namespace Qel {
class AutoEqObject;
class ScenarioDbManager;
class SystemConnectedDevicesModel;
} // namespace Qel

// The two pages of one subsystem's auto-EQ: its model curve, then where to apply it. Modeless and
// reused; while it shows a subsystem the subsystem keeps its model curve computed. Any change of the
// routing or of the set of devices rejects it, since the channels being edited may be gone.
class AutoEqDialog : public QDialog
{
    Q_OBJECT

public:
    AutoEqDialog(Qel::ScenarioDbManager *manager, const Qel::SystemConnectedDevicesModel *connectedDevices,
                 QWidget *parent = nullptr);
    ~AutoEqDialog() override;

    void showForAutoEq(Qel::AutoEqObject *autoEq);
    void setAutoEq(Qel::AutoEqObject *autoEq);
    Qel::AutoEqObject *autoEq() const { return m_autoEq.data(); }

    ModelCurveWidget *modelCurveWidget() const { return m_modelCurve; }
    ApplyAutoEqWidget *applyWidget() const { return m_apply; }
    QTabWidget *tabs() const { return m_tabs; }

public slots:
    void accept() override;
    void reject() override;

private:
    void setInterest(Qel::AutoEqObject *autoEq);

    QTabWidget *m_tabs;
    ModelCurveWidget *m_modelCurve;
    ApplyAutoEqWidget *m_apply;
    QPointer<Qel::AutoEqObject> m_autoEq;
    QPointer<Qel::AutoEqObject> m_interest;
    QMetaObject::Connection m_destroyedConnection;
};
