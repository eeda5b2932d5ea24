/*
 * Lists a scenario's signal connections in a sortable table and adds new ones from four
 * drop-downs. The routing model holds the data and the table sees it through a sorting proxy, so
 * the delegate deals in proxy rows while addRoutingConnection() walks the model's own rows. The
 * delegate asks the model for each cell's editor kind and sends both port edits and button clicks
 * through setModelData(). Below the table, picking a device refills its port list, and the Add
 * button follows the state of all four boxes. A change the model refuses ends in a message to the
 * user.
 */
#include "app/system/window/routingeditor.h"

#include "app/common/prompter.h"
#include "app/logging.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/common/exception.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// These positions have to match the column order of the routing model.
constexpr int TypeColumn = 5;
constexpr int RemoveColumn = 6;
constexpr int IdColumn = 0;
// A column of the devices model, used by the device drop-downs and not by the routing table.
constexpr int DeviceNameColumn = 2;
// The routing table's column of the devices fed.
constexpr int InDeviceColumn = 3;
// Dynamic property on a remove button that tells a real click from any other commit of that cell.
const char *const JustClicked = "justclicked";

// The box's filter model passes the role on to the devices model. Null when the box has no current
// entry.
Qel::DeviceObject *deviceOf(const QComboBox *box)
{
    return box->currentData(Qel::DevicesModel::DeviceObjectRole).value<Qel::DeviceObject *>();
}

// The delegate acts on "button" and "valuelist"; any other text means an ordinary cell without an
// editor.
QString editorKind(const QModelIndex &index)
{
    return index.data(Qel::RoutingModel::EditorKindRole).toString();
}

// The devices offering at least one output port (side 0) or input port (side 1).
class SocketDevicesModel : public QSortFilterProxyModel
{
public:
    // The devices model is kept with its own type as well, because the filter needs
    // deviceObject(), which the generic source model does not offer. It is not owned here.
    SocketDevicesModel(Qel::DevicesModel *devices, int side, QObject *parent)
        : QSortFilterProxyModel(parent), m_devices(devices), m_side(side)
    {
        setSourceModel(devices);
    }

protected:
    // Devices with an empty port list are left out, so a device that can be picked had a port to
    // offer when it was filtered. The parent is ignored, as the devices are treated as a flat
    // list.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        const Qel::DeviceObject *device = m_devices->deviceObject(sourceRow);
        if (!device)
            return false;
        switch (m_side) {
        case 0: return !device->availableOutputs().isEmpty();
        case 1: return !device->availableInputs().isEmpty();
        default: return false;
        }
    }

private:
    Qel::DevicesModel *m_devices;
    int m_side;
};

// Asks room for the sort arrow only in the section that shows it: in every section the arrow took the
// header's height beside the title, and beside the ports' short names the columns kept that room from the
// devices' long ones ('Clone of "My ...').
class RoutingHeader : public QHeaderView
{
public:
    explicit RoutingHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As a table view's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        // The base class reserves room for the arrow in every section while the indicator is
        // shown. It still does the measuring when no indicator is shown, for the sorted section
        // itself, and without a model; the other sections are measured below with the arrow left
        // out.
        if (!isSortIndicatorShown() || logicalIndex == sortIndicatorSection() || !model())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        // The style may still change the font, and measuring before that would give a wrong width.
        ensurePolished();
        // A size set by the model wins over measuring, as it does in the base class.
        const QVariant hint = model()->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
        if (hint.isValid())
            return hint.toSize();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
        // A model that gives no font for the section leaves the header's own font in use.
        QFont titleFont = font.canConvert<QFont>() ? font.value<QFont>() : this->font();
        titleFont.setBold(true); // as the base measures it
        option.fontMetrics = QFontMetrics(titleFont);
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        option.icon = model()->headerData(logicalIndex, orientation(), Qt::DecorationRole).value<QIcon>();
        option.sortIndicator = QStyleOptionHeader::None;
        // The empty size makes the style work from the option alone, so text, icon, font metrics
        // and the missing arrow have to be set before this call.
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

// Port cells edit with a drop-down of the device's ports; remove cells show a button that removes its row.
class RoutingTableDelegate : public QStyledItemDelegate
{
public:
    explicit RoutingTableDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Button cells are not drawn here, since a real widget covers them. Other cells are drawn
        // as usual, with the read-only state added where the model does not allow editing, so that
        // the style can tell them apart.
        if (editorKind(index) != QLatin1String("button")) {
            QStyleOptionViewItem readOnly(option);
            if (!(index.flags() & Qt::ItemIsEditable))
                readOnly.state |= QStyle::State_ReadOnly;
            QStyledItemDelegate::paint(painter, readOnly, index);
            return;
        }
        // Painting also brings the button's enabled state in line with the model's flags, and
        // makes the button if the cell has none yet.
        buttonFor(index)->setEnabled(index.flags() & Qt::ItemIsEnabled);
    }

