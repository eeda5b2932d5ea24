#pragma once

#include "zangui/widgets/plotcontrol.h"

#include <QMetaType>

class QButtonGroup;

namespace ZanGui {

namespace Jc {
// Which EQs a control panel's EQ plot shows: the device's own, the controllers', or both summed.
enum EqMode : int { Local = 0, External = 1, Total = 2 };
} // namespace Jc

// Three exclusive buttons over the top right corner of a plot: "Local", "External", "Total".
class ToggleEqSrcPlotControl : public PlotControl
{
    Q_OBJECT

public:
    explicit ToggleEqSrcPlotControl(QWidget *parent = nullptr);

    Jc::EqMode currentMode() const;

signals:
    void modeChanged(ZanGui::Jc::EqMode mode);

private:
    QButtonGroup *m_group;
};

} // namespace ZanGui

Q_DECLARE_METATYPE(ZanGui::Jc::EqMode)
