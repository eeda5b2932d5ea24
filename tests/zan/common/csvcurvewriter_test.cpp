/*
 * Checks the table a curve writer puts on a device, byte for byte: a tab-separated header, then
 * one row per frequency with two decimals. Each test builds a writer from a frequency grid, adds
 * its curves and writes to an in-memory buffer that the caller has opened.
 */
#include "zan/common/csvcurvewriter.h"

#include <QBuffer>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

QByteArray written(const Zan::CsvCurveWriter &writer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer.write(&buffer);
    EXPECT_TRUE(buffer.isOpen()); // the caller closes it
    return buffer.data();
}

// Rows follow the grid, so the fourth value of the second curve (77.0) is dropped. The double
// nearest to 1.005 lies just below it and gives 1.00, while -120.125 is exact and its tie goes
// away from zero, to -120.13.
TEST(CsvCurveWriterTest, TableShapes)
{
    Zan::CsvCurveWriter twoCurves({20.0, 1000.0, 20000.0});
    twoCurves.addCurve("Left", {-3.25, 0.0, 1.005});
    twoCurves.addCurve("Sum, \"quoted\"", {90.0, 91.5, -120.125, 77.0}); // longer than the grid
    EXPECT_EQ(written(twoCurves), "f [Hz]\tLeft\tSum, \"quoted\"\n"
                                  "20.00\t-3.25\t90.00\n"
                                  "1000.00\t0.00\t91.50\n"
                                  "20000.00\t1.00\t-120.13\n");

    EXPECT_EQ(written(Zan::CsvCurveWriter({31.5, 63.0})), "f [Hz]\n31.50\n63.00\n");

    Zan::CsvCurveWriter noFrequencies({});
    noFrequencies.addCurve("Only", {});
    EXPECT_EQ(written(noFrequencies), "f [Hz]\tOnly\n");
}

// A German desktop must not turn the table into "1.000,00".
TEST(CsvCurveWriterTest, NumbersIgnoreTheDefaultLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Zan::CsvCurveWriter writer({12345.678});
    writer.addCurve("dB", {-0.004});
    const QByteArray text = written(writer);
    // The default locale is process-wide, so it is put back for later tests.
    QLocale::setDefault(saved);
    EXPECT_EQ(text, "f [Hz]\tdB\n12345.68\t-0.00\n");
}

TEST(CsvCurveWriterTest, AppendsAtTheDevicePosition)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write("# spectrum\n");
    Zan::CsvCurveWriter writer({1.0});
    writer.addCurve("a", {2.0});
    writer.write(&buffer);
    EXPECT_EQ(buffer.data(), "# spectrum\nf [Hz]\ta\n1.00\t2.00\n");
}

} // namespace
