/*
 * Checks the reader and the writer of spk files on bytes put together by hand, on streams with
 * deliberate limits and on real files in a temporary directory. A file is a 256-byte header
 * followed by its channels, eight bytes a bin. The reader parses the header when constructed and
 * then yields one channel per call, in file order. The writer puts out its header when
 * constructed, then takes channels, and commit puts a file in place of the previous one. Many of
 * the tests cut or exceed these sizes by a single byte.
 */
#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkreader.h"
#include "zan/measurement/spkwriter.h"

#include "measurementbytes.h"
#include "support/filesizelimit.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using MeasTest::Bytes;
using MeasTest::streamOf;
using Spectrum = std::vector<std::complex<float>>;

constexpr double Pi = 3.14159265358979323846;

// A header as another writer makes it: only bytes 0, 4 and 14 follow the format, the rest is text.
Bytes foreignHeader(std::int32_t n, double rate, std::uint8_t channels)
{
    // Bytes 12 and 13 are set to non-zero values on purpose, so a reader that depends on them
    // being zero would fail.
    Bytes b;
    b.i32(n).f64(rate).u8(0xAB).u8(0xCD).u8(channels).text("other writer's header").padTo(159);
    // 159 + 97 fills the header to exactly 256 bytes, where the first channel begins.
    b.text(std::string(97, 'x'));
    return b;
}

// Builds n bins that differ in both parts; the scale tells channels apart. ramp(3, 2) is (0.25,
// 0), (2.25, -0.5), (4.25, -1).
Spectrum ramp(std::size_t n, float scale = 1.0f)
{
    Spectrum s;
    for (std::size_t k = 0; k < n; ++k)
        s.emplace_back(scale * float(k) + 0.25f, -0.5f * float(k));
    return s;
}

// Reads through a stream of unknown size and returns the error text, whether the header or a
// channel caused it. With channelsToRead 0 only the header is tried.
std::string spkReadMessage(const std::string &bytes, int channelsToRead)
{
    try {
        Zan::SpkReader reader(streamOf(bytes));
        for (int c = 0; c < channelsToRead; ++c)
            reader.readNextChannel();
    } catch (const Zan::SpkReadError &e) {
        return e.what();
    }
    return "no error";
}

TEST(SpkReaderTest, ReadsForeignHeaderAndChannelsInOrder)
{
    const Spectrum first = ramp(5), second = ramp(5, -3.0f);
    const Bytes file = foreignHeader(5, 44100.0, 2).spkChannel(first).spkChannel(second);
    // Five bins of two 32-bit floats take 40 bytes per channel.
    ASSERT_EQ(file.size(), 256u + 2 * 40u);

    Zan::SpkReader reader(streamOf(file.str()));
    EXPECT_EQ(reader.nChannels(), 2);
    EXPECT_EQ(reader.meta().sampleRate(), 44100.0);
    EXPECT_EQ(reader.meta().nSamples(), 5u);
    // Bins span 0 to half the sample rate with both ends included, so five bins make four steps of
    // about 34636 rad/s.
    EXPECT_DOUBLE_EQ(reader.meta().omegaStep(), Pi * 44100.0 / 4.0);
    EXPECT_EQ(reader.meta().offsetMs(), 0.0);
    EXPECT_EQ(reader.readNextChannel(), first);
    EXPECT_EQ(reader.readNextChannel(), second);
    // The file ends after its two channels, so a third read finds no data.
    EXPECT_THROW(reader.readNextChannel(), Zan::SpkReadError);
}

TEST(SpkReaderTest, EmptyBinCountGivesEmptyChannels)
{
    Zan::SpkReader reader(streamOf(foreignHeader(0, 48000.0, 3).str()));
    EXPECT_EQ(reader.meta().nSamples(), 0u);
    // One read more than the three channels announced: a channel without bins needs no bytes, so
    // this succeeds as well.
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(reader.readNextChannel().empty());
}

