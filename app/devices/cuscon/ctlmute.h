#pragma once

#include "app/devices/cuscon/abstractcontrol.h"

class QPushButton;

namespace CusConUI {

// A mute button. It stays disabled until a value is known; a partly muted control shows unchecked and
// marked "extMute" until the user decides.
class CtlMute : public AbstractControl
{
    Q_OBJECT

public:
    explicit CtlMute(QWidget *parent);

    void setValue(const QVariant &value) override;
    std::vector<WidgetSpan> widgets() const override;
    void setEnabled(bool enabled) override;
    void updateEnabledState();

    QPushButton *button() const { return m_button; }

private:
    void updateToolTip();

    QPushButton *m_button;
    bool m_valueKnown = false;
    bool m_enabled = true;
};

} // namespace CusConUI
