#pragma once

#include <QDoubleSpinBox>

namespace ZanGui {

// Steps in musically sensible increments; without focus it may show kilohertz.
class FrequencyDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit FrequencyDoubleSpinBox(bool kHzDisplay = false, QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
    void updateSuffix();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateStep();

    bool m_kHzDisplay;
};

} // namespace ZanGui