TEST(SpkReaderTest, HeaderAndChannelErrors)
{
    const std::string header = "Could not read spk header.";
    const std::string channel = "Could not read channel.";
    // The construction needs only the first 15 bytes, up to and including the channel count; a
    // header cut after them fails when a channel is read. Bin counts from 0 to 10,000,000 are
    // accepted. The cases with 14 and 15 bytes, and with 10,000,000 and one more, sit on either
    // side of these limits.
    const struct
    {
        const char *name;
        std::string bytes;
        int channelsToRead;
        std::string message;
    } cases[] = {
        {"empty", "", 0, header},
        {"one byte", "\x05", 0, header},
        {"14 bytes", foreignHeader(1, 48000, 1).str().substr(0, 14), 0, header},
        {"negative n", foreignHeader(-1, 48000, 1).str(), 0, header},
        {"n above limit", foreignHeader(10000001, 48000, 1).str(), 0, header},
        {"lowest n", foreignHeader(std::numeric_limits<std::int32_t>::min(), 48000, 1).str(), 0, header},
        {"n at limit, header only", foreignHeader(10000000, 48000, 1).str(), 0, "no error"},
        {"n at limit, no data", foreignHeader(10000000, 48000, 1).str(), 1, channel},
        {"15 bytes construct", foreignHeader(4, 48000, 1).str().substr(0, 15), 0, "no error"},
        {"15 bytes then read", foreignHeader(4, 48000, 1).str().substr(0, 15), 1, channel},
        {"header then short block", foreignHeader(4, 48000, 1).spkChannel(ramp(4)).str().substr(0, 256 + 31), 1,
         channel},
        {"exactly one channel", foreignHeader(4, 48000, 1).spkChannel(ramp(4)).str(), 1, "no error"},
        {"second channel missing", foreignHeader(4, 48000, 1).spkChannel(ramp(4)).str(), 2, channel},
        {"half a second channel", foreignHeader(4, 48000, 2).spkChannel(ramp(4)).zeros(16).str(), 2, channel},
    };
    // A case expecting "no error" also proves that its reads went through, since a throw would
    // have changed the text.
    for (const auto &tc : cases)
        EXPECT_EQ(spkReadMessage(tc.bytes, tc.channelsToRead), tc.message) << tc.name;
}

// A sample rate of NaN, infinity or -1 was taken: every bin's frequency came out NaN or infinite, in the
// speaker library's measurements and in a designer project's blobs alike (both read through here).
// A rate of 1 Hz or 4.9e-324 Hz put every bin below a hertz (the step a denormal): the range reaches from a
// coarse subwoofer measurement's (an MLSSA import of 703 Hz) to far above any converter's; a refusal
// names the rate.
TEST(SpkReaderTest, SampleRateMustBeAPositiveRateOfAConverter)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    // Both ends of the range are accepted. The value just above 10 MHz prints as 1e+07 like the
    // limit itself, so the comparison has to be made on the full double and not on its printed
    // form.
    const struct
    {
        double rateHz;
        const char *refusal; // null: reads
    } cases[] = {
        {std::nan(""), "Sample rate nan Hz"},  {Inf, "Sample rate inf Hz"},   {-Inf, "Sample rate -inf Hz"},
        {-1.0, "Sample rate -1 Hz"},           {0.0, "Sample rate 0 Hz"},     {-0.0, "Sample rate -0 Hz"},
        {1e308, "Sample rate 1e+308 Hz"},      {10.0e6 * (1 + 1e-15), "Sample rate 1e+07 Hz"},
        {4.9e-324, "Sample rate 4.94066e-324 Hz"}, {1.0, "Sample rate 1 Hz"}, {99.999, "Sample rate 99.999 Hz"},
        {100.0, nullptr},                      {703.125, nullptr},            {8000.0, nullptr},             {44100.0, nullptr},
        {192000.0, nullptr},                   {10.0e6, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rateHz << " Hz");
        const std::string message = spkReadMessage(foreignHeader(4, c.rateHz, 1).spkChannel(ramp(4)).str(), 1);
        if (c.refusal) {
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the message begins with the text.
            EXPECT_EQ(message.rfind("Could not read spk header. Sample rate ", 0), 0u) << message;
            EXPECT_NE(message.find(std::string(c.refusal) + " outside 100 ... 1e+07 Hz."), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, "no error");
        }
    }
}

