/*
 * Shows the simulated input level of one matrix output together with an editable table of its EQs.
 * init() wires the widgets to the simulation and must come first; setChannel() then picks the
 * output and points the EQ model at its address. From then on signals keep the view current: those
 * of the simulation refresh the two level displays, and those of the EQ model enable or disable
 * the add button. The displays are read-only, so levels flow only from the simulation to the
 * widgets.
 */
#include "app/system/editors/virtualmatrixchanneleditor.h"

#include "app/system/kit/plotutilities.h"

#include "qel/scenario/virtualmatrixobject.h"
#include "qel/simulation/simulation.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/preset/dpreset.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/panel/voltageeditor.h"
#include "zangui/style/globalstyleparams.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The stack is the parent of both voltage pages, so it must be constructed before them; the order
// of the members in the header ensures that.
VirtualMatrixChannelEditor::VirtualMatrixChannelEditor(QWidget *parent)
    : QWidget(parent),
      m_voltageStack(new QStackedWidget(this)),
      m_voltageDisplay(new ZanGui::VoltageEditor(m_voltageStack)),
      m_noVoltageDisplay(new QWidget(m_voltageStack)),
      m_digitalSignalBox(new QDoubleSpinBox(this)),
      m_eqTableView(new ZanGui::FixedRelativeColumnSizeTableView(this)),
      m_addEqButton(new QPushButton(tr("Add EQ"), this)),
      m_eqModel(new ZanGui::DynamicEqTableModel(this))
{
    setWindowTitle(tr("Form"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setHorizontalSpacing(9);
    form->setVerticalSpacing(8);
    // The outer column has no margins, so that the table and the button reach the edges. The form
    // therefore sets its own, taken from the style except at the bottom.
    const int side = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    form->setContentsMargins(side, style()->pixelMetric(QStyle::PM_LayoutTopMargin),
                             style()->pixelMetric(QStyle::PM_LayoutRightMargin), 9);

    m_voltageStack->setObjectName(QStringLiteral("voltageStack"));
    m_voltageDisplay->setObjectName(QStringLiteral("systemVoltageDisplay"));
    m_voltageDisplay->setReadOnly(true);
    m_noVoltageDisplay->setObjectName(QStringLiteral("noVoltageDisplay"));
    // A read-only line edit stands in for the voltage field, so the row keeps the look of a field
    // when there is nothing to show.
    auto *noSignal = new QLineEdit(tr("No Signal"), m_noVoltageDisplay);
    noSignal->setObjectName(QStringLiteral("lineEdit"));
    noSignal->setReadOnly(true);
    auto *noSignalRow = new QHBoxLayout(m_noVoltageDisplay);
    noSignalRow->setContentsMargins(0, 0, 0, 0);
    noSignalRow->addWidget(noSignal);
    m_voltageStack->addWidget(m_voltageDisplay);
    m_voltageStack->addWidget(m_noVoltageDisplay);
    m_voltageStack->setCurrentWidget(m_voltageDisplay);
    auto *voltageLabel = new QLabel(tr("System Input Voltage"), this);
    voltageLabel->setObjectName(QStringLiteral("systemInputVoltageLabel"));
    form->addRow(voltageLabel, m_voltageStack);

    m_digitalSignalBox->setObjectName(QStringLiteral("digitalSignalBox"));
    m_digitalSignalBox->setReadOnly(true);
    m_digitalSignalBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_digitalSignalBox->setDecimals(1);
    // The lower end doubles as the mark for no signal: a spin box shows its special value text
    // when it stands at its minimum, so -999 reads as "Off". Moving the minimum is fine as long as
    // it stays below any real level.
    m_digitalSignalBox->setRange(-999.0, 0.0);
    m_digitalSignalBox->setSuffix(QStringLiteral(" dBFS"));
    m_digitalSignalBox->setSpecialValueText(tr("Off"));
    auto *digitalLabel = new QLabel(tr("Digital Signal"), this);
    digitalLabel->setObjectName(QStringLiteral("digitalSignalLabel"));
    form->addRow(digitalLabel, m_digitalSignalBox);
    column->addLayout(form);

    m_eqTableView->setObjectName(QStringLiteral("eqTableView"));
    m_eqTableView->setProperty("joinWithBelow", true);
    m_eqTableView->setProperty("hasHeader", true);
    Kos::Kep::prepareTableView(m_eqTableView);
    column->addWidget(m_eqTableView, 1);

    m_addEqButton->setObjectName(QStringLiteral("addEqButton"));
    m_addEqButton->setProperty("joinWithAbove", true);
    // There may be no style instance yet; the button then simply has no icon.
    if (const ZanGui::GlobalStyleParams *params = ZanGui::GlobalStyleParams::instance())
        m_addEqButton->setIcon(params->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));
    column->addWidget(m_addEqButton);
}

VirtualMatrixChannelEditor::~VirtualMatrixChannelEditor() = default;

// Call this once for each editor. A second call would repeat the connections, and one click on the
// button would then run addElement() twice.
void VirtualMatrixChannelEditor::init(const Qel::Simulation *simulation)
{
    Q_ASSERT(simulation);
    m_simulation = simulation;
    // The view does not take ownership in setItemDelegate(); giving the view as parent is what
    // gets the delegate deleted.
    auto *delegate = new ZanGui::StyledEqTableDelegate(m_eqTableView);
    m_eqTableView->setModel(m_eqModel);
    m_eqTableView->setItemDelegate(delegate);
    // Six fractions, one for each column, which add up to 1.
    m_eqTableView->setRelColumnWidths(m_relColumnWidths);
    // The model decides whether another EQ fits, so the button is checked again whenever the
    // number of rows may have changed.
    connect(m_eqModel, &QAbstractItemModel::rowsInserted, this, &VirtualMatrixChannelEditor::updateButtonState);
    connect(m_eqModel, &QAbstractItemModel::rowsRemoved, this, &VirtualMatrixChannelEditor::updateButtonState);
    connect(m_eqModel, &QAbstractItemModel::modelReset, this, &VirtualMatrixChannelEditor::updateButtonState);
    connect(m_addEqButton, &QPushButton::clicked, m_eqModel, &ZanGui::DynamicEqTableModel::addElement);
    connect(simulation, &Qel::AudioSystemStatus::audioSystemChanged, this,
            &VirtualMatrixChannelEditor::updateSystemInputVoltage);
    connect(simulation, &Qel::Simulation::inputSignalChanged, this,
            &VirtualMatrixChannelEditor::updateSystemInputVoltage);
    connect(delegate, &ZanGui::StyledEqTableDelegate::elementHovered, this,
            &VirtualMatrixChannelEditor::eqElementHovered);
}

void VirtualMatrixChannelEditor::setChannel(Qel::VirtualMatrixObject *matrix, const Zan::TIAddr &address)
{
    // Checked first because last() needs at least one entry. This holds even when matrix is null.
    Q_ASSERT(!address.isEmpty());
    const int output = address.last().second;
    // Choosing the same output again leaves the model alone. The first call always gets past this
    // for a valid output, as m_output starts at -1.
    if (matrix == m_matrix.data() && output == m_output)
        return;
    m_matrix = matrix;
    m_output = output;
    // A null matrix has no preset to give to the model. It has been remembered above, so a later
    // call with a real matrix is not mistaken for a repeat.
    if (!matrix)
        return;
    m_eqModel->setAddress(matrix->preset(), address);
    updateButtonState();
    // The simulation's signals report only later changes, so the present level has to be fetched
    // here.
    updateSystemInputVoltage();
}

void VirtualMatrixChannelEditor::updateButtonState()
{
    m_addEqButton->setEnabled(m_eqModel->mayAddElement());
}

void VirtualMatrixChannelEditor::updateSystemInputVoltage()
{
    // The signals are connected in init(), so they can arrive before setChannel() has set an
    // output.
    if (m_output < 0 || !m_simulation)
        return;
    // The test is for presence, not for zero: 0 V is a valid reading and is shown as such, while
    // an empty optional switches to "No Signal".
    if (const std::optional<double> volts = m_simulation->analogInputVoltage(m_output)) {
        m_voltageStack->setCurrentWidget(m_voltageDisplay);
        m_voltageDisplay->setValue(QVariant(*volts));
    } else {
        m_voltageStack->setCurrentWidget(m_noVoltageDisplay);
    }
    const std::optional<double> dbfs = m_simulation->digitalInput_dBFS(m_output);
    // An empty optional becomes the minimum and so reads "Off"; a level of -12.34 is shown as
    // -12.3 dBFS.
    m_digitalSignalBox->setValue(dbfs ? *dbfs : m_digitalSignalBox->minimum());
}
