#include "support/deviceids.h"
#include "zan/devices/retrievecuscondefinitionrequest.h"
#include "zan/devices/retrievecusconlistrequest.h"
#include "zan/devices/retrievecusconvaluesrequest.h"
#include "zan/devices/submitcuscondefinitionrequest.h"
#include "zan/devices/submitcusconvaluerequest.h"

#include "zan/binary/binaryconverter.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/protocol/v1commandheader.h"

#include "v2answer.h"

#include "support/logcapture.h"
#include "support/testdevice.h"
#include "support/testrepository.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

using Zan::AbstractRequest;

namespace {

constexpr int Finished = -1;
constexpr int Broken = int(AbstractRequest::ProcessingError);

// A test device that codes controller data with the test repository's descriptions.
class ConvertingDevice : public TestDevice
{
public:
    ConvertingDevice(Zan::DeviceCommunicator *communicator, int nComponents)
        : TestDevice(communicator)
        , m_converter(&testRepository())
    {
        setComponents(nComponents);
        setBinaryConverter(&m_converter);
    }
    void dropConverter() { setBinaryConverter(nullptr); }

private:
    Zan::BinaryConverter m_converter;
};

Zan::AbstractHeaderPtr v1Header()
{
    Zan::tDevParHeader h = Zan::tDevParHeader::createRetrieveDeviceDataHeader();
    h.status = 1u << 14;
    return QSharedPointer<Zan::V1CommandHeader>::create(h, 0);
}

Zan::tCusConInfoWithName listEntry(const QByteArray &id, const QByteArray &name, quint8 nDevices = 1)
{
    Zan::tCusConInfo info;
    info.setId(id);
    info.setNDevicesInvolved(nDevices);
    info.setTrailerSize(36);
    return Zan::tCusConInfoWithName(info, name);
}

QByteArray flags(quint8 first)
{
    return QByteArray(1, char(first)) + QByteArray(3, '\0');
}

class CusConRequestTest : public ::testing::Test
{
protected:
    template <typename Request>
    Request *sent(Request *request, int n = 1)
    {
        request->send();
        EXPECT_TRUE(waitFor([&] { return communicator.queued.size() == n; }));
        return request;
    }
    void answer(int cmd, const Zan::AbstractHeaderPtr &header, const QByteArray &data = {})
    {
        emit communicator.receivedResponse(communicator.queued.at(cmd), header, data);
        QTest::qWait(5);
    }

