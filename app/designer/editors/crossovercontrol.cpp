/*
 * Builds the group box for one crossover and binds its widgets to the preset through a connector.
 * The locks and the overlap fields stay bound to xover-lock record n, while frequency,
 * characteristic and order live in the record of whichever output that lock's output-map names as
 * lower. When the map changes, onValueChanged() calls reload(), which moves those bindings and the
 * order model to the new outputs before it refreshes values and title.
 */
#include "app/designer/editors/crossovercontrol.h"

#include "app/designer/editors/filterordermodel.h"

#include "qel/preset/devoutputs.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"
#include "zangui/connector/connectorfunctions.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Base of the connector's addresses, which are therefore written without the device tag.
const Zan::TIAddr Device{Zan::DeviceTag};

QPushButton *lockButton(const char *objectName, QWidget *parent)
{
    // Width goes through the scaler, so the button follows the interface scaling; being checkable,
    // its checked state is what the connector can bind.
    const ZanGui::Scaler scaler;
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setCheckable(true);
    button->setFixedWidth(scaler.px(24));
    // The closed lock while checked.
    button->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("unlock32"), Zan::IconColourScheme::Button,
                                                                QStringLiteral("lock32")));
    return button;
}

} // namespace

// The preset is held by a guarded pointer, and n picks the xover-lock record for the whole life of
// the control. Only the outputs behind it can change.
CrossoverControl::CrossoverControl(Zan::DPreset *preset, int n, QWidget *parent)
    : QGroupBox(parent)
    , m_preset(preset)
    , m_lockAddr{Zan::DeviceTag, Zan::XoverLockTag, n}
    , m_connector(new ZanGui::UiPresetConnector(preset))
{
    const ZanGui::Scaler scaler;
    setObjectName(QStringLiteral("CrossoverControl"));
    setWindowTitle(QStringLiteral("GroupBox"));
    setTitle(QStringLiteral("Crossover x ↔ y"));
    auto *form = new QFormLayout(this);

    m_frequency = new ZanGui::CautiousDoubleSpinBox(this);
    m_frequency->setObjectName(QStringLiteral("frequencyDoubleSpinBox"));
    m_frequency->setRange(50, 20000);
    m_frequency->setSingleStep(10);
    m_frequency->setDecimals(0);
    m_frequency->setSuffix(QStringLiteral(" Hz"));
    // Without keyboard tracking a typed number is reported once, when editing ends. Typing 2000
    // would otherwise also report 200, which is within the range, on the way.
    m_frequency->setKeyboardTracking(false);
    m_characteristic = new ZanGui::CautiousComboBox(this);
    m_characteristic->setObjectName(QStringLiteral("characteristicComboBox"));
    m_characteristic->addItems({tr("Critical"), tr("Bessel"), tr("Butterworth"), tr("Linkwitz-Riley")});
    m_order = new ZanGui::CautiousComboBox(this);
    m_order->setObjectName(QStringLiteral("orderComboBox"));
    m_overlapRatio = new ZanGui::CautiousDoubleSpinBox(this);
    m_overlapRatio->setObjectName(QStringLiteral("overlapRatioBox"));
    m_overlapRatio->setRange(0, 1);
    m_overlapRatio->setSingleStep(0.1);
    m_overlapRatio->setDecimals(2);
    m_overlapRatio->setSuffix(tr(" in HF"));
    m_overlapRatio->setToolTip(tr("Overlap Compensation Distribution Ratio (0 = LF, 1 = HF)"));
    m_overlapRatio->setKeyboardTracking(false);

    m_frequencyLock = lockButton("frequencyLockButton", this);
    m_characteristicLock = lockButton("characteristicLockButton", this);
    m_orderLock = lockButton("orderLockButton", this);
    m_overlapActive = new QPushButton(this);
    m_overlapActive->setObjectName(QStringLiteral("overlapActiveButton"));
    m_overlapActive->setCheckable(true);
    m_overlapActive->setFixedSize(scaler.size(QSize(24, 24)));
    m_overlapActive->setIcon(ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("basic-link32"), Zan::IconColourScheme::Button));
    m_overlapActive->setToolTip(tr("Overlap Compensation Active"));

    const auto row = [&](const char *labelName, const QString &text, QWidget *editor, QPushButton *button) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(editor);
        auto *line = new QHBoxLayout;
        line->addWidget(editor);
        line->addWidget(button);
        form->addRow(label, line);
        // An editor changes only while its lock (or switch) is on.
        editor->setEnabled(false);
        // toggled fires on changes only, so the editor is disabled by hand above to match a button
        // that starts unchecked. From then on, loading a lock from the preset also updates its
        // editor.
        connect(button, &QPushButton::toggled, editor, &QWidget::setEnabled);
    };
    row("frequencyLabel", tr("Frequency"), m_frequency, m_frequencyLock);
    row("characteristicLabel", tr("Characteristic"), m_characteristic, m_characteristicLock);
    row("orderLabel", tr("Order"), m_order, m_orderLock);
    row("overlapLabel", tr("Overlap Compensation"), m_overlapRatio, m_overlapActive);
    resize(scaler.size(QSize(351, 197)));

    m_connector->setBaseAddr(Device);
    // The order combo gets its rows from this model, so the model is installed before the box is
    // bound to a stored order.
    m_orderModel = new FilterOrderModel(preset, characteristicAddresses(), this);
    m_order->setModel(m_orderModel);

    // The same record as m_lockAddr, but relative to the connector's base.
    const Zan::TIAddr lock{Zan::XoverLockTag, n};
    m_connector->addBox(m_frequencyLock, lock.child(Zan::FrequencyLockedTag));
    m_connector->addBox(m_characteristicLock, lock.child(Zan::CharacteristicLockedTag));
    m_connector->addBox(m_orderLock, lock.child(Zan::OrderLockedTag));
    m_connector->addBox(m_overlapRatio, lock.child(Zan::OverlapRatioTag));
    m_connector->addBox(m_overlapActive, lock.child(Zan::OverlapActiveTag));
    const Zan::TIAddr lower = lowerOutputAddr();
    // Index 1 is the upper edge of the lower output, the edge that meets the other output.
    m_connector->addBox(m_frequency, lower.child(Zan::FrequencyTag, 1));
    m_connector->addBox(m_characteristic, lower.child(Zan::CharacteristicTag, 1));
    m_connector->addBox(m_order, lower.child(Zan::OrderTag, 1));
    // The stored order is not the combo's row, so both directions need converting.
    m_connector->setUiTransformationsForBox(m_order, ZanGui::orderUiToPreset, ZanGui::orderPresetToUi);

    connect(preset, &Zan::DPreset::valueChanged, this, &CrossoverControl::onValueChanged);
}

