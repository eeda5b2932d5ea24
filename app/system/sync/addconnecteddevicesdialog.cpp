/*
 * Offers the rows of a connected devices model for selection and adds the selected ones to the
 * scenario. start() shows the dialog and preselects the enabled rows, each selection change
 * updates the OK button, and accept() passes the chosen row numbers to the model's addRowToDb()
 * before closing. The constructor selects nothing, so start() is the call that opens the dialog
 * ready for use.
 */
#include "app/system/sync/addconnecteddevicesdialog.h"

#include "app/system/kit/dialogsizing.h"

#include "qel/mapping/systemconnecteddevicesmodel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

AddConnectedDevicesDialog::AddConnectedDevicesDialog(Qel::SystemConnectedDevicesModel *model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_table(new QTableView(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    // The model is required: start() and accept() use it without a null check. As it is not owned,
    // it must also outlive the dialog.
    Q_ASSERT(model);
    setObjectName(QStringLiteral("AddConnectedDevicesDialog"));
    setWindowTitle(tr("Add Connected Devices to Scenario"));
    resize(Kos::Kep::openingDialogSize(this, QSize(500, 300)));
    m_table->setObjectName(QStringLiteral("devicesTable"));
    // In this mode a click toggles one row and leaves the others selected, so single devices can
    // be dropped from the preselection.
    m_table->setSelectionMode(QAbstractItemView::MultiSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setProperty("hasHeader", true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->addWidget(m_table);
    layout->addWidget(m_buttons);

    // Must come before the resize mode of column 0, which needs the column to exist, and before
    // the connection below, since setModel() replaces the selection model.
    m_table->setModel(model);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionsClickable(false);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Add Selected Devices"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &AddConnectedDevicesDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &AddConnectedDevicesDialog::reject);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AddConnectedDevicesDialog::updateButtonState);
    updateButtonState();
}

AddConnectedDevicesDialog::~AddConnectedDevicesDialog() = default;

void AddConnectedDevicesDialog::start()
{
    showNormal();
    raise();
    QItemSelectionModel *selection = m_table->selectionModel();
    // Drops what was left from an earlier showing, so that the selection depends only on the rows'
    // present flags. With three rows of which the second is disabled, rows 0 and 2 end up
    // selected.
    selection->clearSelection();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->flags(m_model->index(row, 0)) & Qt::ItemIsEnabled)
            selection->select(m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void AddConnectedDevicesDialog::accept()
{
    // Rows are read first: each addition may change the table's rows.
    QVector<int> rows;
    // Gives one index per fully selected row, so a row is listed once however many columns it has.
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows(0))
        rows.append(index.row());
    for (int row : rows)
        m_model->addRowToDb(row);
    QDialog::accept();
}

void AddConnectedDevicesDialog::updateButtonState()
{
    // The state is taken from the selection model on each call, so the order of selecting and
    // clearing in start() does not matter to the button.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_table->selectionModel()->hasSelection());
}
