/*
 * Feeds hand-made answers to the requests that read or write device data, preset lists, mappings,
 * crossover catalogues and active preset ids, and checks how each request ends and what it parsed.
 * Most tests run over a transport double: sent() queues the commands, an Ended object records the
 * outcome, and answer() hands one queued command a header and payload. The tables pair a payload
 * with an outcome, and usually with a log text or the parsed values. Results are copied out in a
 * finished handler, so they must be connected before the last answer arrives. The closing tests
 * repeat some requests over loopback against a scripted device.
 */
#include "support/deviceids.h"
#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/retrievepresetlistrequest.h"
#include "zan/devices/retrievepresetmappingrequest.h"
#include "zan/devices/retrievexoverpresetinfolistrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/device/presetinforecords.h"
#include "zan/protocol/v1commandheader.h"

#include "loopbackfixture.h"
#include "v2answer.h"

#include "support/logcapture.h"

#include <stdexcept>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Index = Zan::PresetInfoList::Index;
using Answer = ScriptedUdpDevice::Answer;

namespace {

// Stands in the outcome lists for a normal finish. Failures appear there as the integer value of
// the request's error, so a list holding just this entry means one end and no error.
constexpr int Finished = -1;
constexpr int Broken = int(AbstractRequest::ProcessingError);

// Takes ints so that values above 127, such as 0xAA, need no cast at the call. Appending byte by
// byte also keeps embedded zeros, which a string literal converted to QByteArray would cut off.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A serialised record of 68 bytes, as the size cases below show: 67 bytes are refused and the full
// record is accepted. The name sits in bytes 33 to 64, which the case with an unterminated name
// relies on.
QByteArray record(const char *name = "Amp")
{
    Zan::tDeviceData r;
    qstrncpy(r.name.data(), name, r.name.size());
    return r.toBytes();
}

// The record layout that goes with flag 0x10 in the status word of a preset list. Mixing it up
// with presetInfo() below shifts every field after the first record.
QByteArray presetInfo2(quint8 position)
{
    Zan::tPresetInfo2 r;
    r.position = position;
    qstrncpy(r.name.data(), "P2", r.name.size());
    return r.toBytes();
}

// The 26-byte layout, used by version-1 answers and by version-2 lists whose status word has 0x10
// clear.
QByteArray presetInfo(quint8 position)
{
    Zan::tPresetInfo r;
    r.position = position;
    qstrncpy(r.name.data(), "P1", r.name.size());
    return r.toBytes();
}

// A version-2 answer can carry its payload in the header, as msgData here, or in the separate data
// argument of answer(). The tests use both ways, and the parsers must accept either.
Zan::AbstractHeaderPtr v2Header(const QByteArray &msgData = {}, Zan::DeviceUniqueId uniqueId = Zan::DeviceUniqueId(0x1234))
{
    return v2Answer(msgData, uniqueId);
}

Zan::AbstractHeaderPtr v1Header()
{
    // A version-1 answer: status bit 14 reports success.
    Zan::tDevParHeader h = Zan::tDevParHeader::createRetrieveDeviceDataHeader();
    h.status = 1u << 14;
    return QSharedPointer<Zan::V1CommandHeader>::create(h, 0);
}

// Requests fed by hand through a transport double: each answer goes to one queued command.
class AnswerParsingTest : public ::testing::Test
{
protected:
    // Sends the request and waits until it has queued n commands.
    template <typename Request>
    Request *sent(Request *request, int n = 1)
    {
        // send() does not queue at once, so the event loop has to run before the commands can be
        // indexed. The count is compared for equality, so leftovers of an earlier request would
        // make the wait fail. EXPECT is used because ASSERT cannot return from a function with a
        // result.
        request->send();
        EXPECT_TRUE(waitFor([&] { return communicator.queued.size() == n; }));
        return request;
    }
    // cmd is the position in the queue, not a sequence number, so a test can answer commands in
    // any order. The short wait afterwards lets work the request has put off to the event loop run
    // before the test looks at the outcome.
    void answer(int cmd, const Zan::AbstractHeaderPtr &header, const QByteArray &data = {})
    {
        emit communicator.receivedResponse(communicator.queued.at(cmd), header, data);
        QTest::qWait(5);
    }

