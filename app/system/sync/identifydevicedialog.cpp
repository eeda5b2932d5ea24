/*
 * Shows a table of the connected devices that fit one scenario object, preselects a likely match
 * and maps the chosen device to the object. A proxy model narrows the system's device list to
 * compatible rows, writes the status texts and disables rows that cannot be chosen. The table's
 * selection is the shared state: a change of it refreshes the Ok button and the info boxes, and
 * accept() reads the device back from it. The model has to be set before the selection signals are
 * connected, because setting a model replaces the selection model.
 */
#include "app/system/sync/identifydevicedialog.h"

#include "app/system/kit/dialogsizing.h"

#include "qel/mapping/devicemapper.h"
#include "qel/mapping/isdevicecompatible.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/preset/deviceaudiodescription.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/store/commonfieldkeys.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

using Status = Qel::SystemConnectedDevicesModel::IdentificationStatus;
// Column of the source model whose text and tooltip the proxy supplies itself; it has to follow
// that model's column order.
constexpr int StatusColumn = 3;

bool choosable(Status status)
{
    return status == Status::Ready || status == Status::SpecialDevice;
}

// The connected devices whose model fits the object; the status column tells whether each can be chosen.
class FilterFmiProxyModel : public QSortFilterProxyModel
{
public:
    FilterFmiProxyModel(Qel::SystemConnectedDevicesModel *devices, Qel::DeviceObject *object, QObject *parent)
        : QSortFilterProxyModel(parent), m_devices(devices), m_object(object)
    {
        // Comes after the members are set, because filtering calls filterAcceptsRow(), which reads
        // both of them.
        setSourceModel(devices);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Other columns, and other roles of the status column, pass through to the source model
        // unchanged.
        if (index.column() != StatusColumn || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QSortFilterProxyModel::data(index, role);
        const bool display = role == Qt::DisplayRole;
        switch (statusOf(index)) {
        case Status::Ready:
        case Status::SpecialDevice:
            return display ? tr("Ready") : tr("Device is ready to be identified");
        case Status::FirmwareTooOld:
            return display ? tr("FW Too Old") : tr("The device needs a firmware update");
        case Status::Installed:
            return display ? tr("Installed") : tr("Device is already part of this scenario");
        default:
            return QStringLiteral("?");
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // A row that cannot be chosen stays visible but loses ItemIsEnabled, so the user cannot
        // select it. The dialog's preselection tests the same flag.
        return choosable(statusOf(index)) ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsSelectable;
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        // Once the object has been destroyed the QPointer is null and no row is accepted.
        return m_object && Qel::isDeviceCompatible(m_devices->deviceForRow(sourceRow), m_object);
    }

private:
    Status statusOf(const QModelIndex &index) const
    {
        // Proxy rows and source rows differ as soon as a row is filtered out: if source row 0 is
        // incompatible, proxy row 0 is source row 1. The index is therefore mapped before the
        // device is looked up.
        return m_devices->identificationStatus(m_devices->deviceForRow(mapToSource(index).row()));
    }

    // The class has no Q_OBJECT of its own, so an inherited tr() would search the base class's
    // context; this one finds the texts under the dialog's.
    static QString tr(const char *text) { return IdentifyDeviceDialog::tr(text); }

    Qel::SystemConnectedDevicesModel *m_devices;
    QPointer<Qel::DeviceObject> m_object;
};

QLabel *addLabel(QGridLayout *grid, int row, int column, const char *name, const QString &text)
{
    // Created without a parent; adding it to a grid that is already installed on a group box makes
    // that box its owner.
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    grid->addWidget(label, row, column);
    return label;
}

} // namespace

IdentifyDeviceDialog::IdentifyDeviceDialog(Qel::SystemConnectedDevicesModel *model, Qel::DeviceObject *object,
                                           QWidget *parent)
    : QDialog(parent)
    , m_mapper(model->mapper())
    , m_object(object)
    , m_table(new ZanGui::RowWiseHoverTableView(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this))
{
    Q_ASSERT(model && object);
    setObjectName(QStringLiteral("IdentifyDeviceDialog"));
    setWindowTitle(tr("Identify Device"));
    resize(Kos::Kep::openingDialogSize(this, QSize(434, 389)));

    m_table->setObjectName(QStringLiteral("deviceTable"));
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setProperty("hasHeader", true);
    m_table->verticalHeader()->hide();
    auto *project = new QGroupBox(tr("Project"), this);
    project->setObjectName(QStringLiteral("groupBox_2"));
    auto *projectGrid = new QGridLayout(project);
    projectGrid->setObjectName(QStringLiteral("gridLayout"));
    addLabel(projectGrid, 0, 0, "label", tr("<b>Name:</b>"));
    addLabel(projectGrid, 1, 0, "label_2", tr("<b>Active Preset:</b>"));
    m_projectNameLabel = addLabel(projectGrid, 0, 1, "projectNameLabel", QStringLiteral("xyz"));
    m_projectPresetLabel = addLabel(projectGrid, 1, 1, "projectPresetLabel", QStringLiteral("nice preset"));
    auto *selected = new QGroupBox(tr("Selected Device"), this);
    selected->setObjectName(QStringLiteral("groupBox_3"));
    auto *selectedGrid = new QGridLayout(selected);
    selectedGrid->setObjectName(QStringLiteral("gridLayout_2"));
    addLabel(selectedGrid, 0, 0, "label_5", tr("<b>Name:</b>"));
    addLabel(selectedGrid, 1, 0, "label_6", tr("<b>Active Preset:</b>"));
    m_devNameLabel = addLabel(selectedGrid, 0, 1, "devNameLabel", QStringLiteral("xyz"));
    m_devPresetLabel = addLabel(selectedGrid, 1, 1, "devPresetLabel", QStringLiteral("nice preset"));
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    auto *boxes = new QHBoxLayout;
    boxes->setObjectName(QStringLiteral("horizontalLayout"));
    boxes->addWidget(project);
    boxes->addWidget(selected);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->addWidget(m_table);
    layout->addLayout(boxes);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &IdentifyDeviceDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &IdentifyDeviceDialog::reject);

