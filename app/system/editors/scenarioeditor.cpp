/*
 * Lays out the scenario pane and keeps its two text fields in step with the scenario row through
 * m_binding. Changes to the row, or a reload of it, fill the fields; edits in the fields are
 * written back by way of the same binding. The two tables look at the manager's models through
 * sorting proxies owned by the pane, with the columns not meant for the user hidden. A double
 * click reads the object out of the clicked index and passes it on as a signal, so what happens
 * next is up to the receiver. The fields are bound first, then the signals are connected, and the
 * first fill comes last.
 */
#include "app/system/editors/scenarioeditor.h"

#include "app/system/editors/scenariorowbinding_p.h"

#include "qel/listeners/listenerfields.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/mapping/devicestatusmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/filtermodelnovirtualmatrix.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Design pixels: a row, the status column as wide as a row is tall, and the status icon inside it.
constexpr int RowHeight = 23;
constexpr int StatusIconPx = 16;
// The models' columns are their rows' (the listener's, the device's), in their field tables' order.
constexpr int ListenerTypeColumn = Qel::columnOf(Qel::ListenerFieldTable, Qel::ListenerField::ObjectType);
// Looked up by field name at compile time, so these indices follow when the field table is
// reordered.
constexpr int ListenerNameColumn = Qel::columnOf(Qel::ListenerFieldTable, Qel::FieldName{"name"});
constexpr int DeviceCategoryColumn = Qel::columnOf(Qel::DeviceFieldTable, Qel::FieldName{"category"});
constexpr int DeviceNameColumn = Qel::columnOf(Qel::DeviceFieldTable, Qel::FieldName{"name"});
// The category is hidden yet still sorts the devices: hiding concerns the view, while the proxy
// sorts by the column all the same.
constexpr int DeviceHiddenColumns[] = {Qel::columnOf(Qel::DeviceFieldTable, Qel::FieldName{"id"}), DeviceCategoryColumn,
                                       Qel::columnOf(Qel::DeviceFieldTable, Qel::DeviceField::DspId)};

QLabel *heading(const QString &text, const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setProperty("vid4_style", QObject::tr("heading"));
    return label;
}

// Without a style instance the button has its text and no icon.
QPushButton *button(const QString &text, const char *objectName, const char *icon, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(objectName));
    if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
        b->setIcon(style->icon(QLatin1String(icon), Zan::IconColourScheme::Button));
    return b;
}

// What both tables share. They take neither focus nor selection, so a double click is how the pane
// lets the user act on a row.
void prepareTable(QTableView *table)
{
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Fixed mode keeps the rows at the default size set next, whatever their contents and however
    // the user drags.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(ZanGui::Scaler().px(RowHeight));
    // The style's icon size follows the screen's resolution, not the program's scale.
    table->setIconSize(ZanGui::Scaler().size(QSize(StatusIconPx, StatusIconPx)));
    table->setProperty("joinWithBelow", true);
}

// A table sitting directly on its add button.
QVBoxLayout *joined(QTableView *table, QPushButton *add)
{
    // Made without a parent; it gets one when the constructor adds it to the column layout.
    auto *pair = new QVBoxLayout;
    pair->setSpacing(0);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->addWidget(table);
    pair->addWidget(add);
    // The counterpart of joinWithBelow, which prepareTable sets on the table.
    add->setProperty("joinWithAbove", true);
    return pair;
}

} // namespace

