/*
 * Offers the unused measurements of a project and removes the ones left selected. exec() starts
 * the search and runs the dialog, the answer arrives in showUnused(), which fills the list, and
 * accept() turns selected rows back into ids. m_names and m_unused run in parallel, row r showing
 * the name of m_unused[r], so they have to be filled together and in the same order. Until the
 * search has answered, m_unused is empty and accept() removes nothing.
 */
#include "app/designer/measurement/measurementcleanupdialog.h"

#include "app/common/prompter.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectstore.h"
#include "app/logging.h"
#include "qel/project/measurementlistmodel.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

MeasurementCleanUpDialog::MeasurementCleanUpDialog(PresetManager *manager, QWidget *parent)
    : QDialog(parent)
    , m_manager(manager)
    , m_measurements(manager->measurementListModel())
    , m_busy(new ZanGui::ExtendedBusyAnimation(QStringLiteral("://resources/busy.gif"), this))
    , m_label(new QLabel(tr("The following measurements are not in use within this project and can thus be removed. "
                            "Select to delete, unselect to keep:")))
    , m_list(new QListView)
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
    , m_names(new QStringListModel(this))
{
    setWindowTitle(tr("Clean Up Project"));
    resize(ZanGui::Scaler(this).size(QSize(328, 277)));
    m_label->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("measurementListView"));
    // QStringListModel items are editable by default; the names here are only for display.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setDropIndicatorShown(false);
    // A plain click toggles one row in this mode, so unselecting a measurement to keep leaves the
    // others selected.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setModel(m_names);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    m_busy->setExplanation(tr("Preparing Project for Clean-up..."));
    m_busy->setAutoFillBackground(true);
    m_busy->setStyleSheet(busyStyleSheet());
    connect(m_buttons, &QDialogButtonBox::accepted, this, &MeasurementCleanUpDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString MeasurementCleanUpDialog::busyStyleSheet()
{
    return QStringLiteral("QWidget {background: rgba(51,43,31,180);border-radius: 2;}QLabel {color: rgb(242, 240, "
                          "237);background: transparent;}");
}

int MeasurementCleanUpDialog::exec()
{
    // Set before the search starts, so that an answer given within the call itself still finds the
    // overlay on and switches it off.
    m_busy->setBusy(true);
    // The search may answer after the dialog is gone (closed while the write-back ran).
    QPointer<MeasurementCleanUpDialog> self(this);
    m_manager->project()->findUnusedMeasurements([self](const QList<int> &ids) {
        if (self)
            self->showUnused(ids);
    });
    return QDialog::exec();
}

void MeasurementCleanUpDialog::showUnused(const QList<int> &ids)
{
    m_busy->setBusy(false);
    m_unused = ids;
    if (ids.isEmpty()) {
        m_label->setText(tr("There are no unused measurements in this project."));
        m_list->hide();
        // The connections are on the button box, not on its buttons, so the new OK button still
        // reaches accept(), which then just closes.
        m_buttons->setStandardButtons(QDialogButtonBox::Ok);
        return;
    }
    QStringList names;
    for (int id : ids)
        names << m_measurements->nameById(id);
    m_names->setStringList(names);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Remove Selected Measurements"));
    // Has to follow setStringList(), whose model reset would drop the selection.
    m_list->selectAll();
}

void MeasurementCleanUpDialog::accept()
{
    QStringList failed;
    if (!m_unused.isEmpty()) {
        // Ids first: each removal reloads the model, the selection names positions of the kept list.
        QList<int> selected;
        // With m_unused holding 4, 9, 12 and rows 0 and 2 selected, this collects the ids 4 and
        // 12.
        for (const QModelIndex &index : m_list->selectionModel()->selectedRows(0))
            selected << m_unused.value(index.row());
        for (int id : selected) {
            // Read before the removal, so that a failure can be reported by name.
            const QString name = m_measurements->nameById(id);
            if (!m_measurements->removeMeasurementById(id))
                failed << name;
        }
    }
    if (!failed.isEmpty()) {
        qCWarning(lcApp) << "Could not remove the measurements" << failed;
        Prompter::current().tell(this, Prompter::Icon::Warning, tr("Clean Up Project"),
                                 tr("These measurements could not be removed:\n%1").arg(failed.join(QLatin1Char('\n'))));
    }
    // Reached after failures too: the dialog closes once they have been told.
    QDialog::accept();
}