    FakeCommunicator communicator;
    ConvertingDevice device{&communicator, 2};
    LogCapture log;
};

TEST_F(CusConRequestTest, ListAnswers)
{
    const QByteArray three = listEntry("a", "A").toByteArray() + listEntry("b", "B").toByteArray()
                             + listEntry("c", "C").toByteArray();
    struct Case {
        const char *name;
        Zan::AbstractHeaderPtr header;
        QByteArray first;
        int outcome;
        const char *warning;
        int records;
    };
    const Case cases[] = {
        {"flags only", v2Answer(), flags(2), Finished, nullptr, 0},
        {"three records and 10 bytes", v2Answer(), flags(0) + three + QByteArray(10, 'x'), Finished, nullptr, 3},
        {"three bytes", v2Answer(), QByteArray(3, '\0'), Broken, "PresetListRequest block data size too small 3", 0},
        {"unsupported flag", v2Answer(), flags(3) + three, Broken, "Received unsupported CRT flags", 0},
        {"version 1", v1Header(), flags(0) + three, Broken, "RetrieveCusconList got unexpected header version", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        auto *r = sent(new Zan::RetrieveCusconListRequest(&device), 2);
        Ended ended(r);
        Zan::RetrieveCusconListRequest::Result result;
        QObject::connect(r, &AbstractRequest::finished, [&] { result = r->result(); });
        answer(0, c.header, c.first);
        if (c.outcome == Finished) {
            EXPECT_TRUE(ended.outcomes.isEmpty()); // waits for the second component
            answer(1, v2Answer(), flags(0) + three);
            ASSERT_EQ(ended.outcomes, QList<int>{Finished});
            ASSERT_EQ(result.lists.size(), 2);
            EXPECT_EQ(result.lists[0].size(), c.records);
            EXPECT_EQ(result.lists[1].size(), 3);
            if (c.records == 3) {
                EXPECT_EQ(result.lists[0][2].name(), QByteArray("C"));
            }
        } else {
            ASSERT_EQ(ended.outcomes, QList<int>{c.outcome}) << log.text().toStdString();
            EXPECT_TRUE(log.has(QtWarningMsg, {c.warning}) || log.has(QtDebugMsg, {c.warning}))
                << log.text().toStdString();
        }
    }
}

TEST(CusConListResult, ConsistencyComparesInfoPartsOnly)
{
    using Result = Zan::RetrieveCusconListRequest::Result;
    const auto a = listEntry("a", "A");
    const auto b = listEntry("b", "B");
    struct Case {
        const char *name;
        Result result;
        bool consistent;
    };
    const Case cases[] = {
        {"no lists", Result{}, true},
        {"same", Result{{{a, b}, {a, b}}}, true},
        {"other names", Result{{{a, b}, {listEntry("a", "X"), listEntry("b", "Y")}}}, true},
        {"other order", Result{{{a, b}, {b, a}}}, false},
        {"shorter", Result{{{a, b}, {a}}}, false},
        {"other device count", Result{{{a}, {listEntry("a", "A", 2)}}}, false},
        {"both empty", Result{{{}, {}}}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result.isConsistent(), c.consistent) << c.name;
}

TEST_F(CusConRequestTest, DefinitionAnswer)
{
    {
        auto *r = sent(new Zan::RetrieveCusConDefinitionRequest("AbC", &device));
        Ended ended(r);
        QByteArray result;
        QObject::connect(r, &AbstractRequest::finished, [&] { result = r->result(); });
        answer(0, v2Answer(), "share");
        EXPECT_EQ(ended.outcomes, QList<int>{Finished});
        EXPECT_EQ(result, QByteArray("share"));
        EXPECT_EQ(communicator.queued.at(0).header->msgType(), 13);
    }
    communicator.queued.clear();
    {
        auto *r = sent(new Zan::RetrieveCusConDefinitionRequest("AbC", &device));
        Ended ended(r);
        answer(0, v1Header(), "share");
        EXPECT_EQ(ended.outcomes, QList<int>{Broken});
        EXPECT_TRUE(log.has(QtWarningMsg, {"RetrieveControllerDefinition got unexpected header version"}));
    }
}

TEST_F(CusConRequestTest, ValuesAnswer)
{
    const auto &converter = *device.binaryConverter();
    Zan::CusConValues values;
    values.isBypass = true;
    values.ctlValues.append({Zan::CusConCtlType::Gain, QVariant::fromValue(qMakePair(true, -6.0)), false});
    values.ctlValues.append({Zan::CusConCtlType::Mute, QVariant::fromValue(Zan::CusConMuteValue::Muted), true});
    const QByteArray good = converter.convertCusConValuesToBinaryPlusHeader(values);
    {
        auto *r = sent(new Zan::RetrieveCusConValuesRequest("AbC", &device));
        Ended ended(r);
        Zan::CusConValues result;
        QObject::connect(r, &AbstractRequest::finished, [&] { result = r->result(); });
        answer(0, v2Answer(), good);
        ASSERT_EQ(ended.outcomes, QList<int>{Finished});
        EXPECT_TRUE(result.isBypass);
        ASSERT_EQ(result.ctlValues.size(), 2);
        EXPECT_TRUE(result.ctlValues[1].isBypass);
        EXPECT_EQ(communicator.queued.at(0).header->msgType(), 16);
    }
    communicator.queued.clear();
    {
        auto *r = sent(new Zan::RetrieveCusConValuesRequest("AbC", &device));
        Ended ended(r);
        answer(0, v2Answer(), QByteArray(2, '\x07'));
        EXPECT_EQ(ended.outcomes, QList<int>{Broken});
        EXPECT_TRUE(log.has(QtWarningMsg, {"CusConTransfer block data invalid, size= 2"})) << log.text().toStdString();
    }
}

TEST_F(CusConRequestTest, InstallWritesTheDevicesOwnShare)
{
    device.uid = 7_uid;
    auto def = std::make_shared<Zan::CusConDefinition>(QStringLiteral("Stage"), Qt::red);
    Zan::CusConCtlDefinition gain;
    gain.name = "Main";
    gain.type = Zan::CusConCtlType::Gain;
    gain.connections = {{7_uid, Zan::TIAddr::fromString(QStringLiteral("/device/input[1]"))},
                        {9_uid, Zan::TIAddr::fromString(QStringLiteral("/device/output[0]"))}};
    def->addControl(gain);

    auto *r = sent(new Zan::SubmitCusConDefinitionRequest(&device, def));
    Ended ended(r);
    const Zan::DeviceCommand &cmd = communicator.queued.at(0);
    EXPECT_EQ(cmd.header->msgType(), 13);
    EXPECT_EQ(cmd.payload,
              def->dataForDevice(Zan::DeviceUniqueId(7), *device.binaryConverter()));
    answer(0, v2Answer());
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
}

TEST_F(CusConRequestTest, UnwritableDataFailsInsteadOfThrowing)
{
    Zan::CusConValues tooManyBands;
    tooManyBands.ctlValues.append(
        {Zan::CusConCtlType::EqParametric, QVariant::fromValue(Zan::CusConEqValue::buildZeroEq(22)), false});
    auto *values = new Zan::SubmitCusConValueRequest(&device, Zan::tCusConInfo(), tooManyBands);
    Ended endedValues(values);
    values->send();
    EXPECT_TRUE(waitFor([&] { return !endedValues.outcomes.isEmpty(); }));
    EXPECT_EQ(endedValues.outcomes, QList<int>{Broken});

    device.dropConverter();
    auto *install = new Zan::SubmitCusConDefinitionRequest(
        &device, std::make_shared<Zan::CusConDefinition>(QStringLiteral("x"), Qt::red));
    Ended endedInstall(install);
    install->send();
    EXPECT_TRUE(waitFor([&] { return !endedInstall.outcomes.isEmpty(); }));
    EXPECT_EQ(endedInstall.outcomes, QList<int>{Broken});
    EXPECT_TRUE(communicator.queued.isEmpty());
}

TEST_F(CusConRequestTest, ValueWriteCarriesInfoAndCodedValues)
{
    Zan::CusConValues values;
    values.ctlValues.append({Zan::CusConCtlType::Delay, QVariant(480.0), false});
    Zan::tCusConInfo info;
    info.setId("AbC");
    auto *r = sent(new Zan::SubmitCusConValueRequest(&device, info, values));
    Ended ended(r);
    const Zan::DeviceCommand &cmd = communicator.queued.at(0);
    EXPECT_EQ(cmd.header->msgType(), 16);
    EXPECT_EQ(cmd.payload,
              device.binaryConverter()->convertCusConValuesToBinaryPlusHeader(values));
    answer(0, v2Answer());
    EXPECT_EQ(ended.outcomes, QList<int>{Finished});
}

} // namespace
