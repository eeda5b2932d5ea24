/*
 * Lays out the form of a peak limiter and tells the base class how its rows follow the preset. The
 * constructor creates the widgets, hands the form to buildForm and switches the threshold to peak
 * voltage. Later bindKindRows ties lookahead, attack, release and hold time to items below the
 * limiter, each with a checker that hides, locks or enables box and label together. The side-chain
 * cutoff boxes are created here but kept in base class members, and bindKindRows leaves them
 * alone.
 */
#include "app/designer/editors/peaklimitereditor.h"

#include "app/designer/editors/ewhelpers.h"

#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/limiterthresholdcomponent.h"

#include "zan/preset/treetags.h"
#include "zangui/connector/connectorfunctions.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QTableView>

namespace {

using State = ZanGui::UiPresetConnector::ElementState;
using Proxy = ZanGui::UiPresetConnector::PresetProxy;

// The developer presets of the Jov modules run their peak limiters without these settings.
constexpr Zan::PresetTypeId JovModulePresetType = 6500;

// The preset type is fixed when the checker is made, so a change of type takes effect only after
// the rows are bound again.
ZanGui::UiPresetConnector::Checker rowChecker(Zan::PresetTypeId presetTypeId)
{
    return [presetTypeId](Proxy proxy) {
        return presetTypeId == JovModulePresetType ? State::Hidden : ZanGui::hideIfInvalid(proxy);
    };
}

// Attack is fixed while lookahead is on.
ZanGui::UiPresetConnector::Checker attackChecker(Zan::PresetTypeId presetTypeId)
{
    return [presetTypeId](Proxy proxy) {
        // For the label this is the box's address too, because the row is bound with labelReadsBox
        // set. Without that, the label would look up its state at the wrong place.
        const Zan::TIAddr own = proxy.myAddress();
        if (presetTypeId == JovModulePresetType || !proxy.read(own).isValid())
            return State::Hidden;
        // Lookahead is a sibling of the attack item: one step up to the limiter, then down to its
        // child. A limiter without a lookahead item reads false, so attack stays editable.
        return proxy.read(own.parent().child(Zan::LookaheadTag)).toBool() ? State::Disabled : State::Enabled;
    };
}



} // namespace

PeakLimiterEditor::PeakLimiterEditor(QWidget *parent)
    : LimiterGroupEditor(parent)
{
    m_mainWidget = new QWidget(this);
    auto *form = new QFormLayout(m_mainWidget);
    form->setObjectName(QStringLiteral("formLayout_2"));
    // The threshold's three boxes are wider than the page column leaves beside the label: they go below it
    // rather than over it.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto *thresholdLabel = EWHelpers::label("peakThresholdLabel", tr("Threshold"), m_mainWidget);
    m_threshold = new LimiterThresholdComponent(m_mainWidget);
    m_threshold->setObjectName(QStringLiteral("thresholdBox"));
    m_lookahead = new QCheckBox(m_mainWidget);
    m_lookahead->setObjectName(QStringLiteral("lookaheadBox"));
    m_lookaheadLabel = EWHelpers::label("lookaheadLabel", tr("Lookahead"), m_mainWidget);
    m_attack = EWHelpers::doubleSpinBox("attackBox", 2, tr(" dB/s"), m_mainWidget);
    m_attackLabel = EWHelpers::label("attackLabel", tr("Attack"), m_mainWidget);
    m_release = EWHelpers::doubleSpinBox("releaseBox", 2, tr(" dB/s"), m_mainWidget);
    m_releaseLabel = EWHelpers::label("releaseLabel", tr("Release"), m_mainWidget);
    m_holdTime = EWHelpers::doubleSpinBox("holdTimeBox", 0, tr(" ms"), m_mainWidget);
    m_holdTimeLabel = EWHelpers::label("holdTimeLabel", tr("Hold Time"), m_mainWidget);
    m_eqFrequencyBox = EWHelpers::doubleSpinBox("eqFrequencyBox", 0, tr(" Hz"), m_mainWidget);
    m_eqFrequencyLabel = EWHelpers::label("eqFrequencyLabel", tr("Band Cutoff Frequency"), m_mainWidget);
    m_eqQualityBox = EWHelpers::doubleSpinBox("eqQualityBox", 2, QString(), m_mainWidget);
    m_eqQualityLabel = EWHelpers::label("eqQualityLabel", tr("Band Cutoff Quality"), m_mainWidget);
    form->addRow(thresholdLabel, m_threshold);
    form->addRow(m_lookaheadLabel, m_lookahead);
    form->addRow(m_attackLabel, m_attack);
    form->addRow(m_releaseLabel, m_release);
    form->addRow(m_holdTimeLabel, m_holdTime);
    // Has no height; it only keeps the form from getting narrower than 120 scaled pixels.
    form->addItem(new QSpacerItem(ZanGui::Scaler().px(120), 0));
    form->addRow(m_eqFrequencyLabel, m_eqFrequencyBox);
    form->addRow(m_eqQualityLabel, m_eqQualityBox);
    // Has to come before the lines below: m_eqEditor starts as null and nothing else in this
    // constructor sets it.
    buildForm("mainEditor", thresholdLabel);
    const ZanGui::Scaler scaler;
    m_eqEditor->tableView()->setMinimumHeight(scaler.px(300));
    m_eqEditor->tableView()->setMaximumHeight(scaler.px(350));
    // Setting the mode only stores it; updateVoltBox then changes the suffix and recomputes the
    // voltage, which is sqrt(2) times the RMS value.
    m_threshold->setVoltageDisplayMode(LimiterThresholdComponent::PeakDisplay);
    m_threshold->updateVoltBox();
}

QDoubleSpinBox *PeakLimiterEditor::eqFrequencyBox() const
{
    // The base class keeps the box as a plain QWidget. The cast holds because the constructor
    // above fills the member with a double spin box; a different kind of widget there would make
    // it invalid.
    return static_cast<QDoubleSpinBox *>(m_eqFrequencyBox);
}

void PeakLimiterEditor::bindKindRows(const Zan::TIAddr &, Zan::PresetTypeId presetTypeId)
{
    // The addresses are relative, since the connector's base already is the limiter; that is why
    // the first parameter goes unused.
    bindRow(m_lookahead, m_lookaheadLabel, Zan::TIAddr{Zan::LookaheadTag}, rowChecker(presetTypeId), true);
    bindRow(m_release, m_releaseLabel, Zan::TIAddr{Zan::ReleaseRateTag}, rowChecker(presetTypeId), true);
    // Hold time takes no account of the preset type: hideIfInvalid alone decides, even where the
    // other three rows are hidden.
    bindRow(m_holdTime, m_holdTimeLabel, Zan::TIAddr{Zan::HoldTimeTag}, ZanGui::hideIfInvalid, true);
    bindRow(m_attack, m_attackLabel, Zan::TIAddr{Zan::AttackRateTag}, attackChecker(presetTypeId), true);
}

QList<QWidget *> PeakLimiterEditor::rangedBoxes() const
{
    // Lookahead is missing because a check box has no range, and the threshold because it is not a
    // plain spin box but takes its limits through its own setRange.
    return {m_attack, m_release, m_holdTime, m_eqFrequencyBox, m_eqQualityBox};
}
