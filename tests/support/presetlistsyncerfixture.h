/*
 * Runs a preset list syncer on a device whose commands stay in the communicator's queue until the
 * test answers them by their index. The helpers at the top build the answer bytes, and the fixture
 * emits them as the communicator's response. The syncer double returns fixed slots and records
 * erase and reorder requests for the test to inspect.
 */
#pragma once

#include "zan/device/presetinforecords.h"
#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/basicheader.h"

#include "support/v2answer.h"

#include "support/serialtestports.h"
#include "support/testdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

// A syncer on a device whose requests go to a transport double; the test answers them by hand.

using Index = Zan::PresetInfoList::Index;

// A list answer with a version block and one 32-byte record per slot.
inline QByteArray listAnswer(const QList<Index> &entries, int version)
{
    // These 8 bytes precede the records, with the version as the sixth: three entries give 8 + 3 *
    // 32 = 104 bytes.
    QByteArray data = bytes({0x50, 0, 0, 0, 4, version, 0, 0});
    for (const Index &slot : entries) {
        Zan::tPresetInfo2 r;
        r.flags = slot.up ? 1 : 0;
        r.bank = slot.bank;
        r.position = slot.position;
        qstrncpy(r.name.data(), "P", r.name.size());
        data += r.toBytes();
    }
    return data;
}

// Factory entries of bank 0 at the given positions.
inline QByteArray listAnswer(const QList<int> &positions, int version)
{
    QList<Index> entries;
    for (int pos : positions)
        entries << Index(quint8(pos), false, 0);
    return listAnswer(entries, version);
}

// Active-state answer with a base index: flags 0x04 (base present) | dirty.
inline Zan::AbstractHeaderPtr activeAnswer(int active, int base, bool dirty)
{
    // Bit 0 is the dirty flag: activeAnswer(1, 0, false) gives 0, 4, 1, 0, and a dirty one has 5
    // as its second byte.
    return v2Answer(bytes({0, 0x04 | (dirty ? 1 : 0), active, base}));
}

class ActiveStateDevice : public TestDevice
{
public:
    using TestDevice::TestDevice;
    using Zan::Device::setBinaryConverter;
    using Zan::Device::setPresetPreprocessor;
    Zan::ActivePresetIdRequest *sendActivePresetIdRequest() override
    {
        auto *request = new Zan::ActivePresetIdRequest(this);
        request->send();
        return request;
    }
    Zan::RetrievePresetRequest *sendRetrievePresetRequest(Index idx, std::optional<quint8> component) override
    {
        auto *request = new Zan::RetrievePresetRequest(this, idx, component, false);
        request->send();
        return request;
    }
    Zan::SubmitPresetRequest *submitRawPresetToPresetIdx(const QVector<QByteArray> &blocks, Index idx) override
    {
        auto *request = new Zan::SubmitPresetRequest(this, blocks, idx);
        request->send();
        return request;
    }
};

class RecordingSyncer : public Zan::PresetListSyncer
{
public:
    using Zan::PresetListSyncer::PresetListSyncer;
    // Fixed slots, 2 at start-up and 9 for a new preset, let a test know the expected index
    // beforehand.
    Index startupIdx(const Zan::DeviceData &) const override { return Index(2, false, 0); }
    Index scheduleNewIdx(bool userPreset) override { return Index(9, userPreset, 0); }
    void registerEraseReq(Zan::SimpleCommandRequest *r, const Index &slot, bool skipResync) override
    {
        erased << Erase{r, slot, skipResync};
    }
    void registerReorderReq(Zan::SimpleCommandRequest *r) override { reordered << r; }
    void registerSubmitReq(Zan::SubmitPresetRequest *, bool) override {}
    void notifyFlashReset() override {}

    struct Erase
    {
        Zan::SimpleCommandRequest *request;
        Index slot;
        bool skipResync;
    };
    // Kept in call order; the request pointers are not owned and are only good while the requests
    // live.
    QList<Erase> erased;
    QList<Zan::SimpleCommandRequest *> reordered;
};

class PresetListSyncerFixture : public ::testing::Test
{
protected:
    // Waits for exactly n commands, counting answered ones too, since answer() removes nothing
    // from the queue. A timeout ends only this helper, and the calling test goes on.
    void waitQueued(int n) { ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == n; })); }
    void answer(int cmd, const Zan::AbstractHeaderPtr &header, const QByteArray &data = {})
    {
        emit communicator.receivedResponse(communicator.queued.at(cmd), header, data);
        // Runs the event loop briefly so that work the answer has queued can take place.
        QTest::qWait(5);
    }
    // A synced list of three presets, active 1 based on 0, clean; leaves the command queue empty.
    void syncThree()
    {
        syncer.resyncPresetList();
        waitQueued(1);
        answer(0, v2Answer(), listAnswer({0, 1, 2}, 7));
        waitQueued(2);
        answer(1, activeAnswer(1, 0, false));
        // Without this the two answered commands would still count; now the next command has index
        // 0 and waitQueued(1) fits it.
        communicator.queued.clear();
    }
    QByteArray sentPayload(int cmd) const { return communicator.queued.at(cmd).header->msgData(); }
    const Zan::AbstractDeviceCommandFactory *factory() const { return device.cmdFactories().first(); }

    // Declaration order matters: the device takes the communicator's address and the syncer the
    // device's, so they are destroyed in reverse.
    FakeCommunicator communicator;
    ActiveStateDevice device{&communicator};
    RecordingSyncer syncer{&device};
};