// A source whose size is known (an archive member) is held to its header before a channel is read: a
// 500 MiB member announcing 0 bins was inflated whole, 32 bytes announcing 1,000,000 bins allocated them.
// A file of no channel is no measurement, whatever its size.
TEST(SpkReaderTest, AKnownSizeMustBeWhatTheHeaderAnnounces)
{
    // The expected size is 256 + bins * 8 * channels: 4 bins in one channel take 288 bytes, in two
    // channels 320, and 1,000,000 bins take 8,000,256.
    const struct
    {
        const char *name;
        std::string bytes;
        std::optional<std::uint64_t> size; // none: the bytes' own count
        std::string message;
    } cases[] = {
        {"exact, one channel", foreignHeader(4, 48000, 1).spkChannel(ramp(4)).str(), std::nullopt, "no error"},
        {"exact, two channels", foreignHeader(4, 48000, 2).spkChannel(ramp(4)).spkChannel(ramp(4)).str(), std::nullopt,
         "no error"},
        {"0 bins, header only", foreignHeader(0, 48000, 3).str(), std::nullopt, "no error"},
        {"one byte more", foreignHeader(4, 48000, 1).spkChannel(ramp(4)).zeros(1).str(), std::nullopt,
         "Could not read spk header. Its 4 bins in 1 channels take 288 bytes, the file holds 289."},
        {"one byte fewer", foreignHeader(4, 48000, 1).spkChannel(ramp(4)).str().substr(0, 287), std::nullopt,
         "Could not read spk header. Its 4 bins in 1 channels take 288 bytes, the file holds 287."},
        {"0 bins declared 500 MiB", foreignHeader(0, 48000, 1).str(), std::uint64_t(500) << 20,
         "Could not read spk header. Its 0 bins in 1 channels take 256 bytes, the file holds 524288000."},
        {"1,000,000 bins over 32 bytes", foreignHeader(1000000, 48000, 1).str().substr(0, 32), std::nullopt,
         "Could not read spk header. Its 1000000 bins in 1 channels take 8000256 bytes, the file holds 32."},
        {"no channel", foreignHeader(4, 48000, 0).str(), std::nullopt, "Could not read spk header. It announces no channel."},
        {"no channel, size unknown", foreignHeader(4, 48000, 0).str(), std::uint64_t(0),
         "Could not read spk header. It announces no channel."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = "no error";
        try {
            // The source pairs the stream with the size claimed for it. A case can claim another
            // size than its bytes have, which is how 500 MiB are declared without being allocated.
            Zan::SpkReader reader(Zan::SpkSource(streamOf(c.bytes), c.size.value_or(c.bytes.size())));
            // Reads each announced channel, so that "no error" covers the whole file and not only
            // its header.
            for (int channel = 0; channel < reader.nChannels(); ++channel)
                reader.readNextChannel();
        } catch (const Zan::SpkReadError &e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
    }
    // A stream of unknown size keeps to what it was: the header is read, the channel fails when read.
    EXPECT_EQ(spkReadMessage(foreignHeader(1000000, 48000, 1).str().substr(0, 32), 0), "no error");
    EXPECT_EQ(spkReadMessage(foreignHeader(4, 48000, 0).str(), 0), "Could not read spk header. It announces no channel.");
}

// A stream that cannot seek or tell its length, like a pipe or a decompressing archive member.
class ForwardOnlyStream : public std::istream
{
public:
    // The base starts without a buffer because m_buf is a member and does not exist yet while the
    // base is constructed. That leaves the stream in a bad state until rdbuf() below installs the
    // buffer, which also clears the state.
    explicit ForwardOnlyStream(std::string bytes)
        : std::istream(nullptr)
        , m_bytes(std::move(bytes))
    {
        // The buffer reads straight from m_bytes, so the string must not change while the stream
        // is in use.
        m_buf.pubsetbuf(m_bytes.data(), std::streamsize(m_bytes.size()));
        rdbuf(&m_buf);
    }

private:
    // Overrides neither seeking nor refilling. The defaults of streambuf make each seek or
    // position query fail and report the end once the bytes are used up.
    class Buf : public std::streambuf
    {
    public:
        std::streambuf *setbuf(char *data, std::streamsize n) override
        {
            setg(data, data, data + n);
            return this;
        }
    };
    std::string m_bytes;
    Buf m_buf;
};

TEST(SpkReaderTest, StreamThatCannotSeek)
{
    const Spectrum values = ramp(300000);
    const std::string file = foreignHeader(300000, 48000, 1).spkChannel(values).str();
    {
        Zan::SpkReader reader(std::make_unique<ForwardOnlyStream>(file));
        EXPECT_EQ(reader.readNextChannel(), values);
    }
    // Four bytes short means that only the last imaginary part is missing. The loss must be
    // noticed from the read itself, since the stream cannot tell its length.
    Zan::SpkReader cut(std::make_unique<ForwardOnlyStream>(file.substr(0, file.size() - 4)));
    EXPECT_THROW(cut.readNextChannel(), Zan::SpkReadError);
}

TEST(SpkReaderTest, MissingFileAndNullStream)
{
    try {
        // The path constructor opens the file itself, and its message must name the path.
        Zan::SpkReader reader(std::string("/nonexistent/dir/a.spk"));
        FAIL() << "no error";
    } catch (const Zan::SpkReadError &e) {
        EXPECT_STREQ(e.what(), "Could not open /nonexistent/dir/a.spk.");
    }
    EXPECT_THROW(Zan::SpkReader(std::unique_ptr<std::istream>()), Zan::SpkReadError);
}

TEST(SpkWriterTest, HeaderLayout)
{
    auto out = std::make_shared<std::ostringstream>();
    // No channel is written although two are announced, so the output is the header alone.
    Zan::SpkWriter writer(out, Zan::SamplingMetaData(96000.0, 17), 2);
    writer.commit();

    // The fields with the gaps between them add up to 256 bytes; the channel count sits at byte
    // 14, where the reader looks for it.
    const Bytes expected = Bytes()
                               .u32(17)
                               .f64(96000.0)
                               .zeros(2)
                               .u8(2)
                               .u8(0)
                               .u8(1)
                               .zeros(10)
                               .u8(1)
                               .u8(1)
                               .zeros(2)
                               .f64(1.0)
                               .zeros(96)
                               .f64(100.0)
                               .f64(100.0)
                               .f64(1.0)
                               .zeros(97);
    ASSERT_EQ(expected.size(), 256u);
    EXPECT_EQ(out->str(), expected.str());
}

TEST(SpkWriterTest, FileRoundTripIsBitExact)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("curve.spk").toStdString();

    // Values whose bits a careless conversion would change: signed zero, a denormal, infinities, a NaN
    // with payload.
    Spectrum values = ramp(8193, 1e-3f);
    float nanWithPayload;
    const std::uint32_t nanBits = 0x7fc12345;
    // Copying the bits is what gives the NaN its payload; a numeric conversion would not carry it
    // over.
    std::memcpy(&nanWithPayload, &nanBits, 4);
    values[1] = {-0.0f, std::numeric_limits<float>::denorm_min()};
    values[2] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    values[3] = {nanWithPayload, 1.0f / 3.0f};
    {
        // The inner scope ends the writer before the file is measured and read back.
        Zan::SpkWriter writer(path, Zan::StandardGrid, 1);
        writer.write(values);
        writer.commit();
    }
    // 256 + 8193 * 8 bytes.
    EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 65800);

    Zan::SpkReader reader(path);
    EXPECT_EQ(reader.meta().sampleRate(), 48000.0);
    EXPECT_EQ(reader.meta().nSamples(), 8193u);
    EXPECT_EQ(reader.nChannels(), 1);
    const Spectrum back = reader.readNextChannel();
    ASSERT_EQ(back.size(), values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Bits are compared rather than values, because a NaN is unequal to itself and -0 equals
        // 0.
        ASSERT_EQ(MeasTest::bitsOf(back[k].real()), MeasTest::bitsOf(values[k].real())) << k;
        ASSERT_EQ(MeasTest::bitsOf(back[k].imag()), MeasTest::bitsOf(values[k].imag())) << k;
    }
}

