#pragma once

#include "zan/common/presettypeid.h"
#include "zan/preset/tiaddr.h"
#include "zangui/connector/uipresetconnector.h"

#include <QGroupBox>
#include <QPointer>

class DeveloperEqTableModel;
class EqEditor;
class LimiterThresholdComponent;
class QLabel;
class QWidget;

namespace Zan {
class DPreset;
}

// What the peak and the RMS limiter editors share: a checkable group over one limiter item whose check
// state is its "active" flag, holding the threshold, the rows of its kind, the cutoff of its side-chain
// band and, for the "Custom" limiter type, the full side-chain EQ table. Checkers decide what shows.
class LimiterGroupEditor : public QGroupBox
{
    Q_OBJECT

public:
    ~LimiterGroupEditor() override;

    void init(Zan::DPreset *preset);
    // Binds to a limiter; an address the preset lacks unbinds.
    void setAddr(const Zan::TIAddr &limiterAddress);
    const Zan::TIAddr &addr() const { return m_addr; }
    void updateUiValuesFromPreset();
    void setImpedance(double ohms);
    void setRecommendedMaximumThreshold(double watts);

    LimiterThresholdComponent *thresholdBox() const { return m_threshold; }
    EqEditor *eqEditor() const { return m_eqEditor; }
    QLabel *inactiveLabel() const { return m_inactiveLabel; }
    QWidget *mainWidget() const { return m_mainWidget; }
    ZanGui::UiPresetConnector *connector() const { return m_connector; }

protected:
    explicit LimiterGroupEditor(QWidget *parent);

    // The form: the label, the main widget (its layout filled by the kind), the EQ editor.
    void buildForm(const char *mainName, QWidget *thresholdLabel);
    // Binds a box and its label to an item below the limiter with one checker.
    // With labelReadsBox the label's checker sees the box's address as its own.
    void bindRow(QWidget *box, QWidget *label, const Zan::TIAddr &relative, const ZanGui::UiPresetConnector::Checker &checker,
                 bool labelReadsBox);
    // The rows of the kind; the connector's base is the limiter.
    virtual void bindKindRows(const Zan::TIAddr &limiter, Zan::PresetTypeId presetTypeId) = 0;
    // The numeric boxes whose range comes from the preset.
    virtual QList<QWidget *> rangedBoxes() const = 0;

    QWidget *m_mainWidget = nullptr;
    QLabel *m_inactiveLabel = nullptr;
    LimiterThresholdComponent *m_threshold = nullptr;
    EqEditor *m_eqEditor = nullptr;
    QWidget *m_eqFrequencyBox = nullptr;
    QWidget *m_eqFrequencyLabel = nullptr;
    QWidget *m_eqQualityBox = nullptr;
    QWidget *m_eqQualityLabel = nullptr;

private:
    Zan::DPreset *m_preset = nullptr;
    Zan::TIAddr m_addr;
    QPointer<ZanGui::UiPresetConnector> m_connector;
    DeveloperEqTableModel *m_eqModel = nullptr;
};
