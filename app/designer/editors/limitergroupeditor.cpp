/*
 * Binds one limiter group, with its threshold, its sidechain EQ and its own check box, to a
 * limiter item of the preset. The calls must come in order: buildForm() creates the EQ editor,
 * init() gives it preset and model, and setAddr() connects the widgets to an address. setAddr()
 * may be repeated; it replaces the connector, so the bindings belong to one address at a time.
 */
#include "app/designer/editors/limitergroupeditor.h"

#include "app/designer/editors/developereqtablemodel.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/limiterhelper.h"
#include "app/designer/editors/limiterthresholdcomponent.h"

#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/scaler.h"

#include <QLabel>
#include <QVBoxLayout>

LimiterGroupEditor::LimiterGroupEditor(QWidget *parent)
    : QGroupBox(parent)
{
    setWindowTitle(QStringLiteral("GroupBox"));
    setTitle(QStringLiteral("GroupBox"));
    setFlat(true);
    // The group's check box is the limiter's on/off switch: setAddr() binds the group box itself
    // to the "active" item.
    setCheckable(true);
}

LimiterGroupEditor::~LimiterGroupEditor()
{
    delete m_connector.data();
}

// The main widget and the threshold label must already exist, as they are only named, sized and
// placed here.
void LimiterGroupEditor::buildForm(const char *mainName, QWidget *thresholdLabel)
{
    const ZanGui::Scaler scaler;
    auto *layout = new QVBoxLayout(this);
    m_inactiveLabel = new QLabel(tr("inactive"), this);
    m_inactiveLabel->setObjectName(QStringLiteral("inactiveLabel"));
    QFont bold = m_inactiveLabel->font();
    bold.setBold(true);
    bold.setPointSize(14);
    m_inactiveLabel->setFont(bold);
    m_inactiveLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_inactiveLabel);
    m_mainWidget->setObjectName(QLatin1String(mainName));
    layout->addWidget(m_mainWidget);
    thresholdLabel->setMinimumWidth(scaler.px(120));
    m_eqEditor = new EqEditor(this);
    m_eqEditor->setObjectName(QStringLiteral("eqEditor"));
    m_eqEditor->setMinimumHeight(scaler.px(300));
    layout->addWidget(m_eqEditor);
}

// Needs the EQ editor from buildForm(), and must come before setAddr(), which asserts the preset.
void LimiterGroupEditor::init(Zan::DPreset *preset)
{
    Q_ASSERT(preset);
    m_preset = preset;
    m_eqModel = new DeveloperEqTableModel(this);
    m_eqEditor->init(preset, m_eqModel, tr("Sidechain EQ"), m_addr, false);
    m_eqEditor->setColumnWidths({0.09, 0.3, 0.22, 0.15, 0.15, 0.09});
}

void LimiterGroupEditor::bindRow(QWidget *box, QWidget *label, const Zan::TIAddr &relative,
                                 const ZanGui::UiPresetConnector::Checker &checker, bool labelReadsBox)
{
    m_connector->addBoxWithChecker(box, relative, checker);
    if (!label)
        return;
    // Gives the label the box's address, for checkers that look at the address of the widget they
    // are attached to. Checkers that carry their addresses with them do not need it.
    if (labelReadsBox)
        m_connector->setRelativeBoxAddr(label, relative);
    m_connector->addChecker(label, checker);
}

void LimiterGroupEditor::setAddr(const Zan::TIAddr &limiterAddress)
{
    Q_ASSERT(m_preset);
    m_addr = limiterAddress;
    // For a missing item the old connector is removed, so the widgets are no longer tied to the
    // former address and updateUiValuesFromPreset() does nothing.
    if (!m_preset->hasAddress(limiterAddress)) {
        delete m_connector.data();
        return;
    }
    m_eqEditor->setAddr(limiterAddress);
    auto *connector = new ZanGui::UiPresetConnector(m_preset);
    delete m_connector.data();
    m_connector = connector;
    connector->setBaseAddr(limiterAddress);

    // positionOf gives the level of the "output" step; its index is the output's number.
    const int outputLevel = limiterAddress.positionOf(Zan::OutputTag);
    Q_ASSERT(outputLevel >= 0);
    // The limiter type belongs to the output, not to the limiter, so the output's address is
    // rebuilt from its number: an "output" step with index 2 leads to output 2.
    const Zan::TIAddr output = Zan::outputItemAddress(limiterAddress.at(outputLevel).second);
    const Zan::TIAddr limiterType = output.child(Zan::LimiterTypeTag);
    // The index of the last step is the band; LimiterEditor passes 0 for the LF group and 1 for
    // the HF group.
    const int band = limiterAddress.last().second;
    connector->addBoxWithChecker(this, Zan::TIAddr{Zan::ActiveTag}, LimiterHelper::groupChecker(limiterType, band));
    connector->addChecker(m_eqEditor, LimiterHelper::eqChecker(limiterAddress, limiterType));
    connector->addChecker(m_mainWidget, LimiterHelper::widgetChecker(limiterAddress));
    connector->addChecker(m_inactiveLabel, LimiterHelper::inactiveLabelChecker(limiterAddress));
    const auto eqElement = LimiterHelper::eqElementChecker(limiterAddress, limiterType);
    bindRow(m_eqFrequencyBox, m_eqFrequencyLabel, Zan::TIAddr{Zan::EqTag, Zan::FrequencyTag}, eqElement, false);
    bindRow(m_eqQualityBox, m_eqQualityLabel, Zan::TIAddr{Zan::EqTag, Zan::QualityTag}, eqElement, false);
    bindKindRows(limiterAddress, m_preset->presetTypeId());
    connector->addBox(m_threshold, Zan::TIAddr{Zan::PowerThresholdTag});

    // Ranges come after the bindings and before the values, so that a stored value is not cut to a
    // range left from the previous address.
    for (QWidget *box : rangedBoxes())
        connector->initBoxRange(box);
    connector->initBoxRange(m_threshold);
    connector->updateUiFromPreset();
}

void LimiterGroupEditor::updateUiValuesFromPreset()
{
    // There is no connector before the first setAddr() or after one with a missing item.
    if (m_connector)
        m_connector->updateUiFromPreset();
}

void LimiterGroupEditor::setImpedance(double ohms)
{
    m_threshold->setImpedance(ohms);
}

void LimiterGroupEditor::setRecommendedMaximumThreshold(double watts)
{
    m_threshold->setRecommendedMaximum(watts);
}