// The manager is used in the initialiser list already, so it must not be null. A null
// propertiesAction is allowed and leaves the properties button unconnected.
ScenarioEditor::ScenarioEditor(Qel::ScenarioDbManager *manager, const QList<QAction *> &listenerAddActions,
                               const QList<QAction *> &deviceAddActions, QAction *propertiesAction, QWidget *parent)
    : QWidget(parent),
      m_binding(std::make_unique<ScenarioRowBinding>(manager->scenario())),
      m_nameEdit(new QLineEdit(this)),
      m_descriptionEdit(new QPlainTextEdit(this)),
      m_listenerTable(new QTableView(this)),
      m_devicesTable(new ZanGui::RowWiseHoverTableView(this))
{
    Qel::Scenario *row = manager->scenario();
    Q_ASSERT(row);
    setObjectName(QStringLiteral("ScenarioEditor"));
    setWindowTitle(tr("Form"));

    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setProperty("important", true);
    m_descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
    m_descriptionEdit->setFixedHeight(80);
    m_descriptionEdit->setPlaceholderText(tr("Where does this installation happen? What is it used for?"));

    m_listenerTable->setObjectName(QStringLiteral("listenerTable"));
    prepareTable(m_listenerTable);
    auto *listeners = new QSortFilterProxyModel(this);
    listeners->setSourceModel(manager->part<Qel::ListenerObjectsModel>());
    // The proxy sorts dynamically by default, so objects added later are placed by their type
    // without another call.
    listeners->sort(ListenerTypeColumn, Qt::AscendingOrder);
    // The model goes in before any column is hidden or given a resize mode, because the header has
    // no sections until then.
    m_listenerTable->setModel(listeners);
    for (int column = 0; column < listeners->columnCount(); ++column)
        m_listenerTable->setColumnHidden(column, column != ListenerNameColumn);
    m_listenerTable->horizontalHeader()->setSectionResizeMode(ListenerNameColumn, QHeaderView::Stretch);

    m_devicesTable->setObjectName(QStringLiteral("devicesTable"));
    prepareTable(m_devicesTable);
    // The devices pass through two layers: the status model wraps the device model, and the filter
    // wraps the status model. The column constants from the device table are used on the outermost
    // one, so the layers between must leave those columns where they are.
    auto *status = new Qel::DeviceStatusModel(manager->part<Qel::DevicesModel>(), this);
    auto *devices = new Qel::FilterModelNoVirtualMatrix(status, this);
    devices->sort(DeviceCategoryColumn, Qt::AscendingOrder);
    m_devicesTable->setModel(devices);
    for (int column : DeviceHiddenColumns)
        m_devicesTable->setColumnHidden(column, true);
    QHeaderView *deviceColumns = m_devicesTable->horizontalHeader();
    deviceColumns->setSectionResizeMode(DeviceNameColumn, QHeaderView::Stretch);
    const int rowPx = ZanGui::Scaler().px(RowHeight);
    // resizeSection does not go below the minimum section size, and the style's default may be
    // larger than a row's height. Setting the minimum first lets the status column become exactly
    // as wide as a row is tall.
    deviceColumns->setMinimumSectionSize(rowPx);
    deviceColumns->setSectionResizeMode(Qel::DeviceStatusModel::StatusColumn, QHeaderView::Fixed);
    deviceColumns->resizeSection(Qel::DeviceStatusModel::StatusColumn, rowPx);
    // The view does not take ownership of its delegate; the inner delegate is a child of the table
    // and is freed with it.
    m_devicesTable->setItemDelegate(
        new ZanGui::RowWiseHoverDelegateDecorator(new QStyledItemDelegate(m_devicesTable), m_devicesTable));

    QPushButton *addObject = button(tr("Add"), "addObjectButton", "plus32", this);
    auto *objectMenu = new QMenu(this);
    // The menu lists the caller's actions without owning or copying them, so an action disabled
    // elsewhere is disabled here too.
    objectMenu->addActions(listenerAddActions);
    addObject->setMenu(objectMenu);
    QPushButton *addDevice = button(tr("Add"), "addDeviceButton", "plus32", this);
    auto *deviceMenu = new QMenu(this);
    deviceMenu->addActions(deviceAddActions);
    addDevice->setMenu(deviceMenu);
    QPushButton *properties = button(tr("Edit further properties..."), "propertiesButton", "gear32", this);
    if (propertiesAction)
        connect(properties, &QPushButton::clicked, propertiesAction, &QAction::trigger);

    auto *column = new QVBoxLayout(this);
    column->addWidget(heading(tr("<h3>Title</h3>"), "descriptionLabel_2", this));
    column->addWidget(m_nameEdit);
    column->addSpacing(5);
    column->addWidget(heading(tr("<h3>Description</h3>"), "descriptionLabel", this));
    column->addWidget(m_descriptionEdit);
    column->addWidget(heading(tr("<h3>Audience</h3>"), "label", this));
    column->addLayout(joined(m_listenerTable, addObject));
    column->addWidget(heading(tr("<h3>Devices</h3>"), "label_3", this));
    column->addLayout(joined(m_devicesTable, addDevice));
    column->addWidget(heading(tr("<h3>Advanced</h3>"), "label_4", this));
    column->addWidget(properties);

    // The keys must match those used in the edit handlers below, which write by the same names.
    m_binding->bind(QStringLiteral("name"), m_nameEdit);
    m_binding->bind(QStringLiteral("description"), m_descriptionEdit);

    connect(row, &Qel::Scenario::somethingChanged, this, &ScenarioEditor::onScenarioValueChanged);
    connect(row, &Qel::Scenario::reloaded, this, &ScenarioEditor::updateUiFromDb);
    // textEdited is sent for the user's typing but not for setText, so filling the field from the
    // row does not come back as an edit.
    connect(m_nameEdit, &QLineEdit::textEdited, this, &ScenarioEditor::onNameBoxEdited);
    // A plain text edit has no signal for the user's edits alone: textChanged is also sent when
    // code sets the text. Unless signals are blocked during it, a fill therefore reaches
    // onDescriptionBoxEdited and writes the text just filled.
    connect(m_descriptionEdit, &QPlainTextEdit::textChanged, this, &ScenarioEditor::onDescriptionBoxEdited);
    connect(m_devicesTable, &QAbstractItemView::doubleClicked, this, &ScenarioEditor::onDeviceViewDoubleClicked);
    connect(m_listenerTable, &QAbstractItemView::doubleClicked, this, &ScenarioEditor::onListenerViewDoubleClicked);
    // Needs the bindings made above, since these are what it fills.
    updateUiFromDb();
}

