#pragma once

#include <qwt_scale_div.h>

#include <QVariant>

class QTableView;

namespace ZanGui {
class EqTableModel;
class JcEqGui;
} // namespace ZanGui

namespace ZanGui::JcHelper {

// Fixed linear ticks: majors every `step` from lower, mediumPerMajor mediums between majors and
// minorPerMedium minors between mediums (and majors). No ticks for a step that is not positive.
QwtScaleDiv makeLinearScaleDiv(double lower, double upper, double step, int mediumPerMajor, int minorPerMedium);

// The look of a controller window's EQ table: one stretched column per band, parameter rows with a
// fixed-width header, every cell an editor, no selection and no scrolling.
void setEqTableJovControllerLayout(QTableView *view);

// Wires a channel strip's EQ plot to its table: the controller delegate, the model shown transposed
// and centred, the plot at -20..20 dB writing into the model while a band is dragged, and hovering
// passed both ways. Delegate and proxies become children of the view.
void prepareEqGui(JcEqGui *plot, QTableView *view, EqTableModel *model);

// A gain fader moves in steps of 0.1 dB: position = gain x 10 toward zero (-0.05 dB gives 0), and back.
// The product is nudged by 1e-4 of a step before it is cut, so a gain that went through single precision
// (2.3 dB stored as 2.2999999523) still shows its step (23, not 22).
QVariant sliderToGain(const QVariant &position);
QVariant gainToSlider(const QVariant &gain);

} // namespace ZanGui::JcHelper
