/*
 * Checks three readers of measurement files, for MLSSA FRQ, CLIO MLS and CLIO Pocket CRP, on files
 * built byte by byte. A test composes header and data with Bytes, writes them to a temporary
 * folder and opens the file; the reader's constructor takes in the header, and successive
 * readNextChannel calls take the channels in file order. Failures are compared by message text, so
 * a case also pins down which check fired. The CRP part also covers windowing and the transform
 * from samples to a spectrum.
 */
#include "zan/measurement/cliocrpreader.h"
#include "zan/measurement/cliomlsreader.h"
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/mlssafrqreader.h"

#include "measurementbytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <armadillo>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using MeasTest::Bytes;
using Spectrum = std::vector<std::complex<float>>;

constexpr double Pi = 3.14159265358979323846;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Writes each test's files into a fresh folder.
class MeasurementFileTest : public ::testing::Test
{
protected:
    std::string file(const Bytes &bytes)
    {
        const std::string path = QDir(m_dir.path()).filePath(QString::number(++m_count)).toStdString();
        MeasTest::writeFile(path, bytes.str());
        return path;
    }

    // The message of the error the action throws, "no error" without one. Any other exception fails the test.
    template <typename Error>
    static std::string messageOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const Error &e) {
            return e.what();
        }
        return "no error";
    }

    // Opens the file and reads channels; the message of the reader's error, "no error" without one.
    template <typename Reader, typename Error>
    std::string readChannels(const Bytes &bytes, int channels)
    {
        const std::string path = file(bytes);
        // The constructor runs inside the action too, so header and channel errors end up in the
        // same message. With channels = 0 the header alone is tested.
        return messageOf<Error>([&] {
            Reader reader(path);
            for (int c = 0; c < channels; ++c)
                reader.readNextChannel();
        });
    }

    std::string missing() const { return QDir(m_dir.path()).filePath("missing").toStdString(); }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

template <typename Reader, typename Error>
class ReaderTest : public MeasurementFileTest
{
protected:
    std::string readMessage(const Bytes &bytes, int channels) { return readChannels<Reader, Error>(bytes, channels); }
};

// ---- MLSSA ----

Bytes frqHeader(float spacingKHz, std::int32_t n, std::int32_t tag = -17186)
{
    return Bytes().i32(tag).f32(spacingKHz).i32(n);
}

using MlssaFrqReaderTest = ReaderTest<Zan::MlssaFrqReader, Zan::MlssaReadError>;

TEST_F(MlssaFrqReaderTest, GridAndScaledValues)
{
    // The highest bin lies at half the sampling rate, so the rate is 2 * 1024 * 23.4375 Hz = 48000
    // Hz. The spacing 0.0234375 is 3 / 128 and exact in binary, which allows EXPECT_EQ on the
    // rate.
    Bytes bytes = frqHeader(0.0234375f, 1025);
    for (int k = 0; k < 1025; ++k)
        bytes.f32(float(k)).f32(-2.0f * float(k));
    // -17186 is 0xFFFFBCDE, stored with its low byte first. The explicit length 4 fixes how many
    // bytes are compared.
    ASSERT_EQ(bytes.str().substr(0, 4), std::string("\xDE\xBC\xFF\xFF", 4));

    Zan::MlssaFrqReader reader(file(bytes));
    EXPECT_EQ(reader.meta().sampleRate(), 48000.0);
    EXPECT_EQ(reader.meta().nSamples(), 1025u);
    EXPECT_DOUBLE_EQ(reader.meta().omegaStep(), Pi * 48000.0 / 1024.0);
    const Spectrum values = reader.readNextChannel();
    ASSERT_EQ(values.size(), 1025u);
    // The file values come back times 0.001. The expected numbers use the same float product,
    // since an exact comparison would fail on a differently rounded one.
    for (int k : {0, 1, 500, 1024})
        EXPECT_EQ(values[k], std::complex<float>(float(k) * 0.001f, -2.0f * float(k) * 0.001f)) << k;
}

