/*
 * Shows a RescuePointsModel in a table beside a details pane and restores the selected point when
 * accepted. The selection drives the pane and the restore button. A model reset, as after a
 * deletion, refreshes the summary as well. The dialog lends the model a question that captures the
 * dialog, and takes it back on destruction.
 */
#include "app/common/restorerescuepointdialog.h"

#include "app/common/prompter.h"
#include "app/common/rescuepointsmodel.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/scaling/scaler.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

RestoreRescuePointDialog::RestoreRescuePointDialog(RescuePointsModel *model, QWidget *parent)
    : QDialog(parent), m_model(model)
{
    setWindowTitle(tr("Restore/Manage Rescue Points..."));
    resize(ZanGui::Scaler(this).size(QSize(505, 350)));
    auto *grid = new QGridLayout(this);
    // Placeholder text, replaced by updateSummary() before the constructor ends.
    m_summary = new QLabel(tr("Found M rescue points, N of which are understood by this version."));
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    grid->addWidget(m_summary, 0, 0, 1, 2);

    m_table = new ZanGui::RowWiseHoverTableView;
    m_table->setObjectName(QStringLiteral("overviewTable"));
    m_table->setProperty("hasHeader", true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->setModel(model);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow both the call for all sections, which would override it, and setModel(), without
    // which section 1 does not exist.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto *delegate = new ZanGui::FancyTableDelegate(m_table);
    m_table->setItemDelegate(new ZanGui::RowWiseHoverDelegateDecorator(delegate, m_table));
    grid->addWidget(m_table, 1, 0);

    m_details = new QTextBrowser;
    m_details->setObjectName(QStringLiteral("detailsView"));
    grid->addWidget(m_details, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_restore = new QPushButton(tr("Restore Selected Rescue Point"));
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_restore);
    // Adding the row to the grid also makes the dialog the parent of both buttons.
    grid->addLayout(buttons, 2, 0, 1, 2);

    model->setDeleteConfirmation([this](const QString &fileName) {
        return Prompter::current().confirmDestructive(
            this, tr("Delete Rescue Point"),
            tr("Delete the rescue point \"%1\"? It cannot be restored afterwards.").arg(fileName), tr("Delete"));
    });
    // setModel() gives the view a new selection model, so this connection has to be made after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RestoreRescuePointDialog::onSelectionChange);
    // A reset drops the selection without emitting selectionChanged, so the pane and the button
    // would keep showing the old point if they were not updated here.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        updateSummary();
        onSelectionChange();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_restore, &QPushButton::clicked, this, &RestoreRescuePointDialog::accept);
    // No signal has arrived yet, so the first summary and the disabled restore button are set by
    // hand.
    updateSummary();
    onSelectionChange();
}

RestoreRescuePointDialog::~RestoreRescuePointDialog()
{
    // The model outlives the dialog; its question must not reach back into it.
    m_model->setDeleteConfirmation(nullptr);
}

void RestoreRescuePointDialog::accept()
{
    // Runs before the base class hides the dialog and sets its result. With no row selected
    // nothing is restored, yet the dialog still closes as accepted.
    restoreSelectedPoint();
    QDialog::accept();
}

void RestoreRescuePointDialog::restoreSelectedPoint()
{
    // Asks for column 0 to get one index per row; single selection leaves at most one.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    if (!rows.isEmpty())
        m_model->restoreFromIdx(rows.first());
}

void RestoreRescuePointDialog::onSelectionChange()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    m_restore->setEnabled(!rows.isEmpty());
    if (rows.isEmpty())
        m_details->clear();
    else
        m_details->setHtml(rows.first().data(Qt::UserRole).toString());
}

void RestoreRescuePointDialog::updateSummary()
{
    // The count alone would call a damaged point one of a newer version: the reasons follow it.
    const QStringList reasons = m_model->unusableReasons();
    // Each reason gets a line of its own below the count; without reasons the count stands alone.
    m_summary->setText(summaryText(m_model->rowCount(), m_model->nUseableRescuePoints())
                       + (reasons.isEmpty() ? QString() : QLatin1Char('\n') + reasons.join(QLatin1Char('\n'))));
}

// The order of the tests matters: n = 1 is settled first, so a single point never reads "all of
// which". After that 3 of 3 gives "all", 0 of 3 "none", 1 of 3 "one", and 2 of 5 fills in both
// numbers.
QString RestoreRescuePointDialog::summaryText(int n, int u)
{
    if (n == 0)
        return tr("No rescue points found.");
    if (n == 1)
        return u == 1 ? tr("Found one rescue point which is understood by this version.")
                      : tr("Found one rescue point which is not understood by this version.");
    if (u == n)
        return tr("Found %1 rescue points, all of which are understood by this version.").arg(n);
    if (u == 0)
        return tr("Found %1 rescue points, none of which are understood by this version.").arg(n);
    if (u == 1)
        return tr("Found %1 rescue points, one of which is understood by this version.").arg(n);
    // The first arg() replaces the lowest marker, %1, and the second then fills %2.
    return tr("Found %1 rescue points, %2 of which are understood by this version.").arg(n).arg(u);
}