    // The remove button of a button cell, made if need be.
    QWidget *buttonFor(const QModelIndex &index) const
    {
        QWidget *button = m_view->indexWidget(index);
        if (!button) {
            button = createButtonForIndex(index);
            // The view takes ownership of the button and disposes of it with its row, so it must
            // not be deleted or kept elsewhere.
            m_view->setIndexWidget(index, button);
        }
        return button;
    }

    // The buttons of rows first..last, as the rows come: the column is sized to them before any paint.
    void makeButtons(int first, int last) const
    {
        // This is the proxy, so first and last are rows in sorted order. An empty table gives the
        // range 0 to -1, and the loop does not run.
        const QAbstractItemModel *model = m_view->model();
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model->index(row, RemoveColumn);
            if (editorKind(index) == QLatin1String("button"))
                buttonFor(index)->setEnabled(index.flags() & Qt::ItemIsEnabled);
        }
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Returning null keeps the view from opening an editor. This matters because the table
        // starts editing on every trigger, for all its cells.
        if (editorKind(index) != QLatin1String("valuelist"))
            return nullptr;
        auto *box = new QComboBox(parent);
        box->setFrame(false);
        const QStringList texts = index.data(Qel::RoutingModel::ValueListTextsRole).toStringList();
        const QVariantList values = index.data(Qel::RoutingModel::ValueListValuesRole).toList();
        // value(i) yields an invalid variant where the list of values is shorter than the list of
        // texts, while at(i) would run past the end. With texts "A" and "B" and one value, "B" is
        // added without data.
        for (int i = 0; i < texts.size(); ++i)
            box->addItem(texts.at(i), values.value(i));
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The entry is found by the cell's displayed text, although the entry's data is what
            // gets written back. A text that is not in the list gives index -1, and the box shows
            // no choice.
            box->setCurrentIndex(box->findText(index.data().toString(), Qt::MatchExactly));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // A refused edit or removal is told; the model keeps the row as stored.
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // Stays false both when the model returns false and when it throws, so one message
            // covers both. The exception has to be caught here, as Qt does not support exceptions
            // travelling through its signal and event handling.
            bool written = false;
            try {
                written = model->setData(index, box->currentData(), Qt::EditRole);
            } catch (const Zan::Exception &error) {
                qCWarning(lcApp).noquote() << "Routing change refused:" << error.message();
            }
            if (!written)
                Prompter::current().tell(m_view, Prompter::Icon::Warning, tr("Change Connection"),
                                         tr("The change of the connection could not be stored."));
            return;
        }
        if (qobject_cast<QPushButton *>(editor)) {
            // A commit without the mark from forceCommit() does nothing, so the row is removed for
            // a click only.
            if (editor->property(JustClicked).toBool()) {
                // Cleared before the removal, because the view gives up the button along with its
                // row. It also means a refused removal leaves no mark behind for a later commit.
                editor->setProperty(JustClicked, false);
                bool removed = false;
                try {
                    // The index belongs to the proxy, so the row has to be removed through the
                    // view's model. After sorting, table row 0 may be row 4 of the routing model,
                    // and the proxy translates it.
                    removed = m_view->model()->removeRows(index.row(), 1);
                } catch (const Zan::Exception &error) {
                    qCWarning(lcApp).noquote() << "Routing removal refused:" << error.message();
                }
                if (!removed)
                    Prompter::current().tell(m_view, Prompter::Icon::Warning, tr("Remove Connection"),
                                             tr("The connection could not be removed."));
            }
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QPushButton *createButtonForIndex(const QModelIndex &) const
    {
        // Made without a parent, because setIndexWidget() in buttonFor() adopts it.
        auto *button = new QPushButton;
        if (auto *style = ZanGui::GlobalStyleParams::instance())
            button->setIcon(style->icon(QStringLiteral("minus32"), Zan::IconColourScheme::Table));
        // The class has no Q_OBJECT of its own, so its texts are translated in the context of
        // QStyledItemDelegate.
        button->setToolTip(QStyledItemDelegate::tr("Remove Connection"));
        connect(button, &QPushButton::clicked, this, [this, button] { forceCommit(button); });
        return button;
    }

    // The view answers commitData with setModelData for the button's cell, which removes the row.
    void forceCommit(QPushButton *button) const
    {
        // The mark has to be set first: the view handles the signal within the emit, and
        // setModelData() reads the mark there.
        button->setProperty(JustClicked, true);
        // The signal is not const, while the button is made on the const path from paint().
        emit const_cast<RoutingTableDelegate *>(this)->commitData(button);
    }

    QTableView *m_view;
};

} // namespace