    m_table->setItemDelegate(new ZanGui::RowWiseHoverDelegateDecorator(new QStyledItemDelegate(this), m_table));
    const QString name = object->get(Qel::CommonField::Name);
    auto *filter = new FilterFmiProxyModel(model, object, this);
    m_table->setModel(filter);
    // Must follow setModel(): the mode of a single section can be set only once that section
    // exists.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionsClickable(false);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IdentifyDeviceDialog::updateButtonState);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IdentifyDeviceDialog::updateDeviceBox);

    // The device named like the object first, else the first one that can be chosen.
    const auto selectRow = [&](int row) {
        // Selects the entire row, because selectedRows(), which selectedDevice() uses, reports a
        // row only when all its columns are selected.
        m_table->selectionModel()->select(filter->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    // Names are compared without surrounding spaces, and a match must also be enabled. For an
    // object "Left " and the rows "Left" (installed), "Sub" and "Left" (ready), row 2 is selected.
    // The loop ends at the first hit.
    for (int row = 0; row < filter->rowCount() && !m_table->selectionModel()->hasSelection(); ++row) {
        const QModelIndex first = filter->index(row, 0);
        if (first.data().toString().trimmed() == name.trimmed() && (filter->flags(first) & Qt::ItemIsEnabled))
            selectRow(row);
    }
    // Does nothing if a name matched. If no row is enabled either, the selection stays empty and
    // Ok is disabled below.
    for (int row = 0; row < filter->rowCount() && !m_table->selectionModel()->hasSelection(); ++row)
        if (filter->flags(filter->index(row, 0)) & Qt::ItemIsEnabled)
            selectRow(row);

    m_projectNameLabel->setText(name);
    // Called directly because an empty selection has sent no signal, and the button and labels
    // still need their first values.
    updateButtonState();
    updateDeviceBox();
}

IdentifyDeviceDialog::~IdentifyDeviceDialog() = default;

Zan::Device *IdentifyDeviceDialog::selectedDevice() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return nullptr;
    // The device travels as a QObject pointer in the user role of column 0; the cast gives null if
    // the value is of another type.
    return qobject_cast<Zan::Device *>(rows.first().data(Qt::UserRole).value<QObject *>());
}

void IdentifyDeviceDialog::accept()
{
    Zan::Device *device = selectedDevice();
    // Without a device, or after the object has been destroyed, the dialog simply stays open.
    if (!device || !m_object)
        return;
    // Mapped before the base class closes the dialog, so whoever reacts to accepted() already
    // finds the mapping in place.
    m_mapper->mapDeviceToObject(device, m_object);
    QDialog::accept();
}

void IdentifyDeviceDialog::updateButtonState()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_table->selectionModel()->hasSelection());
}

void IdentifyDeviceDialog::updateDeviceBox()
{
    const Zan::Device *device = selectedDevice();
    if (!device) {
        m_devNameLabel->setText(QStringLiteral("---"));
        m_devPresetLabel->setText(QStringLiteral("---"));
        return;
    }
    m_devNameLabel->setText(device->name());
    m_devPresetLabel->setText(Qel::deviceAudioDescription(device->presetListSyncer(), tr("(Unnamed Preset)")));
    const auto *amp = qobject_cast<const Qel::AmplifierObject *>(m_object.data());
    // The project's preset name is looked up in the selected device's list, so it can change with
    // the selection. If the amplifier's active index is 4 and the device calls that preset "Club",
    // "Club" is shown; an empty name becomes "(Unnamed Preset)". Objects that are not amplifiers,
    // or a device without a list, give "(UI State)".
    if (amp && device->presetListSyncer()) {
        const QString name = device->presetListSyncer()->presetList().nameByPresetIdx(amp->activeBasePresetIndex());
        m_projectPresetLabel->setText(name.isEmpty() ? tr("(Unnamed Preset)") : name);
    } else
        m_projectPresetLabel->setText(tr("(UI State)"));
}
