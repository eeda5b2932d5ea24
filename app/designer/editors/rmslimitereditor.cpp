/*
 * Lays out the form of an RMS limiter and binds its two own rows, time constant and release rate.
 * The constructor creates the widgets, passes the form to buildForm and then links the group's
 * check mark to what is visible: the form while checked, the inactive label while not. The
 * threshold stays in its default RMS display, so no mode is set. The side-chain cutoff boxes live
 * in base class members and are not bound here.
 */
#include "app/designer/editors/rmslimitereditor.h"

#include "app/designer/editors/ewhelpers.h"

#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/limiterthresholdcomponent.h"

#include "zan/preset/treetags.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"

#include <QFormLayout>
#include <QLabel>
#include <QTableView>

namespace {

using State = ZanGui::UiPresetConnector::ElementState;
using Proxy = ZanGui::UiPresetConnector::PresetProxy;



} // namespace

RmsLimiterEditor::RmsLimiterEditor(QWidget *parent)
    : LimiterGroupEditor(parent)
{
    m_mainWidget = new QWidget(this);
    auto *form = new QFormLayout(m_mainWidget);
    form->setObjectName(QStringLiteral("formLayout"));
    // The threshold's three boxes are wider than the page column leaves beside the label: they go below it
    // rather than over it.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_threshold = new LimiterThresholdComponent(m_mainWidget);
    m_threshold->setObjectName(QStringLiteral("thresholdBox"));
    auto *thresholdLabel = EWHelpers::label("rMSThresholdLabel", tr("Threshold"), m_mainWidget, nullptr);
    m_timeconstant = EWHelpers::doubleSpinBox("timeconstantDoubleSpinBox", 0, tr(" s"), m_mainWidget);
    // A starting range only: this box and the release rate are both listed in rangedBoxes, whose
    // ranges come from the preset.
    m_timeconstant->setRange(1, 65000);
    m_releaserate = EWHelpers::doubleSpinBox("releaserateDoubleSpinBox", 2, tr(" dB/s"), m_mainWidget);
    m_releaserate->setMaximum(650);
    m_releaserate->setSingleStep(0.1);
    m_eqFrequencyBox = EWHelpers::doubleSpinBox("eqFrequencyDoubleSpinBox", 0, tr(" Hz"), m_mainWidget);
    m_eqQualityBox = EWHelpers::doubleSpinBox("eqQualityDoubleSpinBox", 1, QString(), m_mainWidget);
    // The label is given its box, so the box has to be created first; the member has no initial
    // value to fall back on.
    m_releaserateLabel = EWHelpers::label("releaserateLabel", tr("Releaserate"), m_mainWidget, m_releaserate);
    m_eqFrequencyLabel = EWHelpers::label("eqFrequencyLabel", tr("Band Cutoff Frequency"), m_mainWidget, nullptr);
    m_eqQualityLabel = EWHelpers::label("eqQualityLabel", tr("Band Cutoff Quality"), m_mainWidget, nullptr);
    form->addRow(thresholdLabel, m_threshold);
    form->addItem(new QSpacerItem(ZanGui::Scaler().px(120), 0));
    form->addRow(EWHelpers::label("rMSTimeconstantLabel", tr("Timeconstant"), m_mainWidget, m_timeconstant), m_timeconstant);
    form->addRow(m_releaserateLabel, m_releaserate);
    form->addRow(m_eqFrequencyLabel, m_eqFrequencyBox);
    form->addRow(m_eqQualityLabel, m_eqQualityBox);
    // Creates what the next lines use: m_eqEditor and m_inactiveLabel are null before this call.
    buildForm("widget", thresholdLabel);
    m_eqEditor->tableView()->setFixedHeight(ZanGui::Scaler().px(300));
    // The toggled signal comes only when the check state changes, so the starting state has to be
    // set by hand.
    m_inactiveLabel->hide();
    connect(this, &QGroupBox::toggled, this, [this](bool on) {
        m_inactiveLabel->setVisible(!on);
        m_mainWidget->setVisible(on);
    });
}

void RmsLimiterEditor::bindKindRows(const Zan::TIAddr &limiter, Zan::PresetTypeId)
{
    // The checker carries the full address of the release item instead of asking the proxy for its
    // own. Box and label therefore get the same answer although labelReadsBox is false. The
    // address is tied to this limiter, so another limiter needs a new binding.
    const Zan::TIAddr release = limiter.child(Zan::ReleaseRateTag);
    bindRow(m_releaserate, m_releaserateLabel, Zan::TIAddr{Zan::ReleaseRateTag},
            [release](Proxy proxy) { return proxy.read(release).isValid() ? State::Enabled : State::Hidden; }, false);
    // Bound without a checker, and its label is not bound at all: no rule set here hides this row
    // when the item is missing.
    connector()->addBox(m_timeconstant, Zan::TIAddr{Zan::TimeConstantTag});
}

QList<QWidget *> RmsLimiterEditor::rangedBoxes() const
{
    return {m_timeconstant, m_releaserate, m_eqFrequencyBox, m_eqQualityBox};
}
