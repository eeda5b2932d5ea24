/*
 * Joins the model curve page and the apply page in one dialog and hands both the same subsystem.
 * setAutoEq() is the single switch: it moves the registered interest, the destroyed connection and
 * both pages together. Accepting and rejecting both end by setting no subsystem, and only
 * accepting lets the apply page write first.
 */
#include "app/system/autoeq/autoeqdialog.h"

#include "app/system/autoeq/applyautoeqwidget.h"
#include "app/system/kit/dialogsizing.h"
#include "app/system/autoeq/modelcurvewidget.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/routingmodel.h"
#include "qel/store/scenariodbmanager.h"

#include <QTabWidget>
#include <QVBoxLayout>

AutoEqDialog::AutoEqDialog(Qel::ScenarioDbManager *manager, const Qel::SystemConnectedDevicesModel *connectedDevices,
                           QWidget *parent)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_modelCurve(new ModelCurveWidget(manager, m_tabs)),
      m_apply(new ApplyAutoEqWidget(manager, connectedDevices, m_tabs))
{
    setObjectName(QStringLiteral("AutoEqDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(m_tabs);
    m_tabs->addTab(m_modelCurve, tr("Model Curve"));
    m_tabs->addTab(m_apply, tr("Apply to DSPs"));
    setMinimumSize(Kos::Kep::openingDialogSize(this, QSize(800, 480)));

    // The page only asks; going through the dialog's own accept() is what triggers the writing.
    connect(m_apply, &ApplyAutoEqWidget::acceptRequested, this, &AutoEqDialog::accept);
    connect(m_apply, &ApplyAutoEqWidget::rejectRequested, this, &AutoEqDialog::reject);
    connect(m_modelCurve, &ModelCurveWidget::continueRequested, this, [this] { m_tabs->setCurrentWidget(m_apply); });
    // The channels being edited may be gone: close without applying.
    if (auto *routing = manager->part<Qel::RoutingModel>()) {
        connect(routing, &Qel::RoutingModel::objectChanged, this, &AutoEqDialog::reject);
        connect(routing, &QAbstractItemModel::rowsRemoved, this, &AutoEqDialog::reject);
        connect(routing, &QAbstractItemModel::rowsInserted, this, &AutoEqDialog::reject);
        connect(routing, &QAbstractItemModel::modelReset, this, &AutoEqDialog::reject);
    }
    if (auto *devices = manager->part<Qel::DevicesModel>()) {
        connect(devices, &QAbstractItemModel::modelReset, this, &AutoEqDialog::reject);
        connect(devices, &QAbstractItemModel::rowsRemoved, this, &AutoEqDialog::reject);
        connect(devices, &QAbstractItemModel::rowsInserted, this, &AutoEqDialog::reject);
    }
}

// Gives back a registration that is still held, so that the subsystem does not count an interest
// that has no dialog behind it.
AutoEqDialog::~AutoEqDialog()
{
    setInterest(nullptr);
}

void AutoEqDialog::showForAutoEq(Qel::AutoEqObject *autoEq)
{
    m_tabs->setCurrentIndex(0);
    setAutoEq(autoEq);
    if (isHidden() || isMinimized())
        showNormal();
    raise();
}

void AutoEqDialog::setAutoEq(Qel::AutoEqObject *autoEq)
{
    // Showing the same subsystem again therefore leaves the pages as they are; showForAutoEq()
    // then just returns to the first tab and raises the window.
    if (autoEq == m_autoEq.data())
        return;
    disconnect(m_destroyedConnection);
    m_autoEq = autoEq;
    setInterest(autoEq);
    if (autoEq) {
        setWindowTitle(tr("Auto EQ for \"%1\"...").arg(autoEq->name()));
        // Closes without writing: nothing the pages hold belongs to a live subsystem any more.
        m_destroyedConnection = connect(autoEq, &QObject::destroyed, this, &AutoEqDialog::reject);
    }
    m_modelCurve->setAutoEq(autoEq);
    m_apply->setAutoEq(autoEq);
}

void AutoEqDialog::setInterest(Qel::AutoEqObject *autoEq)
{
    if (autoEq == m_interest.data())
        return;
    // The early return guarantees that old and new differ, so each registration is matched by one
    // unregistration. m_interest is a guarded pointer: a subsystem destroyed meanwhile reads as
    // null and is skipped.
    if (autoEq)
        autoEq->registerInterest();
    if (m_interest)
        m_interest->unregisterInterest();
    m_interest = autoEq;
}

void AutoEqDialog::accept()
{
    // Must come before setAutoEq(nullptr), which takes the subsystem away from the page that is to
    // write its EQ.
    m_apply->accept();
    setAutoEq(nullptr);
    QDialog::accept();
}

void AutoEqDialog::reject()
{
    setAutoEq(nullptr);
    QDialog::reject();
}