TEST_F(MlssaFrqReaderTest, BadFiles)
{
    const std::string tag = "Wrong IdentificationTag.";
    const std::string header = "Failed to read MLSSA FRQ header.";
    const std::string data = "Failed to read MLSSA FRQ data.";
    Bytes tenOf1025 = frqHeader(0.0234375f, 1025);
    for (int k = 0; k < 10; ++k)
        tenOf1025.f32(1.0f).f32(1.0f);
    // Spacing and count give the rate, and a rate out of range is a header error: 2000 * 3 * 0.01
    // = 60 is too low, 2000 * 1 * 0.05 = 100 passes. NaN needs its own case because ordered
    // comparisons with it are false. The largest count gets the tiny spacing 1e-6 to keep the rate
    // near 4.3 MHz, so that the missing data is what fails. In the last case 16 bytes serve one
    // channel of two bins and the second read finds none.
    const struct
    {
        const char *name;
        Bytes bytes;
        int channels;
        std::string message;
    } cases[] = {
        {"empty", Bytes(), 0, tag},
        {"3 bytes of the tag", Bytes().text("\xDE\xBC\xFF"), 0, tag},
        {"other tag", frqHeader(1.0f, 4, -17185), 0, tag},
        {"tag only", Bytes().i32(-17186), 0, header},
        // Tag, spacing and half the count.
        {"count cut short", Bytes().text(frqHeader(1.0f, 4).str().substr(0, 10)), 0, header},
        {"spacing 0", frqHeader(0.0f, 4), 0, header},
        {"spacing negative", frqHeader(-1.0f, 4), 0, header},
        {"spacing NaN", frqHeader(NaN, 4), 0, header},
        {"spacing infinite", frqHeader(Inf, 4), 0, header},
        {"rate overflows", frqHeader(3e38f, 4), 0, header},
        {"count 0", frqHeader(1.0f, 0), 0, header},
        {"count negative", frqHeader(1.0f, -3), 0, header},
        // The rate, 2000 (n - 1) times the spacing, within what an .spk image of a project holds.
        {"single bin: no rate", frqHeader(1.0f, 1).f32(1).f32(2), 1, header},
        {"rate 60 Hz", frqHeader(0.01f, 4), 0, header},
        {"rate 100 Hz", frqHeader(0.05f, 2).f32(1).f32(2).f32(3).f32(4), 1, "no error"},
        {"rate 10 MHz", frqHeader(5000.0f, 2).f32(1).f32(2).f32(3).f32(4), 1, "no error"},
        {"rate 12 MHz", frqHeader(6000.0f, 2), 0, header},
        {"10 of 1025 bins", tenOf1025, 1, data},
        {"largest count, no data", frqHeader(1e-6f, std::numeric_limits<std::int32_t>::max()), 1, data},
        {"second channel", frqHeader(1.0f, 2).zeros(16), 2, data},
    };
    for (const auto &tc : cases)
        EXPECT_EQ(readMessage(tc.bytes, tc.channels), tc.message) << tc.name;
}

TEST_F(MlssaFrqReaderTest, MissingFile)
{
    EXPECT_EQ(messageOf<Zan::MlssaReadError>([&] { Zan::MlssaFrqReader r(missing()); }),
              "Could not open " + missing() + ".");
}

// ---- CLIO MLS ----

Bytes mlsHeader(std::uint32_t size, std::uint16_t rate)
{
    // 808 + 4 + 2 + 142 = 956 bytes, after which the first record starts.
    return Bytes().zeros(808).u32(size).u16(rate).zeros(142);
}

// One record: 2 size unused floats, then the real block, then the imaginary block.
Bytes &mlsRecord(Bytes &bytes, std::uint32_t size, float base)
{
    // The fillers -99, -77 and -55 differ from the expected values, so a read at a wrong offset
    // shows up. For size 16, entries 0 to 8 of the real and imaginary blocks count and the
    // remaining 7 are filler.
    for (std::uint32_t j = 0; j < 2 * size; ++j)
        bytes.f32(-99.0f);
    for (std::uint32_t j = 0; j < size; ++j)
        bytes.f32(j <= size / 2 ? base + float(j) : -77.0f);
    for (std::uint32_t j = 0; j < size; ++j)
        bytes.f32(j <= size / 2 ? base - float(j) : -55.0f);
    return bytes;
}

