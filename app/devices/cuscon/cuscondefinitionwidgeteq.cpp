/*
 * Builds the page that edits one EQ control of a controller definition and keeps its band count in
 * step with the definition model. The constructor lays out the widgets and hands both tables, both
 * buttons and the checkbox to a channel picker, to which the channel and connection calls are
 * forwarded. init() has to come first, then setRow() chooses the row being edited. From there on
 * m_updating tells a count read from the model apart from one entered by the user.
 */
#include "app/devices/cuscon/cuscondefinitionwidgeteq.h"

#include "app/devices/cuscon/cusconchannelpicker.h"
#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/virtualcuscon.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/input/clampingboxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

namespace {

// Without a global style instance this gives an empty icon, so the buttons still appear with their
// text alone.
QIcon styleIcon(const char *name)
{
    const auto *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

} // namespace

CusConDefinitionWidgetEq::CusConDefinitionWidgetEq(QWidget *parent)
    : QWidget(parent),
      m_nBandsBox(new ZanGui::ClampingSpinBox(this)),
      m_resetValueWarning(new QLabel(tr("Changing the number of EQ bands resets the values set on this EQ!"), this)),
      m_showInactiveBox(new QCheckBox(tr("show inactive"), this)),
      m_channelsTable(makeChannelTable("channelsTable", this)),
      m_connsTable(makeChannelTable("connsTable", this)),
      m_addAllButton(new QPushButton(styleIcon("plus32"), tr("Add All"), this)),
      m_removeAllButton(new QPushButton(styleIcon("minus32"), tr("Remove All"), this))
{
    // replaceDeviceRequested carries the id by its name: spies and queued connections look it up.
    Zan::registerDeviceUniqueIdMetaType();
    setWindowTitle(QStringLiteral("Form"));
    m_nBandsBox->setObjectName(QStringLiteral("nBandsBox"));
    m_nBandsBox->setRange(1, 20);
    // Set before valueChanged is connected below, so this starting value does not reach
    // onNEqsChanged(). It only fills the box until setRow() loads the real count.
    m_nBandsBox->setValue(3);
    m_resetValueWarning->setObjectName(QStringLiteral("resetValueWarning"));
    m_resetValueWarning->setWordWrap(true);
    m_resetValueWarning->setProperty("isWarning", true);
    m_showInactiveBox->setObjectName(QStringLiteral("showInactiveBox"));
    m_addAllButton->setObjectName(QStringLiteral("addAllButton"));
    m_removeAllButton->setObjectName(QStringLiteral("removeAllButton"));

    auto *grid = new QGridLayout(this);
    auto *bands = new QHBoxLayout;
    auto *bandsLabel = new QLabel(tr("Number of EQ Bands"), this);
    bandsLabel->setObjectName(QStringLiteral("label"));
    bands->addWidget(bandsLabel);
    bands->addWidget(m_resetValueWarning, 1);
    bands->addWidget(m_nBandsBox);
    // The band row spans both columns. Below it the left column holds the channels on offer and
    // the right one those connected, each table with its button underneath.
    grid->addLayout(bands, 0, 0, 1, 2);
    auto *available = new QHBoxLayout;
    auto *availableLabel = new QLabel(tr("Available Channels"), this);
    availableLabel->setObjectName(QStringLiteral("label_2"));
    available->addWidget(availableLabel);
    available->addStretch();
    available->addWidget(m_showInactiveBox);
    grid->addLayout(available, 1, 0);
    auto *connectedLabel = new QLabel(tr("Connected Channels"), this);
    connectedLabel->setObjectName(QStringLiteral("label_3"));
    grid->addWidget(connectedLabel, 1, 1);
    grid->addWidget(m_channelsTable, 2, 0);
    grid->addWidget(m_connsTable, 2, 1);
    grid->addWidget(m_addAllButton, 3, 0);
    grid->addWidget(m_removeAllButton, 3, 1);
    // Equal stretch factors make the two tables share extra width evenly when the page grows.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // The picker takes pointers to the five widgets, so it can only be created once they exist.
    // m_picker has no value before this line, and every forwarding method below depends on it.
    m_picker = new CusConChannelPicker({m_channelsTable, m_connsTable, m_addAllButton, m_removeAllButton, m_showInactiveBox},
                                       false, this);
    // Qt emits customContextMenuRequested only under this policy; with the default one the
    // connection made below would stay silent.
    m_connsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_nBandsBox, qOverload<int>(&QSpinBox::valueChanged), this, &CusConDefinitionWidgetEq::onNEqsChanged);
    connect(m_connsTable, &QWidget::customContextMenuRequested, this, &CusConDefinitionWidgetEq::onTableContextMenuRequested);
}