TEST(SpkWriterTest, OrigHeaderKeepsAllButChannelCount)
{
    // The given header announces one channel and the writer is asked for three, so byte 14 must
    // change from 1 to 3 while the foreign text around it stays.
    const std::string orig = foreignHeader(3, 22050.0, 1).str();
    auto out = std::make_shared<std::ostringstream>();
    Zan::SpkWriter writer(out, orig, 3);
    EXPECT_EQ(writer.meta().sampleRate(), 22050.0);
    EXPECT_EQ(writer.meta().nSamples(), 3u);
    // Scales 0, 1 and 2 make the channels distinct, so the last read below shows that their order
    // was kept.
    for (int c = 0; c < 3; ++c)
        writer.write(ramp(3, float(c)));
    writer.commit();

    const std::string written = out->str();
    ASSERT_EQ(written.size(), 256u + 3 * 24u);
    for (std::size_t i = 0; i < 256; ++i) {
        if (i == 14)
            EXPECT_EQ(written[i], '\3');
        else
            EXPECT_EQ(written[i], orig[i]) << i;
    }
    Zan::SpkReader reader(streamOf(written));
    EXPECT_EQ(reader.nChannels(), 3);
    // Channels can only be read in sequence, so two are passed over to reach the third.
    reader.readNextChannel();
    reader.readNextChannel();
    EXPECT_EQ(reader.readNextChannel(), ramp(3, 2.0f));
}