// Defined here and not in the header, where ScenarioRowBinding is only declared: unique_ptr needs
// the complete type to delete it. The binding goes before the fields do, as members are destroyed
// before QWidget deletes its children.
ScenarioEditor::~ScenarioEditor() = default;

// Refills both fields, at the start and whenever the row reports a reload.
void ScenarioEditor::updateUiFromDb()
{
    m_binding->fillAll();
}

// Refreshes by the one key that changed; name and description are the keys bound here.
void ScenarioEditor::onScenarioValueChanged(const QString &key)
{
    m_binding->fill(key);
}

void ScenarioEditor::onNameBoxEdited(const QString &text)
{
    m_binding->write(QStringLiteral("name"), text);
}

// textChanged carries no text, so the whole description is read and written at each change.
void ScenarioEditor::onDescriptionBoxEdited()
{
    m_binding->write(QStringLiteral("description"), m_descriptionEdit->toPlainText());
}

// The index belongs to the filter model, not to the device model, so its row is no row of the
// latter; asking for the object by role avoids mapping it back. If the role yields no device, the
// signal is sent with null.
void ScenarioEditor::onDeviceViewDoubleClicked(const QModelIndex &index)
{
    emit deviceDoubleClicked(index.data(Qel::DevicesModel::DeviceObjectRole).value<Qel::DeviceObject *>());
}

// As for the devices: the sorting proxy hands the role on to the listener model, and a value of
// another type gives null.
void ScenarioEditor::onListenerViewDoubleClicked(const QModelIndex &index)
{
    emit listenerDoubleClicked(
        index.data(Qel::ListenerObjectsModel::ListenerObjectRole).value<Qel::ListenerObject *>());
}
