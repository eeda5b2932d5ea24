/*
 * Answers questions about standard frequency bands from one table row per band type: how many
 * bands there are, where their midbands lie and which edge frequencies they span. Names come from
 * fixed lists for the coarse types and are computed by nominalMidband for the three finest. Band
 * indices count from 0 within a type; the fine series convert them to band numbers relative to
 * 1000 Hz by adding a start value. An unknown type gives an empty, zero or -1 result instead of an
 * error.
 */
#include "zan/measurement/din.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <array>
#include <cmath>

namespace Zan {

namespace {

// Number of points of the edge grid: the edges of the 1/24-octave bands from 22.39 Hz to 22387 Hz.
constexpr int EdgeGridSize = 241;

const QString BroadbandName = QStringLiteral("20 Hz - 20 kHz");

struct TypeInfo
{
    // Bands per octave, so 1/3 for a band three octaves wide.
    double b;
    int nBands;
    // Midband exponent of band i: ((slope * i + offset) * 0.3) / divisor.
    int slope;
    int offset;
    int divisor;
    // Band i spans edge-grid points gridStep * i + gridFirst ... + gridCount - 1.
    int gridCount;
    // For the types with several bands this is gridCount - 1, so neighbouring bands share their
    // common edge point.
    int gridStep;
    int gridFirst;
};

// The rows must stay in the order of BandType, whose value is the index. Midband and grid columns
// have to agree: third-octave band 16 has exponent 0, thus 1000 Hz, and spans grid points 128 to
// 136, centred on point 132, which is 1000 Hz too. The last band of every type ends at point 240,
// the end of the grid, so a larger nBands would read past it.
constexpr std::array<TypeInfo, 7> TypeTable = {{
    {0.0, 1, 0, 0, 1, EdgeGridSize, 0, 0}, // Broadband; its midband is fixed
    {1.0 / 3.0, 3, 3, -3, 1, 73, 72, 24},   // Octave3
    {1.0, 10, 1, -5, 1, 25, 24, 0},         // Octave
    {3.0, 30, 1, -16, 3, 9, 8, 0},          // Third
    {6.0, 59, 2, -63, 12, 5, 4, 4},         // Octave1_6
    {12.0, 119, 2, -129, 24, 3, 2, 2},      // Octave1_12
    {24.0, 239, 2, -261, 48, 2, 1, 1},      // Octave1_24
}};

// An enum can hold a value cast from any int, so the range is checked here and callers test for
// null.
const TypeInfo *typeInfo(Din::BandType type)
{
    const int t = static_cast<int>(type);
    return t >= 0 && t < static_cast<int>(TypeTable.size()) ? &TypeTable[static_cast<std::size_t>(t)] : nullptr;
}

bool hasBand(Din::BandType type, int i)
{
    const TypeInfo *info = typeInfo(type);
    return info && i >= 0 && i < info->nBands;
}

// Band number of band 0 and the designator of the types named by nominalMidband.
struct FineSeries
{
    int start;
    int b;
};

// The structs are static, so the returned pointers stay valid. Null means that the type's names
// are not computed.
const FineSeries *fineSeries(Din::BandType type)
{
    static constexpr FineSeries sixth{Din::Octave1_6Start, 6};
    static constexpr FineSeries twelfth{Din::Octave1_12Start, 12};
    static constexpr FineSeries twentyFourth{Din::Octave1_24Start, 24};
    switch (type) {
    case Din::Octave1_6:
        return &sixth;
    case Din::Octave1_12:
        return &twelfth;
    case Din::Octave1_24:
        return &twentyFourth;
    default:
        return nullptr;
    }
}

const QStringList *nominalTable(Din::BandType type)
{
    switch (type) {
    case Din::Octave3:
        return &Din::NominalOctave3Midbands;
    case Din::Octave:
        return &Din::NominalOctaveMidbands;
    case Din::Third:
        return &Din::NominalThirdMidbands;
    default:
        return nullptr;
    }
}

// Built on the first call; the initialisation of a function-local static is thread-safe, so
// concurrent first calls wait for one construction.
const std::array<double, EdgeGridSize> &edgeGrid()
{
    static const std::array<double, EdgeGridSize> grid = [] {
        std::array<double, EdgeGridSize> g{};
        // The two powers combine to the exponent (k - 132) * 0.0125, one 1/24 octave per step: k =
        // 0 gives 22.39 Hz, k = 132 gives 1000 Hz and k = 240 gives 22387 Hz.
        for (int k = 0; k < EdgeGridSize; ++k)
            g[static_cast<std::size_t>(k)] =
                1000.0 * std::pow(10.0, ((2 * k - 263) * 0.3) / 48.0) * std::pow(10.0, -0.00625);
        return g;
    }();
    return grid;
}

} // namespace

// The three midband lists are indexed by band, so their lengths must equal nBands in TypeTable: 3,
// 10 and 30.
const QStringList Din::NominalOctave3Midbands = Din::buildOctave3Midbands();
const QStringList Din::NominalOctaveMidbands = Din::buildOctaveMidbands();
const QStringList Din::NominalThirdMidbands = Din::buildThirdMidbands();
const QStringList Din::BandTypeNames = Din::buildBandTypeNames();

QStringList Din::buildOctave3Midbands()
{
    return {QStringLiteral("125 Hz"), QStringLiteral("1 kHz"), QStringLiteral("8 kHz")};
}

QStringList Din::buildOctaveMidbands()
{
    return {QStringLiteral("31.5 Hz"), QStringLiteral("63 Hz"), QStringLiteral("125 Hz"), QStringLiteral("250 Hz"),
            QStringLiteral("500 Hz"),  QStringLiteral("1 kHz"), QStringLiteral("2 kHz"),  QStringLiteral("4 kHz"),
            QStringLiteral("8 kHz"),   QStringLiteral("16 kHz")};
}

QStringList Din::buildThirdMidbands()
{
    return {QStringLiteral("25 Hz"),    QStringLiteral("31.5 Hz"),  QStringLiteral("40 Hz"),   QStringLiteral("50 Hz"),
            QStringLiteral("63 Hz"),    QStringLiteral("80 Hz"),    QStringLiteral("100 Hz"),  QStringLiteral("125 Hz"),
            QStringLiteral("160 Hz"),   QStringLiteral("200 Hz"),   QStringLiteral("250 Hz"),  QStringLiteral("315 Hz"),
            QStringLiteral("400 Hz"),   QStringLiteral("500 Hz"),   QStringLiteral("630 Hz"),  QStringLiteral("800 Hz"),
            QStringLiteral("1 kHz"),    QStringLiteral("1.25 kHz"), QStringLiteral("1.6 kHz"), QStringLiteral("2 kHz"),
            QStringLiteral("2.5 kHz"),  QStringLiteral("3.15 kHz"), QStringLiteral("4 kHz"),   QStringLiteral("5 kHz"),
            QStringLiteral("6.3 kHz"),  QStringLiteral("8 kHz"),    QStringLiteral("10 kHz"),  QStringLiteral("12.5 kHz"),
            QStringLiteral("16 kHz"),   QStringLiteral("20 kHz")};
}

QStringList Din::buildBandTypeNames()
{
    return {QCoreApplication::translate("QObject", "broadband"),   QCoreApplication::translate("QObject", "3 octaves"),
            QCoreApplication::translate("QObject", "octave"),      QCoreApplication::translate("QObject", "third"),
            QCoreApplication::translate("QObject", "1/6 octave"),  QCoreApplication::translate("QObject", "1/12 octave"),
            QCoreApplication::translate("QObject", "1/24 octave")};
}

double Din::exactMidbandByIndex(BandType type, int i)
{
    // Handled before the table, whose Broadband row would yield 1000 Hz. For the other types i is
    // not checked against the number of bands; the formula simply continues the series.
    if (type == Broadband)
        return 2000.0;
    const TypeInfo *info = typeInfo(type);
    if (!info)
        return -1.0;
    // Third-octave band 0 gives (-16 * 0.3) / 3 = -1.6, thus about 25.12 Hz, listed under the
    // nominal name "25 Hz".
    const double e = ((info->slope * i + info->offset) * 0.3) / info->divisor;
    return 1000.0 * std::pow(10.0, e);
}

int Din::nAvailableBands(BandType type)
{
    const TypeInfo *info = typeInfo(type);
    return info ? info->nBands : 0;
}

double Din::bForBandType(BandType type)
{
    const TypeInfo *info = typeInfo(type);
    return info ? info->b : 0.0;
}

QString Din::bandTypeName(BandType type)
{
    return typeInfo(type) ? BandTypeNames.at(static_cast<int>(type)) : QString();
}

QStringList Din::bandNamesForBandType(BandType type)
{
    if (type == Broadband)
        return {BroadbandName};
    if (const QStringList *table = nominalTable(type))
        return *table;
    QStringList names;
    if (const FineSeries *series = fineSeries(type)) {
        const int n = nAvailableBands(type);
        names.reserve(n);
        // For 1/6 octave x runs from -32 to 26, one name for each of the 59 bands.
        for (int x = series->start; x < series->start + n; ++x)
            names.append(nominalMidband(x, series->b));
    }
    return names;
}

QString Din::frequencyBandName(BandType type, int i)
{
    if (!hasBand(type, i))
        return QString();
    if (type == Broadband)
        return BroadbandName;
    if (const QStringList *table = nominalTable(type))
        return table->at(i);
    // Not null here: hasBand has rejected unknown types, and the types without a series have
    // returned above.
    const FineSeries *series = fineSeries(type);
    return nominalMidband(i + series->start, series->b);
}

QString Din::nominalMidband(int x, int b)
{
    Q_ASSERT(b > 0); // only the designators of the band types come here
    // For odd b 1000 Hz is a midband; for even b it is the edge between bands -1 and 0, so
    // midbands sit half a step off. This must match the slope and offset in TypeTable: for 1/6
    // octave, 2 * (i - 32) + 1 = 2 * i - 63.
    const double e = b % 2 != 0 ? (x * 0.3) / b : ((2 * x + 1) * 0.3) / (2 * b);
    const double f = 1000.0 * std::pow(10.0, e);
    // Digits before the decimal point; the leading digit then decides how coarsely to round.
    const int digits = static_cast<int>(std::floor(std::log10(f))) + 1;
    const int lead = static_cast<int>(f / std::pow(10.0, digits - 1));
    // Three significant digits below a leading 5, two from there on.
    const double q = std::pow(10.0, lead < 5 ? digits - 3 : digits - 2);
    // For b = 6, x = 0 gives 1059.25 Hz, rounded in tens to 1060; x = -6 gives 530.9 Hz, whose
    // leading 5 also means tens, thus 530.
    const double r = q * std::round(f / q);
    // Six significant digits hide the binary residue of the product and keep five-digit
    // frequencies out of exponent notation.
    return QString::number(r, 'g', 6) + QStringLiteral(" Hz");
}

int Din::bandNameContentLength()
{
    return BroadbandName.size() - 2;
}

std::vector<double> Din::frequencyBandVector(BandType type, int i)
{
    if (!hasBand(type, i))
        return {};
    const TypeInfo &info = *typeInfo(type);
    const auto &grid = edgeGrid();
    // Third-octave band 16 starts at point 128 and takes 9 points, from about 891 Hz to 1122 Hz,
    // both edges included.
    const auto first = grid.begin() + (info.gridStep * i + info.gridFirst);
    return std::vector<double>(first, first + info.gridCount);
}

} // namespace Zan