RoutingEditor::RoutingEditor(Qel::ScenarioDbManager *manager, QWidget *parent)
    : QWidget(parent), m_routing(manager->part<Qel::RoutingModel>()), m_proxy(new QSortFilterProxyModel(this)),
      m_routingTable(new QTableView(this)), m_outDevBox(new QComboBox(this)), m_outPortBox(new QComboBox(this)),
      m_inDevBox(new QComboBox(this)), m_inPortBox(new QComboBox(this)), m_addButton(new QPushButton(this))
{
    Q_ASSERT(m_routing);
    setObjectName(QStringLiteral("RoutingEditor"));
    setWindowTitle(tr("Form"));
    resize(400, 595);

    m_routingTable->setObjectName(QStringLiteral("routingTable"));
    m_routingTable->setFocusPolicy(Qt::NoFocus);
    m_routingTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_routingTable->setSelectionMode(QAbstractItemView::NoSelection);
    // Replaced before the columns are hidden and their resize modes set, as those settings belong
    // to the header that is in place at that time.
    m_routingTable->setHorizontalHeader(new RoutingHeader(m_routingTable));
    m_routingTable->setSortingEnabled(true);
    m_routingTable->setProperty("hasHeader", true);
    m_routingTable->verticalHeader()->hide();
    // In design pixels, so the remove buttons keep fitting their rows at every scale.
    m_routingTable->verticalHeader()->setDefaultSectionSize(ZanGui::Scaler(this).px(23));

    auto *groupBox = new QGroupBox(tr("New Connection"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *grid = new QGridLayout(groupBox);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_outDevBox->setObjectName(QStringLiteral("outDevBox"));
    m_outPortBox->setObjectName(QStringLiteral("outPortBox"));
    m_inDevBox->setObjectName(QStringLiteral("inDevBox"));
    m_inPortBox->setObjectName(QStringLiteral("inPortBox"));
    auto *arrow = new QLabel(QStringLiteral("->"), groupBox);
    arrow->setObjectName(QStringLiteral("label_2"));
    // From above to below, device and port side by side: four choices in one row of the narrow pane cut
    // their names.
    grid->addWidget(m_outDevBox, 0, 1);
    grid->addWidget(m_outPortBox, 0, 2);
    grid->addWidget(arrow, 1, 0);
    grid->addWidget(m_inDevBox, 1, 1);
    grid->addWidget(m_inPortBox, 1, 2);
    // Extra width goes to the column of the device boxes, and the port boxes keep the width of
    // their contents.
    grid->setColumnStretch(1, 1);
    for (QComboBox *box : {m_outDevBox, m_outPortBox, m_inDevBox, m_inPortBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setText(tr("Add"));
    // Off until updateAddButtonState() finds a choice in all four boxes.
    m_addButton->setEnabled(false);
    grid->addWidget(m_addButton, 2, 0, 1, 3);

    // The table reaches the pane's sides: with the layout's margins beside it a clone's name ('Clone of "My
    // M Cluster BS"') was a few pixels short of its column at 96 DPI; the bar below keeps them.
    auto *layout = new QVBoxLayout(this);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(0, margins.top(), 0, margins.bottom());
    layout->addWidget(m_routingTable);
    auto *bar = new QVBoxLayout;
    bar->setContentsMargins(margins.left(), 0, margins.right(), 0);
    bar->addWidget(groupBox);
    layout->addLayout(bar);

    if (auto *style = ZanGui::GlobalStyleParams::instance())
        m_addButton->setIcon(style->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));

    // Sorting rearranges the proxy only; the routing model keeps its own order.
    m_proxy->setSourceModel(m_routing);
    m_routingTable->setModel(m_proxy);
    auto *delegate = new RoutingTableDelegate(m_routingTable);
    m_routingTable->setItemDelegate(delegate);
    // After the view's own handlers: a reset has dropped the old rows' buttons.
    const auto allButtons = [this, delegate] { delegate->makeButtons(0, m_proxy->rowCount() - 1); };
    // New rows get their buttons at once, and only the inserted range is visited.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, delegate,
            [delegate](const QModelIndex &, int first, int last) { delegate->makeButtons(first, last); });
    connect(m_proxy, &QAbstractItemModel::modelReset, delegate, allButtons);
    // Sorting reports itself this way. Buttons that are still there are found again through their
    // index, so only missing ones are made.
    connect(m_proxy, &QAbstractItemModel::layoutChanged, delegate, allButtons);
    // Rows that were there when the model was set raised no signal these connections could hear.
    allButtons();
    // Hiding columns and setting a mode for a single one need the header's sections, which exist
    // only once the model is set.
    m_routingTable->hideColumn(IdColumn);
    m_routingTable->hideColumn(TypeColumn);
    // Each column as wide as its cells, the devices fed taking the room left: at equal shares a long name
    // was cut ("My M Clust...") beside cells with room to spare.
    QHeaderView *header = m_routingTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode of every section and would undo this one.
    header->setSectionResizeMode(InDeviceColumn, QHeaderView::Stretch);

    Qel::DevicesModel *devices = manager->part<Qel::DevicesModel>();
    // Each drop-down gets its own filter over the same devices model, so a device with both kinds
    // of port appears in both.
    auto *outDevices = new SocketDevicesModel(devices, 0, this);
    auto *inDevices = new SocketDevicesModel(devices, 1, this);

    // Connected before the models are set below. Setting a model selects its first device, and
    // that signal fills the port box; connected later, the port boxes would start out empty.
    connect(m_outDevBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &RoutingEditor::updateOutPortSelection);
    connect(m_inDevBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &RoutingEditor::updateInPortSelection);
    connect(m_outPortBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &RoutingEditor::updateAddButtonState);
    connect(m_inPortBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &RoutingEditor::updateAddButtonState);
    connect(m_addButton, &QPushButton::clicked, this, &RoutingEditor::addRoutingConnection);

    m_outDevBox->setModel(outDevices);
    // The box would otherwise show column 0 of the devices model.
    m_outDevBox->setModelColumn(DeviceNameColumn);
    m_inDevBox->setModel(inDevices);
    m_inDevBox->setModelColumn(DeviceNameColumn);
}

RoutingEditor::~RoutingEditor() = default;

namespace {

// The port's name serves as both text and data. Clearing the box and adding the first entry each
// move the current index, so updateAddButtonState() already runs during the refill. An empty list
// leaves the index at -1.
void fillPorts(QComboBox *portBox, const QStringList &ports)
{
    portBox->clear();
    for (const QString &port : ports)
        portBox->addItem(port, port);
}

} // namespace

void RoutingEditor::updateOutPortSelection()
{
    const Qel::DeviceObject *device = deviceOf(m_outDevBox);
    fillPorts(m_outPortBox, device ? device->availableOutputs() : QStringList());
    // Called directly as well, since a port box that was empty and stays empty does not change its
    // index and sends no signal.
    updateAddButtonState();
}

void RoutingEditor::updateInPortSelection()
{
    const Qel::DeviceObject *device = deviceOf(m_inDevBox);
    fillPorts(m_inPortBox, device ? device->availableInputs() : QStringList());
    updateAddButtonState();
}

void RoutingEditor::updateAddButtonState()
{
    // An index of -1 means no choice. Both devices and both ports are needed, as
    // addRoutingConnection() reads all four boxes.
    m_addButton->setEnabled(m_outDevBox->currentIndex() >= 0 && m_inDevBox->currentIndex() >= 0
                            && m_outPortBox->currentIndex() >= 0 && m_inPortBox->currentIndex() >= 0);
}

void RoutingEditor::addRoutingConnection()
{
    const Qel::DeviceObject *out = deviceOf(m_outDevBox);
    const Qel::DeviceObject *in = deviceOf(m_inDevBox);
    const QString outPort = m_outPortBox->currentData().toString();
    const QString inPort = m_inPortBox->currentData().toString();
    // Looks for the same connection in the routing model's own rows, since routingObject(),
    // outDevice() and inDevice() take that model's row numbers, not those of the sorted table. All
    // four parts have to match: with port "A" to "B" present, "A" to "C" between the same devices
    // still goes through. A row without a routing object is passed over, and the first match ends
    // the call before anything is written.
    for (int row = 0; row < m_routing->rowCount(); ++row) {
        const Qel::RoutingObject *r = m_routing->routingObject(row);
        if (r && m_routing->outDevice(row) == out && m_routing->inDevice(row) == in
            && r->get(Qel::RoutingField::OutPortId) == outPort
            && r->get(Qel::RoutingField::InPortId) == inPort) {
            Prompter::current().tell(this, Prompter::Icon::Warning, tr("New Connection"),
                                     tr("This connection exists already."));
            return;
        }
    }
    // On success nothing else is done here, as the table follows the model's signals and the
    // delegate adds the new row's button. An exception is caught within the slot, because Qt does
    // not support one leaving it.
    try {
        m_routing->addConnection(deviceOf(m_outDevBox), m_outPortBox->currentData().toString(), deviceOf(m_inDevBox),
                                 m_inPortBox->currentData().toString());
    } catch (const Zan::Exception &error) {
        // The model refused the connection; its rows are as they were.
        qCWarning(lcApp).noquote() << "Routing connection refused:" << error.message();
        // The model's own reason is part of the message, so the user learns why the connection was
        // refused.
        Prompter::current().tell(this, Prompter::Icon::Warning, tr("New Connection"),
                                 tr("The connection could not be added.\n%1").arg(error.message()));
    }
}