using ClioMlsReaderTest = ReaderTest<Zan::ClioMlsReader, Zan::ClioMlsReadError>;

TEST_F(ClioMlsReaderTest, GridAndChannels)
{
    Bytes bytes = mlsHeader(16, 48000);
    ASSERT_EQ(bytes.size(), 956u);
    mlsRecord(bytes, 16, 1.0f);
    mlsRecord(bytes, 16, 100.0f);

    Zan::ClioMlsReader reader(file(bytes));
    EXPECT_EQ(reader.meta().sampleRate(), 48000.0);
    EXPECT_EQ(reader.meta().nSamples(), 9u);
    EXPECT_DOUBLE_EQ(reader.meta().omegaStep(), Pi * 48000.0 / 8.0);
    // The second read shows that the first one also stepped over the unused tail of its record.
    for (const float base : {1.0f, 100.0f}) {
        const Spectrum values = reader.readNextChannel();
        ASSERT_EQ(values.size(), 9u);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(values[k], std::complex<float>(base + float(k), base - float(k))) << base << " " << k;
    }
    // Two records were written, so the third read meets the end of the file.
    EXPECT_THROW(reader.readNextChannel(), Zan::ClioMlsReadError);
}

TEST_F(ClioMlsReaderTest, LargeSizeGivesBinCount)
{
    Zan::ClioMlsReader reader(file(mlsHeader(16384, 44100)));
    EXPECT_EQ(reader.meta().nSamples(), 8193u);
    EXPECT_EQ(reader.meta().sampleRate(), 44100.0);
}

TEST_F(ClioMlsReaderTest, BadFiles)
{
    const std::string prefix = "Failed to read CLIO MLS header: ";
    const std::string data = "Failed to read CLIO MLS data.";
    Bytes oneRecord = mlsHeader(16, 48000);
    mlsRecord(oneRecord, 16, 0.0f);
    // A short file reports the rate as 0, so the first two cases name the rate and not the file
    // end. Cut at 814 bytes, the file ends right after the rate. The readstate numbers are stream
    // state bits where eofbit is 2 and failbit 4, as in libstdc++: 6 is both, 2 is end of file
    // without a failed read. With the largest even size, 2 * size no longer fits 32 bits.
    const struct
    {
        const char *name;
        Bytes bytes;
        int channels;
        std::string message;
    } cases[] = {
        {"empty", Bytes(), 0, prefix + "0 is not a valid sampling rate"},
        {"shorter than the header", Bytes().zeros(500), 0, prefix + "0 is not a valid sampling rate"},
        {"rate 31999", mlsHeader(16, 31999), 0, prefix + "31999 is not a valid sampling rate"},
        {"rate 32000", mlsHeader(16, 32000), 0, "no error"},
        {"size 14", mlsHeader(14, 48000), 0, prefix + "14 is not a valid size"},
        {"size 15", mlsHeader(15, 48000), 0, prefix + "15 is not a valid size"},
        {"size 17", mlsHeader(17, 48000), 0, prefix + "17 is not a valid size"},
        {"rate before size", mlsHeader(3, 100), 0, prefix + "100 is not a valid sampling rate"},
        // Size and rate present, the rest of the header piece missing: end of file and failure.
        {"header piece cut", Bytes().text(mlsHeader(16, 48000).str().substr(0, 814)), 0,
         prefix + "file readstate = 6"},
        {"ends before the data", Bytes().text(mlsHeader(16, 48000).str().substr(0, 900)), 0,
         prefix + "file readstate = 2"},
        {"one record", oneRecord, 1, "no error"},
        {"record cut short", Bytes().text(oneRecord.str().substr(0, oneRecord.size() - 1)), 1, data},
        {"no record", mlsHeader(16, 48000), 1, data},
        {"largest even size, no data", mlsHeader(0xFFFFFFFE, 48000), 1, data},
    };
    for (const auto &tc : cases)
        EXPECT_EQ(readMessage(tc.bytes, tc.channels), tc.message) << tc.name;
}