TEST(SpkWriterTest, OrigHeaderOfWrongLengthIsRefused)
{
    // Only exactly 256 bytes are a header; 255 and 257 lie next to that.
    for (const std::size_t length : {0u, 14u, 255u, 257u, 400u}) {
        auto out = std::make_shared<std::ostringstream>();
        EXPECT_THROW(Zan::SpkWriter(out, std::string(length, '\0'), 1), Zan::SpkWriteError) << length;
        // The refusal comes before any output, so the stream stays empty.
        EXPECT_TRUE(out->str().empty()) << length;
    }
}

TEST(SpkWriterTest, WrongChannelLengthWritesNothing)
{
    auto out = std::make_shared<std::ostringstream>();
    Zan::SpkWriter writer(out, Zan::SamplingMetaData(48000.0, 4), 1);
    EXPECT_THROW(writer.write(ramp(3)), Zan::SpkWriteError);
    EXPECT_THROW(writer.write(ramp(5)), Zan::SpkWriteError);
    // Only the header has been put out: a channel of the wrong length is refused before its first
    // byte.
    EXPECT_EQ(out->str().size(), 256u);
    // A refused channel leaves the writer usable, and the right length still goes through.
    writer.write(ramp(4));
    // The argument counts bytes, not bins: three zeros add 3 bytes, not 24.
    writer.writeZeros(3);
    EXPECT_EQ(out->str().size(), 256u + 32u + 3u);
}

// A device that takes only so many bytes, like a full disk.
class LimitedBuf : public std::streambuf
{
public:
    explicit LimitedBuf(std::size_t limit) : m_left(limit) {}

protected:
    // There is no put area, so a single character arrives here at once; returning end of file
    // makes the stream report a failure.
    int_type overflow(int_type c) override
    {
        if (m_left == 0)
            return traits_type::eof();
        --m_left;
        return c;
    }
    // Takes what still fits and returns that count. An ostream whose buffer accepts fewer bytes
    // than offered turns bad, which is what the writer has to notice.
    std::streamsize xsputn(const char *, std::streamsize n) override
    {
        const auto taken = std::min<std::streamsize>(n, std::streamsize(m_left));
        m_left -= std::size_t(taken);
        return taken;
    }

private:
    std::size_t m_left;
};

TEST(SpkWriterTest, StreamWriteFailuresAreReported)
{
    // 0 and 255 bytes cannot hold the header, so the constructor throws. 256 holds the header and
    // nothing more, and 256 + 31 stops one byte before the end of a channel of four bins.
    const struct
    {
        std::size_t limit;
        bool headerFails;
    } cases[] = {{0, true}, {255, true}, {256, false}, {256 + 31, false}};
    for (const auto &tc : cases) {
        LimitedBuf buf(tc.limit);
        auto out = std::make_shared<std::ostream>(&buf);
        if (tc.headerFails) {
            EXPECT_THROW(Zan::SpkWriter(out, Zan::SamplingMetaData(48000.0, 4), 1), Zan::SpkWriteError) << tc.limit;
            continue;
        }
        Zan::SpkWriter writer(out, Zan::SamplingMetaData(48000.0, 4), 1);
        EXPECT_THROW(writer.write(ramp(4)), Zan::SpkWriteError) << tc.limit;
        // The failure sticks: after a failed write a commit must not report success.
        EXPECT_THROW(writer.commit(), Zan::SpkWriteError) << tc.limit;
    }
}

