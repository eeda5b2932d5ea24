/*
 * Tests the table of all presets in a scenario's store and the search filter laid over it: rows,
 * cells, row actions, drag payloads and downloads from a device. Presets reach the store in two
 * ways. libraryPreset inserts them directly, while devicePayload stores them in a simulated
 * amplifier and wraps them as mime data that the model then downloads. Downloads run
 * asynchronously, so those tests wait for the model's finished or failed signal before they look
 * at the store.
 */
#include "qel/presetlibrary/filtermodelpresetsearch.h"
#include "qel/presetlibrary/localpresetlibraryglobalmodel.h"

#include "support/presetstorefixture.h"
#include "qel/preset/deviceuserpresetmimedata.h"
#include "qel/presetstore/localuserpresetmimedata.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/store/devicespec.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "support/dspdefinitionfixture.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/devices/deviceidentity.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QSignalSpy>

using Model = Qel::LocalPresetLibraryGlobalModel;
using Search = Qel::FilterModelPresetSearch;
using namespace std::chrono_literals;

namespace {

// The scenario library beside a logical-channel amplifier behind a device manager; the scenario's DSP
// definition library holds that amplifier's model, so its presets can be told apart.
class LocalPresetLibraryTest : public PresetStoreTest
{
protected:
    // The definition has to be filled from the amplifier's own identity before setUpWith receives
    // its library. The model needs the manager that setUpWith creates, and the tester needs the
    // model, so the order of these steps is fixed.
    void SetUp() override
    {
        const Zan::DeviceSpecMini mini = Zan::deviceSpecMini(amp.get());
        DspDefinitionFile::Definition d;
        d.vendor = int(mini.vendorId);
        d.deviceType = mini.deviceTypeId.value();
        d.model = mini.modelId();
        definition.make(d);
        setUpWith(definition.library.get());
        amp->setAnswerDelay(1ms);
        model = std::make_unique<Model>(manager.get(), nullptr);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    std::unique_ptr<Zan::DPreset> amplifierPreset(const QString &name) const
    {
        std::unique_ptr<Zan::DPreset> preset(
            Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
        // The name goes into the preset tree itself. The rename test later reads it back from
        // there, to see that a rename reaches the tree as well as the store's own name.
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, name, false);
        return preset;
    }

    Qel::PresetObject *libraryPreset(const QString &name, const Qel::DeviceSpec &spec)
    {
        // The insert returns a database id, not a row, so the id is turned into a row before the
        // object can be fetched. The tests keep the result as a plain pointer and never delete it.
        const int id = presets->addPresetWithSpecInternal(amplifierPreset(name).get(), spec);
        return presets->presetObject(presets->rowById(id));
    }

    // Built from the identity the device reports, so that presets inserted directly and presets
    // downloaded from the amplifier can be compared by the same spec.
    Qel::DeviceSpec ampSpec() const
    {
        const Zan::DeviceSpecMini mini = Zan::deviceSpecMini(amp.get());
        Qel::DeviceSpec spec;
        spec.vendorId = mini.vendorId;
        spec.deviceTypeId = mini.deviceTypeId;
        spec.modelId = mini.modelId();
        return spec;
    }

    // Reads column 0 in row order and takes the abstract base class, so it serves the model and
    // the search filter alike.
    static QStringList names(const QAbstractItemModel &m)
    {
        QStringList list;
        for (int r = 0; r < m.rowCount(); ++r)
            list << m.index(r, 0).data().toString();
        return list;
    }

    // The payload of the device's first n stored presets, once the device is known to the manager.
    std::unique_ptr<Qel::DeviceUserPresetMimeData> devicePayload(const QStringList &stored)
    {
        // The presets are stored before the manager gets to know the device, so its list is
        // already complete when it is injected.
        for (const QString &name : stored)
            amp->addPreset(amplifierPreset(name).get(), true);
        devices.injectDevice(amp.get());
        QVector<Zan::PresetInfoList::Index> indices;
        // Indices are taken by position from the start of the device's list: two names give
        // positions 0 and 1, which are the new presets as long as the list was empty before.
        for (int r = 0; r < stored.size(); ++r)
            indices << amp->presetInfoList().presetIdx(r);
        return std::make_unique<Qel::DeviceUserPresetMimeData>(devices.syncerForDevice(amp.get())->presetListSyncer(), indices);
    }

    DspDefinitionFixture definition;
    // Members are destroyed in reverse order, so the tester goes before the model, and the device
    // manager before the amplifier that was injected into it.
    std::unique_ptr<RefusingAmp2Device> amp = refusingAmp2Device();
    Qel::DeviceManager devices{const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                               QHostAddress(QStringLiteral("127.0.0.1"))};
    std::unique_ptr<Model> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(LocalPresetLibraryTest, RowsFollowTheStoreAndTheSearchHidesTheVirtualMatrix)
{
    // A fresh store already holds this preset at row 0. The first one added below therefore lands
    // at row 1, and three additions make four rows.
    ASSERT_EQ(model->rowCount(), 1) << "the virtual-matrix preset";
    Qel::PresetObject *stage = libraryPreset("Stage AB", ampSpec());
    libraryPreset("Fill", ampSpec());
    Qel::PresetObject *speaker = libraryPreset("Delay", [] {
        Qel::DeviceSpec spec;
        spec.category = Qel::Kep::DeviceCategory::SpeakerSystem;
        spec.systemType = QStringLiteral("no.such.system");
        return spec;
    }());
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->rowForPreset(stage), 1);
    EXPECT_EQ(model->rowForPreset(nullptr), -1);

    // The filter leaves out the virtual-matrix row, so "Stage AB" is row 1 in the model but row 0
    // here.
    Search search(model.get());
    QAbstractItemModelTester searchTester(&search, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The cases show that case does not matter, since "ab" finds "Stage AB" and "FILL" finds
    // "Fill", and that more than the name is searched: "unknown" occurs in no name and matches
    // through the type text.
    const struct
    {
        const char *text;
        QStringList rows;
    } cases[] = {
        {"", {"Stage AB", "Fill", "Delay"}},
        {"ab", {"Stage AB"}},
        {"FILL", {"Fill"}},
        // A speaker-system preset whose system the library does not know reads "-- unknown --".
        {"unknown", {"Delay"}},
        {"nothing like it", {}},
    };
    for (const auto &c : cases) {
        search.setSearchString(QString::fromLatin1(c.text));
        EXPECT_EQ(names(search), c.rows) << c.text;
        // The count ignores the search text; it stays at 3 even when no row matches.
        EXPECT_EQ(search.nActualPresets(), 3) << c.text;
    }
    search.setSearchString(QStringLiteral("ab"));
    EXPECT_EQ(search.rowForPreset(stage), 0);
    EXPECT_EQ(search.rowForPreset(speaker), -1) << "filtered out";
    EXPECT_FALSE(Search::isActualPreset(nullptr));
}

TEST_F(LocalPresetLibraryTest, CellsHeadersAndFlags)
{
    Qel::PresetObject *stage = libraryPreset("Stage", ampSpec());
    const int row = model->rowForPreset(stage);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Type");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "");
    EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    const QModelIndex name = model->index(row, 0);
    EXPECT_EQ(name.data(Qt::ToolTipRole).toString(), "Stage");
    EXPECT_EQ(name.data(Model::EditorTypeRole).toString(), "validated");
    // The object is available from the menu column too, so a delegate there needs no detour
    // through the name cell.
    EXPECT_EQ(Qel::persistentObjectFromVariant(model->index(row, 2).data(Model::ObjectRole)), stage);
    EXPECT_EQ(model->index(row, 1).data(Qt::TextAlignmentRole).toInt(), 130);
    EXPECT_EQ(model->index(row, 2).data(Model::EditorTypeRole).toString(), "menu");
    EXPECT_TRUE(model->flags(name) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(row, 1)) & Qt::ItemIsEditable);
    // Each cell of a row can start a drag, so a selection may name the same preset several times.
    // mimeData has to fold those cells into one entry.
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(model->flags(model->index(row, column)) & Qt::ItemIsDragEnabled) << column;

    const QList<QAction *> actions = model->index(row, 2).data(Model::ValueListRole).value<QList<QAction *>>();
    // The fatal check guards the at() calls below, which need three entries.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0)->text(), "Rename this Preset");
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_EQ(actions.at(2)->text(), "Delete \"Stage\"");

    // A rename through the name cell writes the preset; the Delete text follows only a rebuilt row.
    EXPECT_FALSE(model->setData(name, "Ignored", Qt::DisplayRole));
    // Without an explicit role setData uses Qt::EditRole, which is accepted, whereas the display
    // role above is refused.
    EXPECT_TRUE(model->setData(name, "Main"));
    EXPECT_EQ(stage->name(), "Main");
    EXPECT_EQ(Zan::deviceName(stage->preset()), "Main");
    EXPECT_EQ(actions.at(2)->text(), "Delete \"Stage\"");

    QList<const Qel::PresetObject *> renameRequested;
    QObject::connect(model.get(), &Model::presetRenameRequested, model.get(),
            [&](const Qel::PresetObject *p) { renameRequested << p; });
    // The action answers with a signal carrying the preset, expected here exactly once; whoever
    // shows the model has to open the editor.
    actions.at(0)->trigger();
    EXPECT_EQ(renameRequested, QList<const Qel::PresetObject *>({stage}));

    // After this the test no longer dereferences the preset and passes its pointer only as a key
    // for the lookup.
    actions.at(2)->trigger();
    EXPECT_EQ(model->rowForPreset(stage), -1) << "Delete removes the preset from the library";
    // Looks for the new name, as the rename above was written to the preset before it was deleted.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM preset WHERE name='Main';")), "0");
}

TEST_F(LocalPresetLibraryTest, DraggingGivesOneEntryPerRowAndOwnPresetsAreNotDroppedBack)
{
    Qel::PresetObject *a = libraryPreset("A", ampSpec());
    Qel::PresetObject *b = libraryPreset("B", ampSpec());
    const int ra = model->rowForPreset(a);
    const int rb = model->rowForPreset(b);
    // The caller owns what mimeData returns, hence the smart pointer. Five cells go in, three of
    // "A" and two of "B", and two presets have to come out in row order.
    const std::unique_ptr<QMimeData> dragged(model->mimeData(
        {model->index(ra, 0), model->index(ra, 1), model->index(ra, 2), model->index(rb, 0), model->index(rb, 2)}));
    const auto *local = qobject_cast<const Qel::LocalUserPresetMimeData *>(dragged.get());
    ASSERT_TRUE(local);
    EXPECT_EQ(local->presets(), QVector<Qel::PresetObject *>({a, b}));
    EXPECT_EQ(local->technicalNameSrc(), "Local(A,B)");
    EXPECT_FALSE(model->canDropMimeData(local, Qt::CopyAction, -1, 0, {})) << "the library's own presets";

    // A device's presets may be copied into the library but not moved, since a move would imply
    // taking them off the device.
    const std::unique_ptr<Qel::DeviceUserPresetMimeData> fromDevice = devicePayload({"X"});
    EXPECT_TRUE(model->canDropMimeData(fromDevice.get(), Qt::CopyAction, -1, 0, {}));
    EXPECT_FALSE(model->canDropMimeData(fromDevice.get(), Qt::MoveAction, -1, 0, {}));
    // Mime data of neither preset type is refused both when the model is asked and when the drop
    // is carried out regardless.
    QMimeData plain;
    EXPECT_FALSE(model->canDropMimeData(&plain, Qt::CopyAction, -1, 0, {}));
    EXPECT_FALSE(model->dropMimeData(&plain, Qt::CopyAction, -1, 0, {}));

    // A device the scenario's definitions do not know.
    Zan::DeviceSpecMini unknown = Zan::deviceSpecMini(amp.get());
    // Only the model id differs from the amplifier's, so the refusal cannot stem from the vendor
    // or device type. An empty id list is refused as well, and the unchanged spec at the end is
    // the counter-check.
    unknown.modelIds = {quint16(unknown.modelId() + 1)};
    EXPECT_FALSE(model->mightMatchDeviceSpec(unknown));
    unknown.modelIds.clear();
    EXPECT_FALSE(model->mightMatchDeviceSpec(unknown));
    EXPECT_TRUE(model->mightMatchDeviceSpec(Zan::deviceSpecMini(amp.get())));
}

TEST_F(LocalPresetLibraryTest, DroppedDevicePresetsAreDownloadedIntoTheLibrary)
{
    const std::unique_ptr<Qel::DeviceUserPresetMimeData> payload = devicePayload({"Front", "Side"});
    // The spies have to exist before the drop, because the started signal is emitted while
    // dropMimeData is still running.
    QSignalSpy started(model.get(), &Model::downloadStarted);
    QSignalSpy finished(model.get(), &Model::downloadFinished);
    QSignalSpy failed(model.get(), &Model::downloadFailed);
    EXPECT_TRUE(model->dropMimeData(payload.get(), Qt::CopyAction, -1, 0, {}));
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toString(), "Downloading Presets...");
    // Waiting for either outcome lets a failed download end the test at once with its report
    // instead of running into the timeout.
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0 || failed.count() > 0; }, 10000));
    EXPECT_TRUE(failed.isEmpty()) << failed.value(0).value(0).toString().toStdString();
    // Keeps the event loop running a little longer, so that a second finished signal would be
    // counted.
    QTest::qWait(20);
    EXPECT_EQ(finished.count(), 1);
    // Drops the virtual-matrix row at the front. The names are sorted because the order in which
    // downloads arrive is not part of what is tested.
    QStringList stored = names(*model).mid(1);
    stored.sort();
    EXPECT_EQ(stored, QStringList({"Front", "Side"}));
    for (Qel::PresetObject *preset : presets->presetsWithoutVM())
        EXPECT_EQ(preset->deviceSpecObj()->spec(), ampSpec()) << preset->name().toStdString();
}

