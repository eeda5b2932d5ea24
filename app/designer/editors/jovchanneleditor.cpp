/*
 * Builds six rows of selector, label and phase button and ties them through a connector to the
 * preset's hardware output items. The constructor makes the widgets, init() binds them to one
 * preset, and updateUi() refills the selectors and then loads the stored values. Until init() has
 * run there is neither preset nor connector, and updateUi() returns at once.
 */
#include "app/designer/editors/jovchanneleditor.h"

#include "qel/preset/devoutputs.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zangui/connector/connectorfunctions.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Index 0 "Off" stands for -1, index k for output k - 1.
QVariant boxToOutput(const QVariant &index)
{
    const int i = index.toInt();
    // Index 3 ("Out 3") is stored as 2. Both 0 and the -1 of a box without a selection are stored
    // as -1.
    return i < 1 ? -1 : i - 1;
}

QVariant outputToBox(const QVariant &output)
{
    // The inverse for stored values from -1 up: -1 selects entry 0, "Off", and 2 selects entry 3,
    // "Out 3".
    return output.toInt() + 1;
}

} // namespace

JovChannelEditor::JovChannelEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("JovChannelEditor"));
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    // The style's glyph, light on the dark buttons (the light look's dark brown read 1.35:1 on them).
    const QIcon phaseIcon = ZanGui::GlobalStyleParams::instance()->icon(QStringLiteral("phaseinvert32"),
                                                                        Zan::IconColourScheme::Button);
    // Names and captions count from 1, while grid rows and the three lists count from 0: "chBox_1"
    // is m_boxes[0], which init() binds to hardware output 0.
    for (int i = 1; i <= RowCount; ++i) {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("chBox_%1").arg(i));
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *label = new QLabel(tr("→ HWOut %1").arg(i), this);
        label->setObjectName(QStringLiteral("label_%1").arg(i));
        auto *phase = new QPushButton(this);
        phase->setObjectName(QStringLiteral("phaseButton_%1").arg(i));
        phase->setCheckable(true);
        phase->setIcon(phaseIcon);
        phase->setToolTip(tr("Phase Invert"));
        grid->addWidget(box, i - 1, 1);
        grid->addWidget(label, i - 1, 2);
        grid->addWidget(phase, i - 1, 3);
        m_boxes.append(box);
        m_labels.append(label);
        m_phaseButtons.append(phase);
    }
    resize(ZanGui::Scaler().size(QSize(196, 192)));
}

JovChannelEditor::~JovChannelEditor()
{
    // The QPointer is null if the connector is already gone, and deleting null does nothing.
    delete m_connector.data();
}

void JovChannelEditor::init(Zan::DPreset *preset)
{
    Q_ASSERT(preset);
    // Drops both connections made below. Without it a second init() would keep reacting to the
    // earlier preset, or run updateUi() twice per signal for the same one.
    if (m_preset)
        disconnect(m_preset, nullptr, this, nullptr);
    delete m_connector.data();
    m_preset = preset;
    m_connector = new ZanGui::UiPresetConnector(preset);
    for (int h = 0; h < RowCount; ++h) {
        const Zan::TIAddr a{Zan::DeviceTag, Zan::HardwareOutputTag, h};
        const Zan::TIAddr map = a.child(Zan::OutputMapTag);
        // The label's checker reads the row's map, as the box's does.
        m_connector->setRelativeBoxAddr(m_labels[h], map);
        m_connector->addBoxWithChecker(m_boxes[h], map, ZanGui::hideIfInvalid);
        m_connector->setUiTransformationsForBox(m_boxes[h], boxToOutput, outputToBox);
        m_connector->addBoxWithChecker(m_phaseButtons[h], a.child(Zan::PhaseInversionTag), ZanGui::hideIfInvalid);
        m_connector->addChecker(m_labels[h], ZanGui::hideIfInvalid);
    }
    connect(preset, &Zan::DPreset::presetChanged, this, &JovChannelEditor::updateUi);
    connect(preset, &Zan::DPreset::structureChanged, this, [this](const Zan::TIAddr &parent) {
        if (parent == Zan::TIAddr{Zan::DeviceTag})
            updateUi();
    });
    updateUi();
}

void JovChannelEditor::updateUi()
{
    if (!m_preset || !m_connector)
        return;
    const int n = Qel::Dev::nRealOutputs(m_preset);
    // With n = 4 a box gets five entries, "Off" and "Out 1" to "Out 4", the order that
    // boxToOutput() and outputToBox() count on.
    for (QComboBox *box : qAsConst(m_boxes)) {
        // The refill must not write: the stored selection comes back from the preset below.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItem(tr("Off"));
        for (int k = 1; k <= n; ++k)
            box->addItem(tr("Out %1").arg(k));
    }
    // Must follow the refill: clear() dropped the selections, and an index can be selected only
    // once its entry exists.
    m_connector->updateUiFromPreset();
}
