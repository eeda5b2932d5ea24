#pragma once

// Identities of the response curves of a preset's signal flow, and what the designer derives from
// them: file names of exported curves, legend texts and how a curve's level is to be read.

#include <QMetaType>
#include <QString>

namespace Qel {

// The kind of a curve.
enum CurveId : int {
    Measurement = 0, // the loudspeaker measurement of an output
    PreFir = 1,      // the source the FIR of an output is designed for
    Iir = 2,         // an input's master and room EQ, or an output's IIR filters and channel EQ
    Fir = 3,         // the FIR of an output with its delays
    Net = 4,         // the total acoustic response
    NetFilter = 5,   // all filters of an output
    Sum = 6,         // the total response without the master EQ
    Overlay = 7,     // the designer's extra overlay curve
    MasterEq = 8,
    RoomEq = 9,
    Crossover = 10,  // the crossover target of an output
    NoCurve = 11,
};

enum CurveSide : int {
    InputSide = 0,
    OutputSide = 1,
};

// One curve: its kind, the side of the signal flow and the channel on that side.
struct FullCurveId
{
    constexpr FullCurveId() = default;
    constexpr FullCurveId(int kind, int side, int channel) : kind(kind), side(side), channel(channel) {}

    // "FullCurveId(kind, side, channel)" with the names of kinds 0 to 6 and of both sides, else numbers.
    QString toString() const;

    int kind = NoCurve;
    int side = InputSide;
    int channel = -1;
};

constexpr bool operator==(const FullCurveId &a, const FullCurveId &b)
{
    return a.kind == b.kind && a.side == b.side && a.channel == b.channel;
}
constexpr bool operator!=(const FullCurveId &a, const FullCurveId &b) { return !(a == b); }

uint qHash(const FullCurveId &id, uint seed = 0);

// Registers the meta type under the name "Qel::FullCurveId" once, thread-safely, so that ids travel
// in QVariants and queued signals; returns its id.
int registerFullCurveIdMetaType();

// The stem of the file a curve is exported to, followed by "_by_input" or "_by_output"; empty for
// kinds that are not exported (and for a side that is neither).
QString filePrefix(const FullCurveId &id);

// Whether the curve is an acoustic total (kinds 4 and 6).
bool isProcessedCurve(const FullCurveId &id);

// Whether the curve is a filter or EQ response whose level is relative to unity gain (2, 3, 5, 8, 9).
bool isRelativeAmplitude(const FullCurveId &id);

// The translated legend text of the curve's kind; "Measurement" for kinds without a text of their own.
QString legendName(const FullCurveId &id);

} // namespace Qel

Q_DECLARE_METATYPE(Qel::FullCurveId)