TEST_F(LocalPresetLibraryTest, TheFirstFailedDownloadAbortsTheOthersWithOneReport)
{
    const std::unique_ptr<Qel::DeviceUserPresetMimeData> payload = devicePayload({"One", "Two", "Three"});
    // Keyed to one more than the preset messages counted so far, so the next one is refused
    // whatever happened before: after a count of 2 the entry says 3.
    amp->refusals = {{Zan::BasicHeader::MsgPreset, amp->counts.value(Zan::BasicHeader::MsgPreset, 0) + 1,
                      Zan::DeviceError::ErrCode(7)}};
    QSignalSpy finished(model.get(), &Model::downloadFinished);
    QSignalSpy failed(model.get(), &Model::downloadFailed);
    model->copyUpmdToLib(payload.get());
    ASSERT_TRUE(waitFor([&] { return failed.count() > 0; }, 10000));
    // Gives the aborted downloads time to send a report of their own before the signals are
    // counted.
    QTest::qWait(100);
    ASSERT_EQ(failed.count(), 1) << "the aborted downloads report nothing";
    const QString report = failed.at(0).at(0).toString();
    EXPECT_TRUE(report.startsWith("<h3>Failed Downloading Presets:</h3>")) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("rejected by \"%1\" (error code 7)").arg(amp->name())))
        << report.toStdString();
    EXPECT_TRUE(finished.isEmpty());
    // Not every preset can have arrived, as one was refused. How many got through before the abort
    // is left open, so only the upper bound is checked.
    EXPECT_LT(presets->nNonVirtualPresets(), 3);
}

TEST_F(LocalPresetLibraryTest, PresetsOfAnUnknownKindAreNotDownloaded)
{
    const std::unique_ptr<Qel::DeviceUserPresetMimeData> payload = devicePayload({"One"});
    // The tester points to the model and the model to the scenario that setUpWith is about to
    // replace, so both go first, in this order.
    tester.reset();
    model.reset();
    setUpWith(nullptr); // a scenario without the amplifier's definition and without a speaker library
    Model bare(manager.get(), nullptr);
    QSignalSpy unidentified(&bare, &Model::presetSourceIdentificationFailed);
    QSignalSpy started(&bare, &Model::downloadStarted);
    bare.copyUpmdToLib(payload.get());
    // No waiting is needed: the identification fails before copyUpmdToLib returns, and no download
    // is started.
    EXPECT_EQ(unidentified.count(), 1);
    EXPECT_TRUE(started.isEmpty());
}
