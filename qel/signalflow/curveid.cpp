/*
 * Derives texts, file name stems and level flags from a curve's identity, and supplies the hash
 * and meta type that let the identity serve as a key and travel in variants. Kind and side are
 * plain integers that may hold values outside their enums, so each lookup has a fallback.
 */
#include "qel/signalflow/curveid.h"

#include <QCoreApplication>
#include <QHash>

#include <iterator>

namespace Qel {

namespace {

QString kindName(int kind)
{
    // Indexed by the CurveId value, so the order must follow the enum. Kinds from 7 on are printed
    // as numbers: MasterEq gives "8".
    static const char *const names[] = {"Measurement", "PreFir", "Iir", "Fir", "Net", "NetFilter", "Sum"};
    if (kind >= 0 && kind < int(std::size(names)))
        return QString::fromLatin1(names[kind]);
    return QString::number(kind);
}

QString sideName(int side)
{
    switch (side) {
    case InputSide:
        return QStringLiteral("Input");
    case OutputSide:
        return QStringLiteral("Output");
    default:
        return QString::number(side);
    }
}

} // namespace

QString FullCurveId::toString() const
{
    // Kind 3, side 1 and channel 2 give "FullCurveId(Fir, Output, 2)".
    return QStringLiteral("FullCurveId(%1, %2, %3)").arg(kindName(kind), sideName(side)).arg(channel);
}

uint qHash(const FullCurveId &id, uint seed)
{
    // Covers the same three fields as operator==, so equal ids hash alike. Different ids may share
    // a hash, such as channel 10 at the input and channel 0 at the output.
    return ::qHash(id.kind, seed) ^ ::qHash(id.channel + 10 * id.side, seed + 1);
}

int registerFullCurveIdMetaType()
{
    static const int id = qRegisterMetaType<FullCurveId>("Qel::FullCurveId");
    return id;
}

QString filePrefix(const FullCurveId &id)
{
    QString stem;
    switch (id.kind) {
    case Iir:
        // The only kind whose stem depends on the side: "master_eq_by_input" against
        // "iir_pre_fir_eq_by_output".
        stem = id.side == InputSide ? QStringLiteral("master_eq") : QStringLiteral("iir_pre_fir_eq");
        break;
    case Fir:
        stem = QStringLiteral("fir");
        break;
    case Net:
        stem = QStringLiteral("total");
        break;
    case NetFilter:
        stem = QStringLiteral("total_filter");
        break;
    case Sum:
        stem = QStringLiteral("total_without_master_eq");
        break;
    default:
        // Returns ahead of the side switch, so that a kind without a stem doesn't end up as a bare
        // "_by_input".
        return QString();
    }
    switch (id.side) {
    case InputSide:
        return stem + QStringLiteral("_by_input");
    case OutputSide:
        return stem + QStringLiteral("_by_output");
    default:
        return QString();
    }
}

bool isProcessedCurve(const FullCurveId &id)
{
    return id.kind == Net || id.kind == Sum;
}

bool isRelativeAmplitude(const FullCurveId &id)
{
    switch (id.kind) {
    case Iir:
    case Fir:
    case NetFilter:
    case MasterEq:
    case RoomEq:
        return true;
    default:
        return false;
    }
}

QString legendName(const FullCurveId &id)
{
    switch (id.kind) {
    case Iir:
        return QCoreApplication::translate("Qel::CurveId", "IIR + Ch. EQ");
    case Fir:
        return QCoreApplication::translate("Qel::CurveId", "FIR + Delay");
    case Net:
        return QCoreApplication::translate("Qel::CurveId", "Total");
    case NetFilter:
        return QCoreApplication::translate("Qel::CurveId", "Total Filter");
    case Sum:
        return QCoreApplication::translate("Qel::CurveId", "Total (w/o EQ)");
    case Overlay:
        // Needs its own case, since the default would label the overlay "Measurement".
        return QString();
    case MasterEq:
        return QCoreApplication::translate("Qel::CurveId", "Master EQ");
    case RoomEq:
        return QCoreApplication::translate("Qel::CurveId", "Room EQ");
    default:
        // PreFir, Crossover and NoCurve end here as well.
        return QCoreApplication::translate("Qel::CurveId", "Measurement");
    }
}

} // namespace Qel
