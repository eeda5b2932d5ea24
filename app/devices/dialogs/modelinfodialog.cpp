#include "app/devices/dialogs/modelinfodialog.h"

#include "app/common/prompter.h"
#include "app/devices/dialogs/modelinfotablemodel.h"
#include "zan/devices/device.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zangui/input/clampingboxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A spin box editor of a fixed range.
class SpinBoxDelegate : public QStyledItemDelegate
{
public:
    SpinBoxDelegate(int minimum, int maximum, int base, QObject *parent)
        : QStyledItemDelegate(parent), m_minimum(minimum), m_maximum(maximum), m_base(base)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new ZanGui::ClampingSpinBox(parent);
        box->setRange(m_minimum, m_maximum);
        box->setDisplayIntegerBase(m_base);
        if (m_base == 16)
            box->setPrefix(QStringLiteral("0x"));
        box->setFrame(false);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QSpinBox *>(editor)->setValue(index.data(Qt::EditRole).toInt());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = static_cast<QSpinBox *>(editor);
        box->interpretText();
        model->setData(index, box->value(), Qt::EditRole);
    }

private:
    int m_minimum, m_maximum, m_base;
};

constexpr int LastVendorSerial = 0xFFFE;

} // namespace

ModelInfoDialog::ModelInfoDialog(Zan::Device *device, QWidget *parent)
    : QDialog(parent)
    , m_device(device)
    , m_model(new ModelInfoTableModel(device, this))
    , m_table(new QTableView(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("ModelInfoDialog"));
    resize(400, 300);
    setWindowTitle(tr("Model Info for \"%1\"").arg(device->name()));
    m_table->setObjectName(QStringLiteral("modelInfoTable"));
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setModel(m_model);
    m_table->setItemDelegateForColumn(0, new SpinBoxDelegate(1, 0xFFFF, 16, m_table));      // the model id
    m_table->setItemDelegateForColumn(2, new SpinBoxDelegate(0, LastVendorSerial, 10, m_table)); // the serial
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->addWidget(m_table);
    layout->addWidget(m_buttons);
    connect(device, &Zan::Device::onlineStateChanged, this, &ModelInfoDialog::updateOkayButtonState);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ModelInfoDialog::updateOkayButtonState);
    updateOkayButtonState();
}

void ModelInfoDialog::updateOkayButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_device->isOnline() && m_model->hasChanges());
}

void ModelInfoDialog::accept()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (int row : m_model->editedRows()) {
        Zan::SubmitDeviceDataRequest *request = m_device->submitDeviceDataExtension(m_model->blockForRow(row), quint8(row));
        if (!request)
            continue;
        ++m_pending;
        connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
            if (!m_failed)
                QApplication::restoreOverrideCursor();
            m_failed = true;
            Prompter::current().tell(this, Prompter::Icon::Critical, tr("Error Setting Model Info"),
                                     tr("Something went wrong while trying to assign new model data to \"%1\":\n%2")
                                         .arg(m_device->name(), Zan::AbstractRequest::reasonToString(reason)));
            close();
        });
        connect(request, &Zan::AbstractRequest::finished, this, [this] {
            if (m_failed || --m_pending > 0)
                return;
            QApplication::restoreOverrideCursor();
            close();
        });
    }
    if (m_pending == 0) {
        QApplication::restoreOverrideCursor();
        close();
    }
}
