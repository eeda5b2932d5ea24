/*
 * Drops presets from the scenario library onto the preset list of an amplifier through Qt's
 * drag-and-drop calls and checks which drops are taken and under which names the copies arrive.
 * The fixture builds the amplifier and a device manager; the test hands the one to the other and
 * asks the manager for the list model. A drop returns while its copies are still being sent, so
 * the test waits for the rows and for finishedSending before it compares names.
 */
#include "qel/presetstore/userpresetlistmodel.h"

#include "support/presetstorefixture.h"
#include "qel/presetstore/localuserpresetmimedata.h"
#include "qel/presetstore/presetobject.h"
#include "qel/store/devicespec.h"
#include "qel/sync/devicemanager.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/devices/deviceidentity.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using Model = Qel::UserPresetListModel;
using namespace std::chrono_literals;

namespace {

// Presets of the scenario library dropped on a logical-channel amplifier behind a device manager.
class UserPresetListModelLocalCopy : public PresetStoreTest
{
protected:
    void SetUp() override
    {
        PresetStoreTest::SetUp();
        // The manager makes its list models through a creator set for the whole process, so it has
        // to be installed before a test asks for a model.
        Model::installAsDeviceManagerModel();
        amp->setAnswerDelay(1ms);
    }
    void TearDown() override
    {
        // An empty creator takes the registration back, or tests that run later would still find
        // it.
        Qel::DeviceManager::setUserPresetListModelCreator({});
        PresetStoreTest::TearDown();
    }

    std::unique_ptr<Zan::DPreset> amplifierPreset(const QString &name) const
    {
        std::unique_ptr<Zan::DPreset> preset(
            Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, name, false);
        return preset;
    }

    // A library preset made for the amplifier (a model id other than its own with otherModel).
    Qel::PresetObject *libraryPreset(const QString &name, bool otherModel = false)
    {
        const Zan::DeviceSpecMini mini = Zan::deviceSpecMini(amp.get());
        Qel::DeviceSpec spec;
        spec.vendorId = mini.vendorId;
        spec.deviceTypeId = mini.deviceTypeId;
        // Only the model id differs, 1 above the amplifier's own, while vendor and type still
        // match; a refused drop is therefore down to the model.
        spec.modelId = mini.modelId() + (otherModel ? 1 : 0);
        // The temporary preset dies at the end of this statement, so the stored one is looked up
        // again by its id.
        const int id = presets->addPresetWithSpecInternal(amplifierPreset(name).get(), spec);
        return presets->presetObject(presets->rowById(id));
    }

    QStringList rowNames(const Model &model) const
    {
        QStringList names;
        for (int r = 0; r < model.rowCount(); ++r)
            names << model.index(r, 0).data().toString();
        return names;
    }

    std::unique_ptr<RefusingAmp2Device> amp = refusingAmp2Device();
    // Declared after amp and so destroyed before it: the amplifier outlives the manager that was
    // given it.
    Qel::DeviceManager devices{const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                               QHostAddress(QStringLiteral("127.0.0.1"))};
};

} // namespace

TEST_F(UserPresetListModelLocalCopy, LibraryPresetsGoUnderFreeNames)
{
    amp->addPreset(amplifierPreset("A").get(), true);
    devices.injectDevice(amp.get());
    Model *model = devices.userPresetListModelForDevice(amp.get());
    ASSERT_TRUE(model);
    // Checks the model's signals and indexes at every change and aborts on the first that breaks
    // Qt's rules.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(waitFor([&] { return model->isReady() && model->rowCount() == 1; }));

    Qel::PresetObject *a = libraryPreset("A");
    Qel::PresetObject *mix = libraryPreset("Mix");
    Qel::PresetObject *mixAgain = libraryPreset("Mix");
    Qel::PresetObject *foreign = libraryPreset("Other", true);
    ASSERT_TRUE(a && mix && mixAgain && foreign);
    const Qel::LocalUserPresetMimeData foreignPayload({foreign});
    EXPECT_FALSE(model->canDropMimeData(&foreignPayload, Qt::CopyAction, -1, 0, {})) << "made for another model";
    const Qel::LocalUserPresetMimeData payload({a, mix, mixAgain});
    EXPECT_FALSE(model->canDropMimeData(&payload, Qt::MoveAction, 0, 0, {}));
    ASSERT_TRUE(model->canDropMimeData(&payload, Qt::CopyAction, -1, 0, {}));

    // The spies stand before the drop, so a signal sent early is counted too.
    QSignalSpy finished(model, &Model::finishedSending);
    QSignalSpy failed(model, &Model::failedSending);
    EXPECT_TRUE(model->dropMimeData(&payload, Qt::CopyAction, -1, 0, {}));
    EXPECT_EQ(model->busyText(), "Copying Presets...");
    // One preset was on the amplifier and three are dropped, which makes four rows.
    ASSERT_TRUE(waitFor([&] { return rowNames(*model).size() == 4 && finished.count() == 1; }, 10000))
        << rowNames(*model).join(',').toStdString() << failed.value(0).value(0).toString().toStdString();
    // "A" is taken, so the library's becomes "A 1"; the first "Mix" finds its name free, the
    // second meets it and becomes "Mix 1".
    EXPECT_EQ(rowNames(*model), QStringList({"A", "A 1", "Mix", "Mix 1"}));
    EXPECT_TRUE(failed.isEmpty());
    // The library keeps its presets as they were.
    EXPECT_EQ(Zan::deviceName(a->preset()), "A");
    EXPECT_EQ(Zan::deviceName(mixAgain->preset()), "Mix");
}
