/*
 * Tracks a drag in the logarithm of the quality, so equal distances give equal ratios, and
 * converts back only in q().
 */
#include "zangui/eq/qualitymover.h"

#include "zangui/eq/eqmarker.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace ZanGui {

namespace {

const double MinLogQ = std::log(0.1);
const double MaxLogQ = std::log(1000.0);
constexpr double LogQPerPixel = 0.02;

} // namespace

// q must be above 0 for its logarithm to exist.
QualityMover::QualityMover(ZanGui::EqMarker *marker, double q)
    : m_marker(marker), m_startLogQ(std::log(q)), m_logQ(m_startLogQ)
{
    QApplication::setOverrideCursor(Qt::SizeVerCursor);
    m_marker->setHighlighted(true);
}

QualityMover::~QualityMover()
{
    QApplication::restoreOverrideCursor();
    m_marker->setHighlighted(false);
}

void QualityMover::moveTo(const QPoint &pos)
{
    // Measured from the marker and the start quality, so repeated calls do not add up. From q 2, a
    // position 50 px above the marker gives ln 2 + 1, which q() returns as 5.4.
    m_logQ = std::clamp(m_startLogQ + (m_marker->y() - pos.y()) * LogQPerPixel, MinLogQ, MaxLogQ);
}

double QualityMover::q() const
{
    return std::round(std::exp(m_logQ) * 10.0) / 10.0;
}

int QualityMover::id() const
{
    return m_marker->id();
}

} // namespace ZanGui
