/*
 * Lays out three rows of a preset combo box and a spin box and keeps each pair in step. The
 * constructor fills the combo boxes and connects each pair; init() then ties the spin boxes to the
 * device gains, converting between a stored gain and the sensitivity shown. The spin box holds the
 * value, so a combo pick goes through it, and a value that no entry matches leaves the combo box
 * without a selection.
 */
#include "app/devices/krel/gainsensitivitywidget.h"

#include "zan/preset/dpreset.h"
#include "zangui/connector/connectorfunctions.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/scaling/scaler.h"
#include "zangui/input/clampingboxes.h"
#include "zan/preset/treetags.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace KrelCon {
namespace {

// Indexed by Row, so the order must stay Analog, Digital, Network.
const Zan::Tag *const GainTags[] = {&Zan::AnalogGainTag, &Zan::AesGainTag, &Zan::UltimoGainTag};

QWidget *captioned(const QString &caption, QWidget *box, int spacing)
{
    auto *cell = new QWidget;
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(box);
    return cell;
}

} // namespace

GainSensitivityWidget::GainSensitivityWidget(QWidget *parent) : QWidget(parent)
{
    const ZanGui::Scaler scaler;
    for (int row = 0; row < NRows; ++row) {
        m_combos[row] = new QComboBox;
        m_spins[row] = new ZanGui::ClampingDoubleSpinBox;
        m_spins[row]->setDecimals(1);
    }
    // Analog entries are sensitivities in dBu; the digital ones levels in dBFS.
    m_combos[Analog]->addItem(tr("44 dB Gain"), 0.0);
    m_combos[Analog]->addItem(tr("40 dB Gain"), 4.0);
    m_combos[Analog]->addItem(tr("35 dB Gain"), 9.0);
    m_combos[Analog]->addItem(tr("32 dB Gain"), 12.0);
    for (Row row : {Digital, Network}) {
        for (int dbfs : {-30, -24, -20, -18})
            m_combos[row]->addItem(tr("%1 dBFS").arg(dbfs), dbfs);
    }

    auto *grid = new QGridLayout(this);
    grid->setSpacing(scaler.px(20));
    const QString titles[] = {tr("ANALOG INPUTS"), tr("DIGITAL INPUTS"), tr("NETWORK INPUTS")};
    const QString units[] = {QStringLiteral("Sensitivity (dBu)"), QStringLiteral("Sensitivity (dBFS)"),
                             QStringLiteral("Sensitivity (dBFS)")};
    for (int row = 0; row < NRows; ++row) {
        grid->addWidget(new QLabel(titles[row]), row, 0);
        grid->addWidget(captioned(QStringLiteral("Preset"), m_combos[row], scaler.px(2)), row, 1);
        grid->addWidget(captioned(units[row], m_spins[row], scaler.px(2)), row, 2);
    }
    // Row 3 is empty and takes the spare height, so the three input rows stay together at the top.
    grid->setRowStretch(3, 1);
    for (int column = 1; column <= 3; ++column)
        grid->setColumnStretch(column, 1);

    for (int row = 0; row < NRows; ++row)
        interconnectBoxes(Row(row));
}

GainSensitivityWidget::~GainSensitivityWidget() = default;

void GainSensitivityWidget::init(ZanGui::UiPresetConnector *connector, const Zan::DPreset *preset) const
{
    for (int row = 0; row < NRows; ++row)
        connector->addPassiveBox(m_spins[row], Zan::TIAddr{Zan::DeviceTag, *GainTags[row]});
    // The analog box shows the level that reaches full scale: the converter's level less the gain.
    const double adcInDbu = preset->readValue(Zan::TIAddr{Zan::ContextTag, Zan::AdcInDbuTag}).toDouble();
    // Its own inverse, so one function serves both directions: with a converter level of 20, a
    // gain of 8 shows as 12, and 12 turns back into 8. The level is captured by value, so a later
    // change of it does not reach this function.
    const auto fromFullScale = [adcInDbu](const QVariant &value) { return QVariant(adcInDbu - value.toDouble()); };
    connector->setUiTransformationsForBox(m_spins[Analog], fromFullScale, fromFullScale);
    for (Row row : {Digital, Network})
        connector->setUiTransformationsForBox(m_spins[row], ZanGui::swapSign, ZanGui::swapSign);
    for (int row = 0; row < NRows; ++row)
        connector->initBoxRange(m_spins[row]);
}

void GainSensitivityWidget::interconnectBoxes(Row row)
{
    QComboBox *combo = m_combos[row];
    QDoubleSpinBox *spin = m_spins[row];
    const auto follow = [combo](double value) {
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i) {
            // qFuzzyCompare works relative to the size of its operands and is no use around 0,
            // which is an entry of the analog box; the offset of 1000 moves both sides away from
            // it.
            if (qFuzzyCompare(combo->itemData(i).toDouble() + 1000.0, value + 1000.0))
                found = i;
        }
        combo->setCurrentIndex(found);
    };
    // The connections below report only changes, so the combo box is matched to the starting value
    // here.
    follow(spin->value());
    connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, follow](double value) {
        if (m_guard)
            return;
        // Without the guard, the new combo index would write its entry back into the spin box.
        m_guard = true;
        follow(value);
        m_guard = false;
    });
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, combo, spin](int index) {
        if (index < 0 || m_guard)
            return;
        m_guard = true;
        spin->setValue(combo->itemData(index).toDouble());
        m_guard = false;
    });
}

} // namespace KrelCon