    // Flag failures are logged at debug level, parse failures as warnings.
    bool logged(const char *text) const { return log.has(QtWarningMsg, {text}) || log.has(QtDebugMsg, {text}); }

    // Declared before the device, which holds a pointer to it, so it is destroyed after the
    // device.
    FakeCommunicator communicator;
    TestDevice device{&communicator};
    // Collects over the whole test, not per table row. Rows that differ only in length are told
    // apart by the number in the text, such as 67, 68 and 69.
    LogCapture log;
};

} // namespace

// Checks the length, flag and text rules for a device data answer in both protocol versions. A
// version-1 answer is the bare record; a version-2 answer has two flag bytes in front and may have
// an extension behind.
TEST_F(AnswerParsingTest, DeviceDataAnswerChecks)
{
    struct Case
    {
        const char *name;
        Zan::AbstractHeaderPtr header;
        QByteArray data;
        int outcome;
        const char *warning;
        int extensionBlocks;
    };
    // With these two bytes a version-2 answer needs at least 2 + 68 = 70 bytes. The 68-byte row
    // would pass a check that forgot the flags, and the 69-byte row is one short of the limit. An
    // empty extension still counts as one block, while version 1 yields none. The last row fills
    // the 32 name bytes with 'A', leaving no terminator.
    const QByteArray flags = bytes({0, 0});
    const Case cases[] = {
        {"v1, exactly one record", v1Header(), record(), Finished, nullptr, 0},
        {"v1, one byte short", v1Header(), record().left(67), Broken, "Size of received data is too small: 67", 0},
        {"v2, 68 bytes", v2Header(flags + record().left(66)), {}, Broken, "Size of received data is too small: 68", 0},
        {"v2, 69 bytes", v2Header(flags + record().left(67)), {}, Broken, "Size of received data is too small: 69", 0},
        {"v2, empty extension", v2Header(flags + record()), {}, Finished, nullptr, 1},
        {"v2, in the transferred bytes", v2Header(), flags + record() + "ext", Finished, nullptr, 1},
        {"v2, unsupported flag", v2Header(bytes({1, 0}) + record()), {}, Broken, "Received unsupported CRT flags", 0},
        {"name without end", v2Header(flags + record().left(33) + QByteArray(32, 'A') + record().mid(65)), {}, Broken,
         "Received invalid data.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes this row's command number 0 again; otherwise the second row would wait for one
        // command and find two.
        communicator.queued.clear();
        // Asks through a bare factory, without a device object, as when a device is not known yet.
        // The second argument sets the number of queries: 1 here, 2 in the discovery test below.
        // The factory must outlive the request's use of it, so it is declared first.
        Zan::V2DeviceCommandFactory factory(Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.9"))), 1, 0);
        auto *r = sent(new Zan::RetrieveDeviceDataRequest(&factory, &communicator));
        Ended ended(r);
        QVector<QByteArray> blocks;
        QString name;
        // Copies the results while finished is being emitted, so that nothing touches the request
        // after its end. On failure the handler does not run, and the checks on these values are
        // skipped.
        QObject::connect(r, &AbstractRequest::finished, [&] {
            blocks = QVector<QByteArray>(r->extension());
            name = r->deviceData().name();
        });
        answer(0, c.header, c.data);
        ASSERT_EQ(ended.outcomes, QList<int>{c.outcome}) << log.text().toStdString();
        if (c.warning) {
            EXPECT_TRUE(logged(c.warning)) << log.text().toStdString();
        } else {
            EXPECT_EQ(name, QStringLiteral("Amp"));
            EXPECT_EQ(blocks.size(), c.extensionBlocks);
        }
    }
}

// Another device answering at a known device's address is an IP conflict, not its data.
TEST_F(AnswerParsingTest, DeviceDataFromAnotherUniqueIdFails)
{
    const QByteArray payload = bytes({0, 0}) + record();
    {
        SCOPED_TRACE("discovery: the first answer fixes the id");
        // Two queries are sent and no id is known beforehand. The first answer sets the id to
        // 0x1234 and leaves the request running; the second comes from 0x9999 and fails it,
        // although its payload is valid.
        Zan::V2DeviceCommandFactory factory(Zan::ConnectionInfo(), 2, 0);
        auto *r = sent(new Zan::RetrieveDeviceDataRequest(&factory, &communicator), 2);
        Ended ended(r);
        answer(0, v2Header(payload, Zan::DeviceUniqueId(0x1234)));
        EXPECT_EQ(r->uniqueId(), 0x1234_uid);
        answer(1, v2Header(payload, Zan::DeviceUniqueId(0x9999)));
        EXPECT_EQ(ended.outcomes, QList<int>{Broken});
        EXPECT_TRUE(log.has(QtWarningMsg, {"The request sent to 0x1234 was answered by 0x9999 . Is there an IP conflict?"}))
            << log.text().toStdString();
    }
    {
        SCOPED_TRACE("reload of a known device");
        communicator.queued.clear();
        // Set before the request is created, so the expected id is already known and the very
        // first answer, from 0x43, is a mismatch.
        device.uid = 0x42_uid;
        auto *r = sent(new Zan::RetrieveDeviceDataRequest(&device));
        Ended ended(r);
        answer(0, v2Header(payload, Zan::DeviceUniqueId(0x43)));
        EXPECT_EQ(ended.outcomes, QList<int>{Broken});
    }
}

// Checks the preset list parser, whose version-2 payload starts with a four-byte status word. Flag
// 0x10 selects the longer record layout and 0x40 announces a version block before the records.
// Version-1 answers start directly with records.
TEST_F(AnswerParsingTest, PresetListAnswers)
{
    struct Case
    {
        const char *name;
        Zan::AbstractHeaderPtr header;
        QByteArray data;
        int outcome;
        const char *warning;
        int entries;
        int libraryVersion; // -1: none
    };
    const QByteArray twoRecords2 = presetInfo2(1) + presetInfo2(2);
    // The size in a version block counts the whole block, so 4 is the smallest valid value. In the
    // second row size 6 makes the parser skip 0xAA and 0xBB before the first record. In the last
    // row size 10 leaves 6 bytes to come after the first 4, but only 3 remain. An incomplete
    // record at the end is dropped, not refused.
    const Case cases[] = {
        {"records with version block", v2Header(), bytes({0x50, 0, 0, 0, 4, 7, 0, 0}) + twoRecords2, Finished, nullptr, 2,
         7},
        {"version block with more inside", v2Header(), bytes({0x50, 0, 0, 0, 6, 9, 0, 0, 0xAA, 0xBB}) + twoRecords2,
         Finished, nullptr, 2, 9},
        {"26-byte records, a byte left over", v2Header(), bytes({0, 0, 0, 0}) + presetInfo(3) + "x", Finished, nullptr, 1,
         -1},
        {"version 1", v1Header(), presetInfo(1) + presetInfo(2), Finished, nullptr, 2, -1},
        {"too small", v2Header(), bytes({0x10, 0, 0}), Broken, "PresetListRequest block data size too small 3", 0, -1},
        {"unsupported flag", v2Header(), bytes({0x11, 0, 0, 0}) + twoRecords2, Broken, "Received unsupported CRT flags",
         0, -1},
        {"version block missing", v2Header(), bytes({0x40, 0, 0, 0, 4, 7}), Broken,
         "PresetListRequest: missing announced version info 2", 0, -1},
        {"version block too small", v2Header(), bytes({0x50, 0, 0, 0, 2, 7, 0, 0}) + twoRecords2, Broken,
         "PresetListRequest: unexexpected version info byteSize 2", 0, -1},
        {"version block beyond the answer", v2Header(), bytes({0x40, 0, 0, 0, 10, 7, 0, 0, 1, 2, 3}), Broken,
         "PresetListRequest: missing anounced version info byteSize 10 , remaining = 3", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        auto *r = sent(new Zan::RetrievePresetListRequest(&device));
        Ended ended(r);
        // Starts at a value no row expects, so an entry count that was never written cannot pass
        // for an empty list.
        int entries = -1;
        int version = -1;
        QObject::connect(r, &AbstractRequest::finished, [&] {
            entries = r->presetInfoList().data().size();
            version = r->presetLibraryVersion() ? *r->presetLibraryVersion() : -1;
        });
        answer(0, c.header, c.data);
        ASSERT_EQ(ended.outcomes, QList<int>{c.outcome}) << log.text().toStdString();
        if (c.warning) {
            EXPECT_TRUE(logged(c.warning)) << log.text().toStdString();
        } else {
            EXPECT_EQ(entries, c.entries);
            EXPECT_EQ(version, c.libraryVersion);
        }
    }
}

// A request to a group asks each member once and turns each answer into one component. The answers
// come in reverse order to show that the end depends on all of them being in, not on the last
// command being answered.
TEST_F(AnswerParsingTest, PresetListOfTwoMembersFinishesAfterBothAnswers)
{
    TestDevice group(&communicator, {}, 2);
    auto *r = sent(new Zan::RetrievePresetListRequest(&group), 2);
    Ended ended(r);
    int components = 0;
    QObject::connect(r, &AbstractRequest::finished, [&] { components = r->presetInfoList().componentCount(); });
    answer(1, v2Header(), bytes({0x10, 0, 0, 0}) + presetInfo2(1));
    EXPECT_TRUE(ended.outcomes.isEmpty());
    answer(0, v2Header(), bytes({0x10, 0, 0, 0}) + presetInfo2(2));
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
    EXPECT_EQ(components, 2);
}

// The mapping answer has a four-byte status word followed by fixed-size records. No records at all
// is a valid, empty mapping; three bytes cannot hold the status word. Of the 13 bytes in the first
// row two whole records are used and the rest is ignored.
TEST_F(AnswerParsingTest, MappingAnswers)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        int outcome;
        int assignments;
    };
    const Case cases[] = {
        {"two records and a short tail", bytes({0, 0, 0, 0}) + QByteArray(13, '\x01'), Finished, 2},
        {"status word only", bytes({0, 0, 0, 0}), Finished, 0},
        {"short", bytes({0, 0, 0}), Broken, 0},
        {"unsupported flag", bytes({4, 0, 0, 0}) + QByteArray(6, '\0'), Broken, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        auto *r = sent(new Zan::RetrievePresetMappingRequest(&device));
        Ended ended(r);
        int assignments = -1;
        QObject::connect(r, &AbstractRequest::finished, [&] { assignments = r->encoderAssignments().size(); });
        answer(0, v2Header(), c.data);
        ASSERT_EQ(ended.outcomes, QList<int>{c.outcome});
        if (c.outcome == Finished) {
            EXPECT_EQ(assignments, c.assignments);
        }
    }
}

namespace {
// A catalogue parser that fails the way no library error does.
class ThrowingCatalogueRequest : public Zan::RetrieveXoverPresetInfoListRequest
{
public:
    using RetrieveXoverPresetInfoListRequest::RetrieveXoverPresetInfoListRequest;

protected:
    // Throws whatever the input is. Its table row supplies the same empty catalogue that succeeds
    // in the first row, so the exception alone can cause the failure.
    Zan::XoverPresetInfoList parseCatalogue(const QByteArray &) const override { throw std::out_of_range("entry 7"); }
};
} // namespace

// Whatever a broken catalogue makes the parser throw ends the request, never the program.
TEST_F(AnswerParsingTest, BrokenCatalogueFailsTheRequest)
{
    struct Case
    {
        const char *name;
        bool throwsStandardError;
        QByteArray data;
        int outcome;
        const char *warning;
    };
    // The unterminated row is exactly one meta record long, so it passes the length check and
    // fails on its text. The last row expects the exception's own message in the log, which shows
    // that what() is passed on.
    const Case cases[] = {
        {"empty catalogue", false, bytes({0, 0, 0, 0}), Finished, nullptr},
        {"short", false, bytes({0, 0}), Broken, nullptr},
        {"unsupported flag", false, bytes({2, 0, 0, 0}), Broken, "Received unsupported CRT flags"},
        {"text without end", false, bytes({0, 0, 0, 0}) + QByteArray(Zan::XoverPresetInfoList::MetaRecordSize, 'A'),
         Broken, "Receviced broken XoverPresetInfoList from"},
        {"standard error", true, bytes({0, 0, 0, 0}), Broken, "entry 7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        // Both branches convert to the base request pointer, so sent() is instantiated for the
        // base class and parseCatalogue() is reached through virtual dispatch.
        auto *r = sent(c.throwsStandardError ? new ThrowingCatalogueRequest(&device)
                                             : new Zan::RetrieveXoverPresetInfoListRequest(&device));
        Ended ended(r);
        answer(0, v2Header(), c.data);
        ASSERT_EQ(ended.outcomes, QList<int>{c.outcome}) << log.text().toStdString();
        if (c.warning) {
            EXPECT_TRUE(logged(c.warning)) << log.text().toStdString();
        }
    }
}

// Checks how the active preset, its base preset and the dirty mark are read from the two protocol
// versions. An answer without a base reports the active index as the base too.
TEST_F(AnswerParsingTest, ActivePresetAnswers)
{
    struct Case
    {
        const char *name;
        Zan::AbstractHeaderPtr header;
        QByteArray data;
        int outcome;
        Index active;
        Index base;
        bool dirty;
    };
    // In version 2 the second byte holds flags: 0x01 dirty, 0x02 user preset, 0x04 base present,
    // 0x08 banks present. The active and base positions follow, then their banks. So 0x0D with 3,
    // 5, 1, 2 gives active 3 in bank 1, base 5 in bank 2, dirty. With 0x09 the 5 is ignored and
    // the base equals the active index. Version 1 has just a position and a dirty byte.
    const Case cases[] = {
        {"v2, base and banks", v2Header(bytes({0, 0x0D, 3, 5, 1, 2})), {}, Finished, {3, false, 1}, {5, false, 2}, true},
        {"v2, banks, no base", v2Header(bytes({0, 0x09, 3, 5, 1, 2})), {}, Finished, {3, false, 1}, {3, false, 1}, true},
        {"v2, user preset, no base", v2Header(bytes({0, 0x02, 7, 9})), {}, Finished, {7, true, 0}, {7, true, 0}, false},
        {"v2, base", v2Header(bytes({0, 0x04, 7, 9})), {}, Finished, {7, false, 0}, {9, false, 0}, false},
        {"v2, short", v2Header(bytes({0, 0x04, 7})), {}, Broken, {}, {}, false},
        {"v2, banks announced, missing", v2Header(bytes({0, 0x08, 7, 9, 1})), {}, Broken, {}, {}, false},
        {"v1", v1Header(), bytes({4, 1}), Finished, {4, false, 0}, {4, false, 0}, true},
        {"v1, one byte", v1Header(), bytes({4}), Broken, {}, {}, false},
        {"v1, empty", v1Header(), {}, Broken, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        auto *r = sent(new Zan::ActivePresetIdRequest(&device));
        Ended ended(r);
        Index active, base;
        bool dirty = false;
        QObject::connect(r, &AbstractRequest::finished, [&] {
            active = r->activeIndex();
            base = r->baseIndex();
            dirty = r->isDirty();
        });
        answer(0, c.header, c.data);
        ASSERT_EQ(ended.outcomes, QList<int>{c.outcome});
        if (c.outcome == Finished) {
            EXPECT_EQ(active, c.active);
            EXPECT_EQ(base, c.base);
            EXPECT_EQ(dirty, c.dirty);
        } else {
            EXPECT_TRUE(log.has(QtWarningMsg, {"Size of received msg too small"}));
        }
    }
}

TEST_F(AnswerParsingTest, DeviceDataSubmissionWaitsForEveryMembersAnswers)
{
    TestDevice group(&communicator, {}, 2);
    // Asks the factory how many commands one member needs instead of fixing the number here. The
    // extension must be the same as in the request below, or the two counts could differ.
    const QList<Zan::DeviceCommand> perMember =
        group.cmdFactories().first()->sendDeviceDataCmds(Zan::tDeviceData(), "ext", true, 0);
    ASSERT_FALSE(perMember.isEmpty());
    const int n = 2 * perMember.size();
    auto *r = sent(new Zan::SubmitDeviceDataRequest(&group, QByteArray("ext"), 0), n);
    Ended ended(r);
    // Answers everything but the last command, so the request must still be open although one
    // member has answered completely.
    for (int i = 0; i < n - 1; ++i)
        answer(i, v2Header());
    EXPECT_TRUE(ended.outcomes.isEmpty());
    answer(n - 1, v2Header());
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
}

TEST_F(AnswerParsingTest, DeviceDataSubmissionWithNothingToSendFinishesOnTheNextTurn)
{
    TestDevice noMembers(&communicator, {}, 0);
    auto *r = new Zan::SubmitDeviceDataRequest(&noMembers, Zan::tDeviceData::fromBytes(record()), {}, 255);
    // Ended is attached only after send(). The outcome is still seen, which shows that a request
    // without commands ends from the event loop and not inside send(), where a caller could not
    // have connected yet.
    r->send();
    Ended ended(r);
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
}

// The same requests over the real network transport and a scripted device.
using DeviceDataLoopbackTest = LoopbackDeviceTest;

TEST_F(DeviceDataLoopbackTest, DeviceDataAndActivePresetOverTheWire)
{
    // The bytes after the 68-byte record, "xy", must come back as the single extension block.
    scripted.answers.insert(BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, bytes({0, 0}) + record("Far") + "xy"});
    scripted.answers.insert(BasicHeader::MsgPresetRecall, Answer{Answer::Reply, {}, bytes({0, 0x0D, 3, 5, 1, 2})});

    auto *data = new Zan::RetrieveDeviceDataRequest(&device);
    Ended dataEnded(data);
    QString name;
    QVector<QByteArray> blocks;
    Zan::DeviceUniqueId uid;
    QObject::connect(data, &AbstractRequest::finished, [&] {
        name = data->deviceData().name();
        blocks = QVector<QByteArray>(data->extension());
        uid = data->uniqueId();
    });
    data->send();
    ASSERT_TRUE(waitFor([&] { return !dataEnded.outcomes.isEmpty(); }));
    EXPECT_EQ(dataEnded.outcomes, QList<int>{Finished});
    EXPECT_EQ(name, QStringLiteral("Far"));
    EXPECT_EQ(blocks, QVector<QByteArray>{"xy"});
    EXPECT_EQ(uid, scripted.uniqueId);

    auto *active = new Zan::ActivePresetIdRequest(&device);
    Ended activeEnded(active);
    Index activeIdx;
    QObject::connect(active, &AbstractRequest::finished, [&] { activeIdx = active->activeIndex(); });
    active->send();
    ASSERT_TRUE(waitFor([&] { return !activeEnded.outcomes.isEmpty(); }));
    EXPECT_EQ(activeEnded.outcomes, QList<int>{Finished});
    EXPECT_EQ(activeIdx, (Index{3, false, 1}));
}

TEST_F(DeviceDataLoopbackTest, UnansweredListRequestTimesOut)
{
    // The device receives the query but never replies, so the transport itself has to give up. The
    // wait below must last longer than the command timeout with its resends.
    scripted.answers.insert(BasicHeader::MsgPresetList, Answer{Answer::Silent, {}, {}});
    auto *r = new Zan::RetrievePresetListRequest(&device);
    Ended ended(r);
    r->send();
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{int(AbstractRequest::TimedOut)});
}
