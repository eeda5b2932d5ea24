#pragma once

#include <qwt_scale_div.h>

class QTableView;

namespace ZanGui::JcHelper {

// Fixed linear ticks: majors every `step` from lower, mediumPerMajor mediums between majors and
// minorPerMedium minors between mediums (and majors). No ticks for a step that is not positive.
QwtScaleDiv makeLinearScaleDiv(double lower, double upper, double step, int mediumPerMajor, int minorPerMedium);

// The look of a controller window's EQ table: one stretched column per band, parameter rows with a
// fixed-width header, every cell an editor, no selection and no scrolling.
void setEqTableJovControllerLayout(QTableView *view);

} // namespace ZanGui::JcHelper
