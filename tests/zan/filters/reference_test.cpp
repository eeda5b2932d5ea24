// Responses against scipy.signal; tests/data/filters/make_reference.py made the numbers.
#include "zan/filters/biquadfilter.h"
#include "zan/filters/iirfilter.h"

#include "filtertestutil.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

using namespace FilterTestUtil;

// The rows of a reference table below its header line, each as its numbers.
QList<QList<double>> readTable(const QString &name, int columns)
{
    QList<QList<double>> rows;
    const QList<QByteArray> lines = TestData::read(name).split('\n');
    // Starts at 1 to leave out the header. A final newline makes split() return an empty last
    // entry, which the check for blank lines drops.
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QList<QByteArray> fields = lines[i].split(',');
        // A row of the wrong width is reported and left out, so callers can index up to columns -
        // 1 without a check of their own. The message counts lines from 1, hence i + 1.
        if (fields.size() != columns) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << " has " << fields.size() << " fields";
            continue;
        }
        QList<double> row;
        for (const QByteArray &field : fields) {
            bool ok = false;
            row.append(field.toDouble(&ok));
            EXPECT_TRUE(ok) << name.toStdString() << " line " << i + 1;
        }
        rows.append(row);
    }
    return rows;
}

TEST(FilterReferenceTest, BiquadsMatchScipy)
{
    const QList<QList<double>> rows = readTable(QStringLiteral("filters/biquad_reference.csv"), 8);
    // Without a minimum, a table with hardly any rows would let the loop below pass while
    // comparing next to nothing.
    ASSERT_GT(rows.size(), 200);
    for (const QList<double> &r : rows) {
        // Columns: type, corner in Hz, q, gain in dB, sampling rate, frequency of the reading,
        // then the real and imaginary parts expected there.
        const Zan::BiquadFilter f(r[1], static_cast<Zan::Eqtype>(static_cast<int>(r[0])), r[2], r[3],
                                  Zan::SamplingMetaData(r[4], 8193));
        const std::complex<double> expected(r[6], r[7]);
        // The distance between complex values covers phase as well as level. The tolerance is
        // relative above magnitude 1 and absolute below it: 4e-9 for a magnitude of 4, 1e-9 for
        // 0.01.
        EXPECT_NEAR(std::abs(f.valueAt(omegaOf(r[5])) - expected), 0.0, 1e-9 * std::max(1.0, std::abs(expected)))
            << "type " << r[0] << " " << r[1] << " Hz q " << r[2] << " " << r[3] << " dB at " << r[4] << ", " << r[5]
            << " Hz";
    }
}

TEST(FilterReferenceTest, IirFiltersMatchScipy)
{
    const QList<QList<double>> rows = readTable(QStringLiteral("filters/iir_reference.csv"), 8);
    ASSERT_GT(rows.size(), 500);
    for (const QList<double> &r : rows) {
        const auto characteristic = static_cast<Zan::Characteristic>(static_cast<int>(r[1]));
        // The columns differ from the biquad table: type, characteristic, order, corner, rate,
        // frequency, real part, imaginary part.
        const Zan::IirFilter f(r[3], static_cast<Zan::Filtertype>(static_cast<int>(r[0])), characteristic,
                               static_cast<int>(r[2]), Zan::SamplingMetaData(r[4], 8193));
        const std::complex<double> expected(r[6], r[7]);
        // scipy's Bessel poles are exact; ours come from a table of four digits.
        const double tolerance = characteristic == Zan::CharBessel ? 2e-3 : 1e-9;
        EXPECT_NEAR(std::abs(f.valueAt(omegaOf(r[5])) - expected), 0.0, tolerance)
            << "type " << r[0] << " characteristic " << r[1] << " order " << r[2] << " " << r[3] << " Hz at " << r[4]
            << ", " << r[5] << " Hz";
    }
}

} // namespace
