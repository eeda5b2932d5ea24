#pragma once

// The minimum-phase FIRs the apply page designs for "Input FIRs": one per distinct FIR length of
// the channels, on the apply page's grid.

#include <QString>
#include <QVector>

#include <map>
#include <memory>

namespace Qel::Kep {
struct AutoEqCurves;
}

namespace Zan {
class FirFilter;
}

using ApplyAutoEqFirSet = std::map<int, std::unique_ptr<Zan::FirFilter>>;

// Lengths below one tap design nothing. A length whose design has no finite result (a model curve of
// zeros, say) is left out with a warning: its channels then get no FIR.
ApplyAutoEqFirSet applyAutoEqDesignFirs(const Qel::Kep::AutoEqCurves &curves, const QVector<int> &lengths);
// The shortest FIR of the set; null for an empty set.
const Zan::FirFilter *applyAutoEqShortestFir(const ApplyAutoEqFirSet &firs);
// "FIR (%1 Taps)".
QString applyAutoEqFirTitle(int taps);