// Puts a file with known content at the target path before each test, so that a test can tell
// whether the writer has replaced it.
class SpkWriterFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        MeasTest::writeFile(path, "previous");
    }

    std::string contents() const { return MeasTest::readFile(path); }

    // Must be declared before path, which is built from it during initialisation.
    QTemporaryDir m_dir;
    const std::string path = QDir(m_dir.path()).filePath("out.spk").toStdString();
    const Zan::SamplingMetaData grid{48000.0, 4};
};

TEST_F(SpkWriterFileTest, UnopenablePathThrows)
{
    // The directory does not exist, and the writer is expected to fail at construction rather than
    // create it.
    const std::string bad = QDir(m_dir.path()).filePath("missing/dir/out.spk").toStdString();
    try {
        Zan::SpkWriter writer(bad, grid, 1);
        FAIL() << "no error";
    } catch (const Zan::SpkWriteError &e) {
        EXPECT_EQ(std::string(e.what()), "Could not open " + bad + " for writing.");
    }
}

TEST_F(SpkWriterFileTest, PreviousFileStaysUntilCommit)
{
    Zan::SpkWriter writer(path, grid, 1);
    writer.write(ramp(4));
    // Bytes written so far must not show at the target path, so another reader still finds the old
    // file.
    EXPECT_EQ(contents(), "previous");
    writer.commit();
    EXPECT_EQ(contents().size(), 256u + 32u);
    // A commit ends the writer; later channels are refused instead of being lost.
    EXPECT_THROW(writer.write(ramp(4)), Zan::SpkWriteError);
}

// A disk that fills up: the file is small enough to sit in Qt's write buffer until the commit, which
// must fail and keep the previous file, whether the caller commits or the destructor does.
TEST_F(SpkWriterFileTest, FullDiskKeepsPreviousFile)
{
    for (const bool explicitCommit : {true, false}) {
        bool thrown = false;
        {
            // 64 bytes are less than the 256 + 32 of the file. The limit is declared before the
            // writer and so outlives it, which keeps it in force while the writer's destructor
            // commits.
            const FileSizeLimit limit(64);
            ASSERT_TRUE(limit.isActive());
            Zan::SpkWriter writer(path, grid, 1);
            writer.write(ramp(4));
            if (explicitCommit) {
                try {
                    writer.commit();
                } catch (const Zan::SpkWriteError &) {
                    thrown = true;
                }
            }
        }
        // An explicit commit has to throw. Without one the destructor meets the same failure and
        // must keep it to itself, as an exception leaving a destructor would end the program.
        EXPECT_EQ(thrown, explicitCommit);
        EXPECT_EQ(contents(), "previous") << explicitCommit;
        // Nothing else may remain in the directory, so a temporary file has to be removed after
        // the failure too.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.spk")});
    }
}

// A writer that goes out of scope normally, with its one announced channel written, puts the file
// in place without an explicit commit.
TEST_F(SpkWriterFileTest, DestructorCommitsACompleteWrite)
{
    {
        Zan::SpkWriter writer(path, grid, 1);
        writer.write(ramp(4));
    }
    Zan::SpkReader reader(path);
    EXPECT_EQ(reader.readNextChannel(), ramp(4));
}

TEST_F(SpkWriterFileTest, UnwindingKeepsPreviousFile)
{
    try {
        Zan::SpkWriter writer(path, grid, 2);
        // One of the two announced channels is written when the exception passes through the
        // writer's scope. The destructor runs then as well, but must not replace the old file with
        // half a result.
        writer.write(ramp(4));
        throw std::runtime_error("caller gave up");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(contents(), "previous");
}

} // namespace
