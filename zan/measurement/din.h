#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Zan {

// The standard frequency bands of the base-ten series of IEC 61260 (octave ratio 10^0.3, reference
// 1000 Hz): band types, midbands, band names and the frequencies over which a band level is integrated.
// Only static functions and constant tables; safe to call from any thread.
class Din
{
public:
    enum BandType : int {
        Broadband = 0,
        Octave3 = 1,
        Octave = 2,
        Third = 3,
        Octave1_6 = 4,
        Octave1_12 = 5,
        Octave1_24 = 6,
    };

    // Band number x of band 0 relative to the 1000 Hz band, and one past the last band.
    static constexpr int Third_Start = -16;
    static constexpr int Third_End = 14;
    static constexpr int Octave1_6Start = -32;
    static constexpr int Octave1_6End = 27;
    static constexpr int Octave1_12Start = -65;
    static constexpr int Octave1_12End = 54;
    static constexpr int Octave1_24Start = -131;
    static constexpr int Octave1_24End = 108;

    static const QStringList NominalOctave3Midbands;
    static const QStringList NominalOctaveMidbands;
    static const QStringList NominalThirdMidbands;
    static const QStringList BandTypeNames;

    Din() = delete;

    // Exact midband of band i in Hz; 2000 for Broadband, -1 for an unknown type.
    static double exactMidbandByIndex(BandType type, int i);
    static int nAvailableBands(BandType type);
    static double bForBandType(BandType type);
    // The translated type name; empty for an unknown type.
    static QString bandTypeName(BandType type);
    static QStringList bandNamesForBandType(BandType type);
    // Name of band i alone; empty for an unknown type or a band the type does not have.
    static QString frequencyBandName(BandType type, int i);
    // Rounded midband of band number x of the 1/b-octave series, e.g. "1060 Hz".
    static QString nominalMidband(int x, int b);
    // Characters a band-name label must hold.
    static int bandNameContentLength();
    // The edge-grid frequencies (Hz) from the lower to the upper edge of band i, ascending; empty for an
    // unknown type or a band the type does not have.
    static std::vector<double> frequencyBandVector(BandType type, int i);

private:
    static QStringList buildOctave3Midbands();
    static QStringList buildOctaveMidbands();
    static QStringList buildThirdMidbands();
    static QStringList buildBandTypeNames();
};

} // namespace Zan