TEST_F(ClioMlsReaderTest, MissingFile)
{
    EXPECT_EQ(messageOf<Zan::ClioMlsReadError>([&] { Zan::ClioMlsReader r(missing()); }),
              "Could not open " + missing() + ".");
}

// ---- CLIO Pocket ----

struct CrpWindow
{
    // 0 cuts out a rectangle, 1 fades from the peak with half a Hann window; 2 and 255 are
    // expected to be refused.
    std::uint8_t type;
    // Sample index, the first one inside the window.
    std::uint32_t start;
    // First sample past the window, at most the size of the channel: 65 is refused for 64 samples.
    std::uint32_t stop;
};

Bytes crpHeader(std::uint32_t size, std::uint32_t rate, CrpWindow w)
{
    // 1110 bytes without padding. The one-byte type puts start and stop at the odd offsets 837 and
    // 841, so the fields do not line up with an ordinary aligned struct.
    return Bytes().zeros(824).u32(0xDEADBEEF).u32(size).u32(rate).u8(w.type).u32(w.start).u32(w.stop).u16(0xFFFF)
        .zeros(263);
}

std::vector<float> testSignal(std::uint32_t size)
{
    std::vector<float> x(size);
    for (std::uint32_t j = 0; j < size; ++j)
        x[j] = float(std::sin(0.3 * j) + 0.1 * j - 0.02 * double(j) * j / size);
    return x;
}

// The direct transform X_k = sum x_j e^(-2 pi i j k / N), in double precision.
std::vector<std::complex<double>> dft(const std::vector<float> &x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> bins(n / 2 + 1);
    // j * k % n takes whole turns off the angle, which leaves the factor unchanged and keeps the
    // argument small and accurate. The bins above n / 2 are left out because real input makes them
    // conjugates of the lower ones.
    for (std::size_t k = 0; k < bins.size(); ++k)
        for (std::size_t j = 0; j < n; ++j)
            bins[k] += double(x[j]) * std::polar(1.0, -2.0 * Pi * double(j * k % n) / double(n));
    return bins;
}

class ClioCrpReaderTest : public ReaderTest<Zan::ClioCrpReader, Zan::ClioCrpReadError>
{
protected:
    std::string crpFile(std::uint32_t size, CrpWindow w, const std::vector<std::vector<float>> &channels = {})
    {
        Bytes bytes = crpHeader(size, 48000, w);
        // Channels follow one another with no gap; with none given, the file ends after the
        // header.
        for (const auto &channel : channels)
            for (const float v : channel)
                bytes.f32(v);
        return file(bytes);
    }

};

TEST_F(ClioCrpReaderTest, HeaderFields)
{
    Zan::ClioCrpReader reader(crpFile(64, {1, 3, 60}));
    EXPECT_EQ(reader.header().size, 64u);
    EXPECT_EQ(reader.header().sampleRate, 48000u);
    EXPECT_EQ(reader.header().windowType, 1);
    EXPECT_EQ(reader.header().windowStart, 3u);
    EXPECT_EQ(reader.header().windowStop, 60u);
    EXPECT_EQ(reader.header().meta().nSamples(), 33u);
    EXPECT_DOUBLE_EQ(reader.header().meta().omegaStep(), Pi * 48000.0 / 32.0);
}

TEST_F(ClioCrpReaderTest, RectangularFullWindowTransformsUnwindowed)
{
    const std::vector<float> first = testSignal(64);
    std::vector<float> second(64, 0.0f);
    second[0] = 1.0f;
    Zan::ClioCrpReader reader(crpFile(64, {0, 0, 64}, {first, second}));

    const Spectrum bins = reader.readNextChannel();
    const auto expected = dft(first);
    ASSERT_EQ(bins.size(), 33u);
    for (std::size_t k = 0; k < bins.size(); ++k) {
        EXPECT_NEAR(bins[k].real(), expected[k].real(), 1e-4) << k;
        EXPECT_NEAR(bins[k].imag(), expected[k].imag(), 1e-4) << k;
    }
    // An impulse at the first sample has a flat spectrum.
    for (const auto &bin : reader.readNextChannel())
        EXPECT_NEAR(std::abs(bin - std::complex<float>(1.0f, 0.0f)), 0.0, 1e-6);
    EXPECT_EQ(messageOf<Zan::ClioCrpReadError>([&] { reader.readNextChannel(); }), "Failed to read CLIO CRP data.");
}

