#pragma once

#include <QPoint>

namespace ZanGui {

class EqMarker;

// Turns vertical mouse travel during a control-drag into a band quality: 50 px upwards multiply the
// start quality by e. Holds the vertical-size cursor and the marker's highlight while it lives.
class QualityMover
{
public:
    QualityMover(EqMarker *marker, double q);
    ~QualityMover();
    QualityMover(const QualityMover &) = delete;
    QualityMover &operator=(const QualityMover &) = delete;

    // pos in canvas coordinates.
    void moveTo(const QPoint &pos);
    // 0.1 to 1000 in steps of 0.1.
    double q() const;
    int id() const;

private:
    EqMarker *m_marker;
    double m_startLogQ;
    double m_logQ;
};

} // namespace ZanGui
