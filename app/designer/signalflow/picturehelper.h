#pragma once

// The small pictures of the signal-flow blocks, recorded once and replayed on every repaint.

#include "qel/preset/developerpresetdescription.h"
#include "zan/binary/jov/xovertype.h"

#include <QPair>
#include <QPicture>
#include <QVector>

#include <complex>

class QPixmap;

namespace PictureHelper {

// Values and their frequencies in Hz.
using Curve = QPair<QVector<std::complex<double>>, QVector<double>>;

// 65 x 30: the response between -20 and +20 dB, 20 Hz to 20 kHz, on the active block colour.
QPicture buildEqPicture(const Curve &curve);
// 65 x 30: the crossover kind as a label or a tinted frame, with the response; nothing for unknown kinds.
QPicture buildXoverPicture(Jov::XoverType type, const Curve &curve);
// 65 x 30: "Simple", "2 Band", "Custom" or "Off"; nothing visible for unknown kinds.
QPicture buildPictureForLimiterType(Qel::LimiterType type);
QPicture buildPictureFromPixmap(const QPixmap &pixmap);

} // namespace PictureHelper