TEST_F(ClioCrpReaderTest, RectangularWindowCutsBothEnds)
{
    const std::vector<float> x(64, 1.0f);
    Zan::ClioCrpReader reader(crpFile(64, {0, 5, 20}, {x}));
    // makeWindow works on the samples passed in and leaves the file position alone: the
    // readNextChannel below still gets the first channel.
    const arma::Col<float> w = reader.makeWindow(arma::Col<float>(x));
    for (arma::uword k = 0; k < 64; ++k)
        EXPECT_EQ(w[k], (k >= 5 && k < 20) ? 1.0f : 0.0f) << k;
    // Fifteen ones: bin 0 is their sum.
    EXPECT_NEAR(reader.readNextChannel()[0].real(), 15.0f, 1e-5);
}

TEST_F(ClioCrpReaderTest, HalfHannFromThePeak)
{
    // The window stays 1 up to the peak and falls over the 90 samples to the stop. The fall is the
    // second half of a 180-point Hann window, sin^2(n * pi / 179) with n = k + 80: k = 11 gives n
    // = 91, k = 55 gives 135 and k = 99 gives 179, where it is practically 0.
    Zan::ClioCrpReader reader(crpFile(128, {1, 0, 100}));
    arma::Col<float> x(128, arma::fill::zeros);
    x[10] = -5.0f; // the largest magnitude, negative
    // Larger than -5 as a signed number, so the peak would move to 50 if the sign were kept.
    x[50] = 4.0f;
    const arma::Col<float> w = reader.makeWindow(x);
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(w[k], 1.0f) << k;
    // Rounded to float before the sine, as the exact comparison below depends on the same
    // rounding.
    const float s11 = std::sin(static_cast<float>(91.0 * Pi / 179.0));
    EXPECT_EQ(w[11], s11 * s11);
    EXPECT_NEAR(w[55], std::pow(std::sin(135.0 * Pi / 179.0), 2), 1e-6);
    EXPECT_LT(w[99], 1e-12f);
    for (int k = 100; k < 128; ++k)
        EXPECT_EQ(w[k], 0.0f) << k;
    for (int k = 12; k < 100; ++k)
        EXPECT_LE(w[k], w[k - 1]) << k;
}

TEST_F(ClioCrpReaderTest, HalfHannPeakPlacement)
{
    const auto windowFor = [&](CrpWindow win, arma::uword peak) {
        Zan::ClioCrpReader reader(crpFile(128, win));
        arma::Col<float> x(128, arma::fill::ones);
        x[peak] = 2.0f;
        return reader.makeWindow(x);
    };
    // At the stop no sample gets a Hann value.
    const arma::Col<float> atStop = windowFor({1, 4, 100}, 100);
    // A peak at the stop is still accepted and leaves a plain rectangle from 4 to 99.
    for (arma::uword k = 0; k < 128; ++k)
        EXPECT_EQ(atStop[k], (k >= 4 && k < 100) ? 1.0f : 0.0f) << k;

    const std::string outside = "Auto HalfHann: Maximum outside window";
    // The peak may lie at 4 to 100, both ends included; 3 and 101 are refused.
    EXPECT_EQ(messageOf<Zan::ClioCrpReadError>([&] { windowFor({1, 4, 100}, 101); }), outside);
    EXPECT_EQ(messageOf<Zan::ClioCrpReadError>([&] { windowFor({1, 4, 100}, 3); }), outside);
    EXPECT_EQ(messageOf<Zan::ClioCrpReadError>([&] { windowFor({1, 4, 100}, 4); }), "no error");
    // Equal maxima: the first one counts.
    Zan::ClioCrpReader reader(crpFile(128, {1, 0, 100}));
    // The later maximum at 110 is past the stop, so choosing it would throw.
    arma::Col<float> ties(128, arma::fill::zeros);
    ties[20] = 3.0f;
    ties[110] = -3.0f;
    EXPECT_EQ(reader.makeWindow(ties)[20], 1.0f);
    EXPECT_LT(reader.makeWindow(ties)[21], 1.0f);
}