// Has to run before setRow(), which uses all that is stored here. Call it once per page: each call
// adds another connection to eqDefaultnessStateChanged. The model and the controller are kept as
// plain pointers, not owned, and must outlive their use here.
void CusConDefinitionWidgetEq::init(Qel::Cus::DefinitionModel *model, Qel::Cus::VirtualCusCon *cusCon,
                                    Qel::Cus::DeviceSelectionModel *selection)
{
    m_model = model;
    m_cusCon = cusCon;
    m_picker->init(selection);
    connect(cusCon, &Qel::Cus::VirtualCusCon::eqDefaultnessStateChanged, this, &CusConDefinitionWidgetEq::updateWarningStatus);
}

void CusConDefinitionWidgetEq::setRow(int row)
{
    Q_ASSERT(m_model);
    // Set first, because updateNEqsFromModel() reads the band count through m_current. Being
    // persistent, the index follows its row when others are inserted or removed above it.
    m_current = m_model->index(row, Qel::Cus::DefinitionModel::ColName);
    setConnModel(m_model->updateAndGetConnectionModel(row));
    updateNEqsFromModel();
    // Worked out here as well as in updateWarningStatus(), since the warning must match the new
    // row at once and not wait for the next change of its values.
    m_resetValueWarning->setVisible(m_cusCon->hasEqNonDefaultValues(row));
}

void CusConDefinitionWidgetEq::updateNEqsFromModel()
{
    if (!m_current.isValid())
        return;
    // setValue() emits valueChanged before it returns. Without the flag, loading a row with 5
    // bands while the box shows 3 would send that 5 straight back to the model as if the user had
    // entered it. The box also limits what it shows to 1 to 20: a row without a count reads as 0
    // and appears as 1, while the model keeps what it had.
    m_updating = true;
    m_nBandsBox->setValue(m_current.data(Qel::Cus::DefinitionModel::NEqBandsRole).toInt());
    m_updating = false;
}

// Passes on changes made in the box itself. Values being loaded by updateNEqsFromModel() are
// skipped, and so is any change before a row is set or after that row has been removed, when
// m_current is invalid.
void CusConDefinitionWidgetEq::onNEqsChanged(int n)
{
    if (m_updating || !m_current.isValid())
        return;
    m_model->setData(m_current, n, Qel::Cus::DefinitionModel::NEqBandsRole);
}

void CusConDefinitionWidgetEq::updateWarningStatus()
{
    if (m_current.isValid())
        m_resetValueWarning->setVisible(m_cusCon->hasEqNonDefaultValues(m_current.row()));
}

CusConChannelSortFilterModel *CusConDefinitionWidgetEq::proxy() const
{
    return m_picker->proxy();
}

void CusConDefinitionWidgetEq::setConnModel(Qel::Cus::ConnectionModel *model)
{
    m_picker->setConnModel(model);
}

void CusConDefinitionWidgetEq::addConnection()
{
    m_picker->addEmptyConnection();
}

void CusConDefinitionWidgetEq::addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address)
{
    m_picker->addConnectionForChannel(device, address);
}

void CusConDefinitionWidgetEq::addAllChannels()
{
    m_picker->addAllChannels();
}

void CusConDefinitionWidgetEq::removeAllChannels()
{
    m_picker->removeAllChannels();
}

void CusConDefinitionWidgetEq::updateAddRemoveEnabledStates()
{
    m_picker->updateAddRemoveEnabledStates();
}

// The page replaces nothing itself: if a device was chosen, its id goes out as a signal and the
// receiver does the work. The point arrives in the coordinates of the table's viewport, as Qt
// reports it for item views.
void CusConDefinitionWidgetEq::onTableContextMenuRequested(const QPoint &point)
{
    if (const std::optional<Zan::DeviceUniqueId> uid = askReplaceDevice(m_connsTable, point, false))
        emit replaceDeviceRequested(*uid);
}