CrossoverControl::~CrossoverControl()
{
    // Deleted here, while the bound child widgets still exist; QWidget's destructor removes those
    // later. The guarded pointer is null if the connector has already gone, and deleting null does
    // nothing.
    delete m_connector.data();
}

int CrossoverControl::outPos(int i) const
{
    // The guarded pointer turns null once the preset is destroyed, and the position then falls
    // back to 0.
    if (!m_preset)
        return 0;
    const Zan::TIAddr map = m_lockAddr.child(Zan::OutputMapTag, i);
    return m_preset->hasAddress(map) ? m_preset->readValue(map).toInt() : 0;
}

Zan::TIAddr CrossoverControl::lowerOutputAddr() const
{
    // With output-map[0] = 2 this is the crossover-fir record of output 2. The position is read
    // afresh on each call, so a stored result goes stale when the map changes.
    return Zan::TIAddr{Zan::OutputTag, outPos(0), Zan::CrossoverFirTag};
}

Zan::TIBAddr CrossoverControl::characteristicAddresses() const
{
    // Both edges that meet at the crossover: index 1 on the lower output, index 0 on the upper
    // one. For a map of 1 and 2 these are characteristic 1 of output 1 and characteristic 0 of
    // output 2.
    Zan::TIBAddr addresses{Zan::DeviceTag, Zan::OutputTag, outPos(0), Zan::CrossoverFirTag, Zan::CharacteristicTag, 1};
    addresses << Zan::TIAddr{Zan::outputFirAddress(outPos(1)), Zan::CharacteristicTag, 0};
    return addresses;
}

int CrossoverControl::relatedInputType() const
{
    // Taken from the lower output alone; 0 also stands for a missing value or a preset that has
    // gone.
    const Zan::TIAddr type{Zan::DeviceTag, Zan::OutputTag, outPos(0), Zan::InputTypeTag};
    return m_preset && m_preset->hasAddress(type) ? m_preset->readValue(type).toInt() : 0;
}

void CrossoverControl::onValueChanged(const Zan::TIAddr &addr)
{
    // Either entry of this lock's map triggers a reload; the map of another xover-lock is not
    // below m_lockAddr and is ignored.
    if (addr.isDescendantOf(m_lockAddr) && addr.last().first == Zan::OutputMapTag)
        reload();
}

void CrossoverControl::reload()
{
    // The addresses move first. Refreshing before that would load the boxes from the previous
    // lower output.
    m_orderModel->setCharacteristicAddresses(characteristicAddresses());
    updateConnectedOutput();
    m_connector->updateUiFromPreset();
    updateTitle();
}

void CrossoverControl::updateConnectedOutput()
{
    // Only these three boxes depend on the output map. The lock buttons and overlap fields keep
    // the addresses given in the constructor.
    const Zan::TIAddr lower = lowerOutputAddr();
    m_connector->setRelativeBoxAddr(m_frequency, lower.child(Zan::FrequencyTag, 1));
    m_connector->setRelativeBoxAddr(m_characteristic, lower.child(Zan::CharacteristicTag, 1));
    m_connector->setRelativeBoxAddr(m_order, lower.child(Zan::OrderTag, 1));
}

void CrossoverControl::updateTitle()
{
    // Lower output first, matching the order of the map's entries.
    setTitle(tr("Crossover %1↔%2")
                 .arg(Qel::Dev::shortNameForOutput(m_preset, outPos(0)), Qel::Dev::shortNameForOutput(m_preset, outPos(1))));
}
