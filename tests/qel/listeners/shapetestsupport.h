/*
 * Compares computed plan points with expected ones axis by axis and, on a mismatch, reports both
 * coordinates instead of a bare false.
 */
#pragma once

// Comparisons of plan points shared by the tests of the listener area shapes.

#include <gtest/gtest.h>

#include <QPointF>
#include <QPolygonF>
#include <QVector>
#include <QVector3D>

#include <ostream>

// gtest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace beside QPointF.
inline void PrintTo(const QPointF &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

inline ::testing::AssertionResult pointsNear(const QVector<QPointF> &actual, const QVector<QPointF> &expected,
                                             double tolerance = 1e-9)
{
    // Has to come first: the loop indexes both lists by the size of actual.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " points, expected " << expected.size();
    for (int i = 0; i < actual.size(); ++i) {
        if (std::abs(actual[i].x() - expected[i].x()) > tolerance
            || std::abs(actual[i].y() - expected[i].y()) > tolerance)
            return ::testing::AssertionFailure()
                   << "point " << i << " is (" << actual[i].x() << ", " << actual[i].y() << "), expected ("
                   << expected[i].x() << ", " << expected[i].y() << ")";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult pointNear(const QPointF &actual, const QPointF &expected, double tolerance = 1e-9)
{
    return pointsNear({actual}, {expected}, tolerance);
}

// QVector3D holds floats, so results need a wider tolerance than the default 1e-9.
inline QPointF plan(const QVector3D &p)
{
    return QPointF(p.x(), p.y());
}
