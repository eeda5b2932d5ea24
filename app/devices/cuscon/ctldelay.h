#pragma once

#include "app/devices/cuscon/abstractcontrol.h"

namespace ZanGui {
class Delay192Editor;
}

namespace CusConUI {

// A delay in internal units of 1/192 ms (samples at 192 kHz), shown in a unit the user picks.
class CtlDelay : public AbstractControl
{
    Q_OBJECT

public:
    // About 52 s.
    static constexpr unsigned int MaxDelay192 = 9999999;

    explicit CtlDelay(QWidget *parent);

    void setOverflowState(bool overflow) override;
    // Holds the editor's signals back: a value read from the devices that the display re-quantises must
    // not travel back to every device as an edit.
    void setValue(const QVariant &value) override;
    std::vector<WidgetSpan> widgets() const override;
    void setEnabled(bool enabled) override;

    ZanGui::Delay192Editor *editor() const { return m_editor; }

private:
    ZanGui::Delay192Editor *m_editor;
};

} // namespace CusConUI
