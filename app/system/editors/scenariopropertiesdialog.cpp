/*
 * Builds a dialog whose widgets are bound by key to the scenario row, and keeps the two in step
 * through a ScenarioRowBinding. A change in the row arrives by signal and is passed to the
 * binding, which refills the one widget or all of them. An edit in a widget goes the other way:
 * its slot calls write() with the same key under which the widget was bound. Filling a widget can
 * make it emit its change signal; the binding drops that echo, so the slots here need no guard of
 * their own.
 */
#include "app/system/editors/scenariopropertiesdialog.h"

#include "app/system/editors/scenariorowbinding_p.h"

#include "qel/store/excitationspectrumrepo.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/input/frequencyspinbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *makeLabel(const QString &text, const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

} // namespace

// Sets the widgets up in a fixed order: ranges and combo items first, then the bindings, then the
// connections, and the first fill last. The manager must already have a scenario, because its row
// is fetched once and kept by the binding for the dialog's whole life.
ScenarioPropertiesDialog::ScenarioPropertiesDialog(Qel::ScenarioDbManager *manager, QWidget *parent)
    : QDialog(parent),
      m_binding(std::make_unique<ScenarioRowBinding>(manager->scenario())),
      m_temperatureBox(new QDoubleSpinBox(this)),
      m_humidityBox(new QDoubleSpinBox(this)),
      m_airAbsorptionBox(new QCheckBox(this)),
      m_coherentBox(new ZanGui::FrequencyDoubleSpinBox(true, this)),
      m_excitationBox(new QComboBox(this))
{
    Qel::Scenario *row = manager->scenario();
    Q_ASSERT(row);
    setObjectName(QStringLiteral("ScenarioPropertiesDialog"));
    setWindowTitle(tr("Scenario Properties"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_temperatureBox->setObjectName(QStringLiteral("temperatureBox"));
    // The range has to be in place before the first fill, because a spin box clamps what it is
    // given: with Qt's default range of 0 to 99.99 a stored -10 would show as 0.
    m_temperatureBox->setRange(-50.0, 100.0);
    m_temperatureBox->setDecimals(1);
    m_temperatureBox->setSingleStep(1.0);
    m_temperatureBox->setSuffix(tr("° C"));
    // Without keyboard tracking valueChanged waits until the entry is finished, so typing 25
    // writes 25 once and not 2 first.
    m_temperatureBox->setKeyboardTracking(false);

    m_humidityBox->setObjectName(QStringLiteral("humidityBox"));
    m_humidityBox->setRange(0.0, 100.0);
    m_humidityBox->setDecimals(0);
    m_humidityBox->setSingleStep(1.0);
    m_humidityBox->setSuffix(tr(" %"));
    m_humidityBox->setKeyboardTracking(true);

    m_airAbsorptionBox->setObjectName(QStringLiteral("airAbsorptionBox"));

    m_coherentBox->setObjectName(QStringLiteral("coherentBox"));
    m_coherentBox->setRange(20.0, 20000.0);
    m_coherentBox->setDecimals(0);
    // A half-typed limit is not written either: on the way to 500 neither 5 nor 50 reaches the
    // row.
    m_coherentBox->setKeyboardTracking(false);

    m_excitationBox->setObjectName(QStringLiteral("excitationSignalBox"));
    m_excitationBox->setProperty("use_data", true);
    const Qel::ExcitationSpectrumRepo &spectra = row->excitationSpectra();
    // Each item carries its id as data, which is what gets stored; the name is only for display.
    // The first addItem() on an empty combo box selects that item and emits currentIndexChanged,
    // so this loop must run before the connection below, or opening the dialog would write the
    // first spectrum into the row.
    for (int id : spectra.availableIds())
        m_excitationBox->addItem(spectra.names().value(id), id);

    auto *heading = makeLabel(tr("<h2>Simulation Conditions</h2>"), "label", this);
    auto *form = new QFormLayout;
    form->addRow(makeLabel(tr("Temperature"), "temperatureLabel", this), m_temperatureBox);
    form->addRow(makeLabel(tr("Humidity"), "humidityLabel", this), m_humidityBox);
    form->addRow(makeLabel(tr("Air Absorption"), "airAbsorptionLabel", this), m_airAbsorptionBox);
    form->addRow(makeLabel(tr("Complex Summation Below"), "complexSummationBelowLabel", this), m_coherentBox);
    form->addRow(makeLabel(tr("Excitation Signal"), "excitationSignalLabel", this), m_excitationBox);
    // Constructed on the dialog, the column becomes its layout and takes over the nested form.
    auto *column = new QVBoxLayout(this);
    column->addWidget(heading);
    column->addLayout(form);
    // Ties the dialog to its size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // The keys here must match those in the edit slots below. A key that is not bound would still
    // be written, but a change of it in the row would never reach its widget.
    m_binding->bind(QStringLiteral("temperature"), m_temperatureBox);
    m_binding->bind(QStringLiteral("humidity"), m_humidityBox);
    m_binding->bind(QStringLiteral("air_absorption"), m_airAbsorptionBox);
    m_binding->bind(QStringLiteral("coherent_threshold"), m_coherentBox);
    m_binding->bind(QStringLiteral("excitation_spectrum"), m_excitationBox);

    // The dialog is the receiver of these connections, so Qt drops them when it is destroyed, even
    // if the row lives on.
    connect(row, &Qel::Scenario::somethingChanged, this, &ScenarioPropertiesDialog::onScenarioValueChanged);
    connect(row, &Qel::Scenario::reloaded, this, &ScenarioPropertiesDialog::updateUiFromDb);
    connect(m_temperatureBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &ScenarioPropertiesDialog::onTemperatureBoxEdited);
    connect(m_humidityBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &ScenarioPropertiesDialog::onHumidityBoxEdited);
    connect(m_airAbsorptionBox, &QCheckBox::toggled, this, &ScenarioPropertiesDialog::onAirAbsorptionBoxEdited);
    connect(m_coherentBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &ScenarioPropertiesDialog::onCoherentBoxEdited);
    connect(m_excitationBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ScenarioPropertiesDialog::onExcitationBoxEdited);
    // Runs with the edit slots already connected; the change signals it causes are stopped in the
    // binding's write().
    updateUiFromDb();
}

// Defined here because the header only forward-declares ScenarioRowBinding, and unique_ptr needs
// the complete type to delete it.
ScenarioPropertiesDialog::~ScenarioPropertiesDialog() = default;

void ScenarioPropertiesDialog::updateUiFromDb()
{
    m_binding->fillAll();
}

void ScenarioPropertiesDialog::onScenarioValueChanged(const QString &key)
{
    m_binding->fill(key);
}

void ScenarioPropertiesDialog::onTemperatureBoxEdited(double value)
{
    m_binding->write(QStringLiteral("temperature"), value);
}

void ScenarioPropertiesDialog::onHumidityBoxEdited(double value)
{
    m_binding->write(QStringLiteral("humidity"), value);
}

void ScenarioPropertiesDialog::onAirAbsorptionBoxEdited(bool checked)
{
    m_binding->write(QStringLiteral("air_absorption"), checked);
}

void ScenarioPropertiesDialog::onCoherentBoxEdited(double value)
{
    m_binding->write(QStringLiteral("coherent_threshold"), value);
}

// Takes no argument although the signal carries the index: the id comes from the current item's
// data, so the order of the items does not matter. An item with id 7 in first place is stored as
// "7", not "0".
void ScenarioPropertiesDialog::onExcitationBoxEdited()
{
    // The row stores the spectrum's id as a text.
    m_binding->write(QStringLiteral("excitation_spectrum"), QString::number(m_excitationBox->currentData().toInt()));
}
