/*
 * Asks which device's values should win when the devices of a controller disagree, and has the
 * syncer carry them to the others. The model holds the choice and the last table column edits it
 * through radio buttons; the dialog reads it only in accept(). Cancel goes straight to reject()
 * and starts no sync.
 */
#include "app/devices/cuscon/cusconresolveconflictdialog.h"

#include "app/devices/cuscon/cusconresolveconflictmodel.h"
#include "qel/cuscon/devicesyncer.h"
#include "zangui/delegates/radiobuttondelegate.h"
#include "zangui/delegates/readonlydelegate.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CusConResolveConflictDialog::CusConResolveConflictDialog(Qel::Cus::DeviceSyncer *syncer, QWidget *parent)
    : QDialog(parent),
      m_syncer(syncer),
      m_model(new CusConResolveConflictModel(syncer, this)),
      m_label(new QLabel(tr("To resolve the conflict, select one device from which parameters are synced to the others:"), this)),
      m_deviceTable(new QTableView(this)),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("CusConResolveConflictDialog"));
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    m_deviceTable->setObjectName(QStringLiteral("deviceTable"));
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_deviceTable);
    layout->addWidget(m_buttonBox);

    m_deviceTable->setModel(m_model);
    m_deviceTable->setFocusPolicy(Qt::NoFocus);
    // The choice lives in the radio button column, so the table's own selection is turned off.
    m_deviceTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_deviceTable->setProperty("hasHeader", true);
    QHeaderView *header = m_deviceTable->horizontalHeader();
    header->show();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would reset it, and setModel(), since column 0
    // has to exist.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionsClickable(false);
    m_deviceTable->verticalHeader()->hide();
    m_deviceTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_deviceTable->verticalHeader()->setMinimumSectionSize(30);
    m_deviceTable->setItemDelegate(new ZanGui::ReadOnlyDelegate(m_deviceTable));
    // A column delegate takes precedence over the table's read-only one. With two conflicts the
    // model has four columns, so the radio buttons go to column 3.
    m_deviceTable->setItemDelegateForColumn(m_model->columnCount() - 1, new ZanGui::RadioButtonDelegate(m_deviceTable));

    setWindowTitle(tr("Conflict in \"%1\"...").arg(syncer->displayName()));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Sync Selected Values to All Devices"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &CusConResolveConflictDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &CusConResolveConflictDialog::reject);
}

void CusConResolveConflictDialog::accept()
{
    // Null only when the syncer had no devices; the dialog then closes without a sync.
    if (Zan::Device *source = m_model->selectedDevice())
        m_syncer->triggerInterDeviceSync(source);
    QDialog::accept();
}