TEST_F(ClioCrpReaderTest, BadFiles)
{
    const std::string prefix = "Failed to read CLIO CRP header: ";
    const std::string data = "Failed to read CLIO CRP data.";
    const Bytes oneChannel = Bytes(crpHeader(64, 48000, {0, 0, 64})).zeros(256);
    // Size 16 passes the header check but cannot be transformed, so the error comes with the first
    // channel. Window limits are checked against the size, whereas a start after the stop is
    // accepted as long as both lie within it. The 830-byte file ends inside the size field, ahead
    // of the rate, and the one of 1000 bytes after the window fields.
    const struct
    {
        const char *name;
        Bytes bytes;
        int channels;
        std::string message;
    } cases[] = {
        {"empty", Bytes(), 0, prefix + "0 is not a valid sampling rate"},
        {"shorter than the header", Bytes().zeros(830), 0, prefix + "0 is not a valid sampling rate"},
        {"rate 31999", crpHeader(64, 31999, {0, 0, 64}), 0, prefix + "31999 is not a valid sampling rate"},
        {"rate 32000", crpHeader(64, 32000, {0, 0, 64}), 0, "no error"},
        {"size 14", crpHeader(14, 48000, {0, 0, 14}), 0, prefix + "14 is not a valid size"},
        {"size 15", crpHeader(15, 48000, {0, 0, 15}), 0, prefix + "15 is not a valid size"},
        {"size 16", crpHeader(16, 48000, {0, 0, 16}), 0, "no error"},
        {"size 17", crpHeader(17, 48000, {0, 0, 17}), 0, prefix + "17 is not a valid size"},
        {"ends before the data", Bytes().text(crpHeader(64, 48000, {0, 0, 64}).str().substr(0, 1000)), 0,
         prefix + "file readstate = 2"},
        {"one channel", oneChannel, 1, "no error"},
        {"channel cut short", Bytes().text(oneChannel.str().substr(0, oneChannel.size() - 2)), 1, data},
        {"largest size, no data", crpHeader(0xFFFFFFFE, 48000, {0, 0, 0}), 1, data},
        {"window type 2", Bytes(crpHeader(64, 48000, {2, 0, 64})).zeros(256), 1,
         "Failed to read CLIO CRP: 2 is not supported"},
        {"window type 255", Bytes(crpHeader(64, 48000, {255, 0, 64})).zeros(256), 1,
         "Failed to read CLIO CRP: 255 is not supported"},
        {"stop beyond size", Bytes(crpHeader(64, 48000, {0, 0, 65})).zeros(256), 1,
         "Failed to read CLIO CRP: window 0 ... 65 lies outside the 64 samples"},
        {"start beyond size", Bytes(crpHeader(64, 48000, {1, 0xFFFFFFFF, 10})).zeros(256), 1,
         "Failed to read CLIO CRP: window 4294967295 ... 10 lies outside the 64 samples"},
        {"start after stop", Bytes(crpHeader(64, 48000, {0, 30, 10})).zeros(256), 1, "no error"},
        {"size the transform does not take", Bytes(crpHeader(16, 48000, {0, 0, 16})).zeros(64), 1,
         "Failed to read CLIO CRP: 16 samples cannot be transformed"},
    };
    for (const auto &tc : cases)
        EXPECT_EQ(readMessage(tc.bytes, tc.channels), tc.message) << tc.name;
}

TEST_F(ClioCrpReaderTest, WindowOfOtherLengthIsRefused)
{
    Zan::ClioCrpReader reader(crpFile(64, {0, 0, 64}));
    // A window for 63 samples would not match the 64 of the file's channels, so the call has to
    // throw.
    EXPECT_THROW(reader.makeWindow(arma::Col<float>(63, arma::fill::ones)), Zan::ClioCrpReadError);
}

TEST_F(ClioCrpReaderTest, MissingFile)
{
    EXPECT_EQ(messageOf<Zan::ClioCrpReadError>([&] { Zan::ClioCrpReader r(missing()); }),
              "Could not open " + missing() + ".");
}

} // namespace
