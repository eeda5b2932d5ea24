#include "app/designer/editors/rmslimitereditor.h"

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

ZanGui::CautiousDoubleSpinBox *spinBox(const char *name, int decimals, const QString &suffix, QWidget *parent)
{
    auto *box = new ZanGui::CautiousDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    return box;
}

QLabel *label(const char *name, const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

RmsLimiterEditor::RmsLimiterEditor(QWidget *parent)
    : LimiterGroupEditor(parent)
{
    m_mainWidget = new QWidget(this);
    auto *form = new QFormLayout(m_mainWidget);
    form->setObjectName(QStringLiteral("formLayout"));
    m_threshold = new LimiterThresholdComponent(m_mainWidget);
    m_threshold->setObjectName(QStringLiteral("thresholdBox"));
    auto *thresholdLabel = label("rMSThresholdLabel", tr("Threshold"), nullptr, m_mainWidget);
    m_timeconstant = spinBox("timeconstantDoubleSpinBox", 0, tr(" s"), m_mainWidget);
    m_timeconstant->setRange(1, 65000);
    m_releaserate = spinBox("releaserateDoubleSpinBox", 2, tr(" dB/s"), m_mainWidget);
    m_releaserate->setMaximum(650);
    m_releaserate->setSingleStep(0.1);
    m_eqFrequencyBox = spinBox("eqFrequencyDoubleSpinBox", 0, tr(" Hz"), m_mainWidget);
    m_eqQualityBox = spinBox("eqQualityDoubleSpinBox", 1, QString(), m_mainWidget);
    m_releaserateLabel = label("releaserateLabel", tr("Releaserate"), m_releaserate, m_mainWidget);
    m_eqFrequencyLabel = label("eqFrequencyLabel", tr("Band Cutoff Frequency"), nullptr, m_mainWidget);
    m_eqQualityLabel = label("eqQualityLabel", tr("Band Cutoff Quality"), nullptr, m_mainWidget);
    form->addRow(thresholdLabel, m_threshold);
    form->addItem(new QSpacerItem(ZanGui::Scaler().px(120), 0));
    form->addRow(label("rMSTimeconstantLabel", tr("Timeconstant"), m_timeconstant, m_mainWidget), m_timeconstant);
    form->addRow(m_releaserateLabel, m_releaserate);
    form->addRow(m_eqFrequencyLabel, m_eqFrequencyBox);
    form->addRow(m_eqQualityLabel, m_eqQualityBox);
    buildForm("widget", thresholdLabel);
    m_eqEditor->tableView()->setFixedHeight(ZanGui::Scaler().px(300));
    m_inactiveLabel->hide();
    connect(this, &QGroupBox::toggled, this, [this](bool on) {
        m_inactiveLabel->setVisible(!on);
        m_mainWidget->setVisible(on);
    });
}

void RmsLimiterEditor::bindKindRows(const Zan::TIAddr &limiter, Zan::PresetTypeId)
{
    const Zan::TIAddr release = limiter.child(Zan::ReleaseRateTag);
    bindRow(m_releaserate, m_releaserateLabel, Zan::TIAddr{Zan::ReleaseRateTag},
            [release](Proxy proxy) { return proxy.read(release).isValid() ? State::Enabled : State::Hidden; }, false);
    connector()->addBox(m_timeconstant, Zan::TIAddr{Zan::TimeConstantTag});
}

QList<QWidget *> RmsLimiterEditor::rangedBoxes() const
{
    return {m_timeconstant, m_releaserate, m_eqFrequencyBox, m_eqQualityBox};
}
