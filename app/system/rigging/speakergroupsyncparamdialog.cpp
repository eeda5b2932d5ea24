/*
 * Lets the user pick one member in a table and writes that member's value of a key to the group.
 * SpeakerGroupSyncParamModel supplies the rows, the selection drives the OK button through
 * updateButtonState(), and accept() hands the picked row's value to writeField(). Cancelling, or a
 * group deleted in the meantime, ends the dialog without a write.
 */
#include "app/system/rigging/speakergroupsyncparamdialog.h"

#include "app/system/kit/dialogsizing.h"

#include "app/system/rigging/speakergroupsyncparammodel.h"

#include "qel/scenario/speakergroupobject.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

SpeakerGroupSyncParamDialog::SpeakerGroupSyncParamDialog(Qel::SpeakerGroupObject *group, Qel::FieldName key,
                                                         QWidget *parent)
    : QDialog(parent)
    , m_key(key)
    , m_group(group)
    , m_model(new SpeakerGroupSyncParamModel(group, key, this))
    , m_table(new ZanGui::RowWiseHoverTableView(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    resize(Kos::Kep::openingDialogSize(this, QSize(400, 300)));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *label = new QLabel(tr("Select one speaker from which parameter are synced to the others..."), this);
    label->setObjectName(QStringLiteral("label"));
    m_table->setObjectName(QStringLiteral("deviceTable"));
    m_table->setMouseTracking(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setProperty("hasHeader", QStringLiteral("true"));
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(label);
    layout->addWidget(m_table);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SpeakerGroupSyncParamDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The model goes in before the headers and the selection are set up: setModel() gives the
    // table a new selection model, and column 0 must exist before it can get a resize mode of its
    // own.
    m_table->setModel(m_model);
    m_table->setItemDelegate(new ZanGui::RowWiseHoverDelegateDecorator(new QStyledItemDelegate(m_table), m_table));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would overwrite it. The name column takes the
    // width that the value column leaves.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionsClickable(false);

    // A null group only leaves the name empty: the model then has no rows, so OK stays disabled.
    const QString name = group ? group->displayName(key) : QString();
    setWindowTitle(tr("Sync %1 in Speaker Group...").arg(name));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Sync %1 in Group").arg(name));
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SpeakerGroupSyncParamDialog::updateButtonState);
    // A rebuild of the rows drops the selection without a selection change.
    connect(m_model, &QAbstractItemModel::modelReset, this, &SpeakerGroupSyncParamDialog::updateButtonState);
    // Nothing is selected yet, so the dialog starts with OK disabled.
    updateButtonState();
}

SpeakerGroupSyncParamDialog::~SpeakerGroupSyncParamDialog() = default;

void SpeakerGroupSyncParamDialog::updateButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_table->selectionModel()->selectedRows().isEmpty());
}

void SpeakerGroupSyncParamDialog::accept()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // accept() is public and can run while OK is disabled; with no row picked the dialog stays
    // open.
    if (rows.isEmpty())
        return;
    // The guarded pointer turns null if the group is deleted while the dialog is open.
    if (!m_group) {
        reject();
        return;
    }
    // selectedRows() gives indexes in column 0, the name column; the model answers Qt::UserRole
    // with the key's value in either column.
    writeField(*m_group, m_key, rows.first().data(Qt::UserRole));
    QDialog::accept();
}
