// The device editor over the filled scenario, with the kinds the filled fixture lacks added: a single
// speaker, a system whose definition is missing, an amplifier without its DSP definition, a group of DSP
// members only and an empty group.

#include "app/common/modulename.h"
#include "app/system/deviceeditor/deviceeditor.h"

#include "app/system/beam/beamsteeringdialog.h"
#include "app/system/rigging/deviceactionmanager.h"
#include "app/system/sync/syncfixture.h"
#include "support/app/scenariofixtures.h"
#include "support/app/speakerpresetfactory.h"
#include "support/logcapture.h"
#include "support/waitfor.h"

#include "app/system/deviceeditor/dsppreseteditor.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/kepenums.h"
#include "support/persistentobjectaccess.h"
#include "zan/filters/firfilter.h"
#include "zan/futures/futurehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/models/eqtablemodel.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QToolBox>

#include <functional>

namespace {

using Qel::Kep::DeviceCategory;

// What the editor shows of the optional widgets, by object name.
const char *const OptionalWidgets[] = {"groupMemberList", "missingDsdLabel", "gainBox", "speakerGainLabel",
                                       "beamGroup",       "filtersetSelector", "ampWidget", "amp2Widget"};

// Keeps which configuration dialogs were asked for, and with a preset to edit.
class RecordingWindows : public SpeakerPresetFactory
{
public:
    // The provider arrives by unique_ptr and is destroyed on return, so just a word about it is
    // kept. The null return means that no window exists, which the calling editor has to cope
    // with.
    QWidget *openInputConfigDialogForPresetProvider(std::unique_ptr<Qel::PresetProvider> provider, QWidget *) const override
    {
        opened << (provider && provider->preset() ? "inputs" : "inputs without preset");
        return nullptr;
    }
    QWidget *openOutputConfigDialog(std::unique_ptr<Qel::PresetProvider> provider, const Zan::XoverPresetInfoProvider &,
                                    QWidget *) const override
    {
        opened << (provider && provider->preset() ? "outputs" : "outputs without preset");
        return nullptr;
    }
    // Mutable because the overrides that append to it are const.
    mutable QStringList opened;
};

// Builds an editor over a scenario database and keeps the ids of the devices under test. Tests
// hold ids and ask object() for the pointer, since reloading or changing the devices model may
// move rows. The editor works on raw pointers to the other members, so those must outlive it.
class DeviceEditorTest : public AppTest
{
protected:
    // The order matters: the style parameters are set up before any widget is made, and the extra
    // devices are in the database before the connected devices model, the simulation and the
    // editor are built on it.
    void SetUp() override
    {
        AppTest::SetUp();
        ZanGui::GlobalStyleParams::init(QString(), QString(), std::make_unique<NamedColourIcons>());
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        Qel::ScenarioDbManager &m = scenario->manager();
        devices = m.part<Qel::DevicesModel>();
        addKindsTheFixtureLacks();
        configuration = std::make_unique<Qel::ScenarioConfiguration>(repository(), QDir(data.path()), QDir(app.path()));
        connected = std::make_unique<Qel::SystemConnectedDevicesModel>(&deviceManager(), &m, configuration.get());
        simulation = new Qel::Simulation(&m, &m);
        // The real system builder is replaced by one that answers at once with the fixture's
        // headroom table. The lambda captures this and copies the table when it runs, so a test
        // can still fill it after SetUp, as long as it does so before activating the simulation.
        simulation->setSystemBuilder([this] {
            Qel::Simulation::ExtendedSystem built;
            built.headrooms = headrooms;
            return AsyncFuture::makeReadyFuture(built);
        });
        actions = std::make_unique<DeviceActionManager>(&m, nullptr);
        editor = std::make_unique<DeviceEditor>(&m, connected.get(), configuration.get(), actions.get(), simulation,
                                                nullptr, &windows, QList<QAction *>(), nullptr);
        toolBox = editor->findChild<QToolBox *>(QStringLiteral("toolBox"));
        ASSERT_TRUE(toolBox);
    }
    // Takes things down against the order of construction: the editor goes first because it was
    // given the actions, the connected devices model and the scenario's manager, and the scenario
    // goes after the objects that use its database.
    void TearDown() override
    {
        editor.reset();
        actions.reset();
        connected.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // Values are bound by position to the question marks of the statement, so their order must
    // match the column list. ASSERT_TRUE needs a function returning void, which is why the new
    // row's id is handed back through lastId; it is meaningful after an INSERT.
    void exec(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery query(scenario->manager().database());
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << statement.toStdString();
        lastId = query.lastInsertId().toInt();
    }

    // Adds what the models offer a call for through the model and the rest as plain rows. A device
    // row is inserted before the rows that refer to it, because its id is needed as device_id or
    // group_id. The empty group gets a device row and no members.
    void addKindsTheFixtureLacks()
    {
        const ScenarioFixture::Filled &f = scenario->filled();
        const Qel::SpeakerLibrary &library = scenario->library();
        for (const auto &id : library.systemIds()) {
            const Qel::SpeakerSystemDescription d = library.systemForId(id);
            // The first system of category 2 serves as the single speaker. If the library holds
            // none, the id stays 0 and the assertion after the loop stops the helper with a
            // message.
            if (d.systemCategory == 2) {
                singleSpeaker = devices->addSpeakerSystem(id, QStringLiteral("Delay Point"));
                break;
            }
        }
        ASSERT_GT(singleSpeaker, 0) << "the library has no single speaker";
        noDefinitionAmp = devices->addDspAmplifier(Zan::DeviceTypeId(199), Zan::DeviceUniqueId(0), 2, Zan::VendorId(0x31),
                                                   QStringLiteral("Unknown Amp"), {0, false, 0});
        exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"),
             {int(DeviceCategory::SpeakerSystem), QStringLiteral("Unknown")});
        // The id has to be saved here, since the next exec overwrites lastId with the id of its
        // own row.
        missingDefinition = lastId;
        exec(QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                            "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                            "VALUES (?, 'nobody.no.system', 0, 8, 6, 0, 0, 0, 0, NULL, 0, NULL, 0)"),
             {missingDefinition});
        exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"),
             {int(DeviceCategory::SpeakerGroup), QStringLiteral("Beams")});
        dspGroup = lastId;
        exec(QStringLiteral("INSERT INTO device_group_devices (group_id, member_id) VALUES (?, ?)"), {dspGroup, f.beamArray});
        exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"),
             {int(DeviceCategory::SpeakerGroup), QStringLiteral("Nobody")});
        emptyGroup = lastId;
        // Rows inserted with plain SQL bypass the models, so they are reloaded before anything
        // looks the new ids up. The beam object is fetched after this, from the reloaded model.
        scenario->manager().reloadModels();
        if (auto *beam = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(object(f.beamArray)))
            beam->resetToDefaultFilterset(true);
    }

    Qel::DeviceObject *object(int id) const { return devices->deviceObject(devices->rowById(id)); }
    // Walks from each match up to the editor and skips it when an ancestor's class name starts
    // with SpeakerGroupEditor; once such an ancestor is met, own stays false. When no match is
    // left, the test is marked as failed and null is returned, so a caller that dereferences the
    // result at once depends on the name being right.
    template <class W = QWidget>
    W *widget(const char *name) const
    {
        // The group pages and sub-editors reuse some names: the editor's own widget is the one outside them.
        for (W *found : editor->findChildren<W *>(QLatin1String(name))) {
            bool own = true;
            for (QObject *up = found->parent(); up && up != editor.get(); up = up->parent())
                own = own && !QByteArray(up->metaObject()->className()).startsWith("SpeakerGroupEditor");
            if (own)
                return found;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    QStringList pageTitles() const
    {
        QStringList titles;
        for (int i = 0; i < toolBox->count(); ++i)
            titles << toolBox->itemText(i);
        return titles;
    }
    // Asks isHidden and not isVisible, because most tests never show the editor and isVisible
    // would then be false for every widget. The names come out in the order of OptionalWidgets,
    // and expected lists must be written in that order.
    QStringList shownOptionalWidgets() const
    {
        QStringList shown;
        for (const char *name : OptionalWidgets)
            if (!widget(name)->isHidden())
                shown << QLatin1String(name);
        return shown;
    }
    // The action has no name to search for here, so it is found by its text; a changed menu text
    // shows up as a failure and not as a disabled action.
    bool cloneEnabled() const
    {
        for (QAction *action : editor->findChildren<QAction *>())
            if (action->text() == QLatin1String("Clone Current Device"))
                return action->isEnabled();
        ADD_FAILURE() << "no clone action";
        return false;
    }

    // The temporary directories come first among the members and so are destroyed last, after the
    // configuration that was given their paths.
    QTemporaryDir app, data;
    std::unique_ptr<ScenarioFixture> scenario;
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    std::unique_ptr<Qel::SystemConnectedDevicesModel> connected;
    Qel::Simulation *simulation = nullptr;
    // Keyed by device object, with the headroom in dB and the number of the limiting element as
    // value. It starts empty, in which case the editor shows no headroom for any system.
    Qel::AudioSystemRoutingBuilder::HeadroomTable headrooms;
    std::unique_ptr<DeviceActionManager> actions;
    // Declared before the editor, which keeps a pointer to it, and therefore destroyed after it.
    RecordingWindows windows;
    std::unique_ptr<DeviceEditor> editor;
    QToolBox *toolBox = nullptr;
    int lastId = 0;
    int singleSpeaker = 0, noDefinitionAmp = 0, missingDefinition = 0, dspGroup = 0, emptyGroup = 0;
};

// One editor goes through all cases in sequence, so the order is part of the test. The empty group
// comes once after an amplifier and once after a group, to catch pages or widgets left over from
// either.
TEST_F(DeviceEditorTest, EachKindGetsItsPagesWidgetsAndCloneState)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    const QString audio = QStringLiteral("Audio Control"), library = QStringLiteral("Preset Library"),
                  speaker = QStringLiteral("Speaker"), sim = QStringLiteral("Simulation"),
                  routing = QStringLiteral("Input Routing");
    Qel::DeviceObject *vm = nullptr;
    for (int row = 0; row < devices->rowCount(); ++row)
        if (devices->deviceObject(row)->category() == int(DeviceCategory::VirtualMatrix))
            vm = devices->deviceObject(row);
    ASSERT_TRUE(vm);
    const struct Case
    {
        const char *kind;
        Qel::DeviceObject *object;
        QStringList pages;
        QStringList widgets;
        bool clone;
        const char *speakerPage; // the sub-editor the speaker page shows, when it has one
    } cases[] = {
        {"Jov amplifier", object(f.jovAmp), {audio, library}, {"ampWidget"}, true, nullptr},
        {"empty group after an amplifier", object(emptyGroup), {}, {}, false, nullptr},
        {"Amp2", object(f.amp2), {audio, library}, {"amp2Widget"}, true, nullptr},
        {"rigged system", object(f.lineArray), {speaker, sim, routing}, {"gainBox", "speakerGainLabel"}, true, "riggingSubEditor"},
        {"cluster", object(f.cluster), {speaker, sim, routing}, {"gainBox", "speakerGainLabel"}, true, "clusterSubEditor"},
        {"single speaker", object(singleSpeaker), {speaker, sim, routing}, {"gainBox", "speakerGainLabel"}, true, "singleSpeakerEditor"},
        {"beam-steered system", object(f.beamArray), {audio, library, speaker, sim}, {"beamGroup", "filtersetSelector"}, true, nullptr},
        {"missing definition", object(missingDefinition), {}, {"missingDsdLabel"}, false, nullptr},
        {"amplifier without definition", object(noDefinitionAmp), {audio, library}, {"ampWidget"}, true, nullptr},
        {"group of DSP members", object(dspGroup), {audio, speaker, sim}, {"groupMemberList"}, false, nullptr},
        {"group with a member without DSP", object(f.group), {speaker, sim}, {"groupMemberList"}, false, nullptr},
        {"empty group after a group", object(emptyGroup), {}, {}, false, nullptr},
        {"none", nullptr, {}, {}, false, nullptr},
        {"virtual matrix", vm, {}, {}, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // A failed lookup would give null and then behave just like the deliberate "none" case, so
        // null is let through for that case alone.
        if (c.object != vm && c.kind != std::string("none")) {
            ASSERT_TRUE(c.object);
        }
        editor->selectObject(c.object);
        // The virtual matrix is not a device this editor shows: selecting it reads back as no
        // object, while the empty group does become the current object.
        EXPECT_EQ(editor->currentObject(), c.object == vm ? nullptr : c.object);
        EXPECT_EQ(pageTitles(), c.pages);
        EXPECT_EQ(shownOptionalWidgets(), c.widgets);
        EXPECT_EQ(cloneEnabled(), c.clone);
        if (c.speakerPage) {
            EXPECT_EQ(widget<QStackedWidget>("speakerStack")->currentWidget()->objectName(), QLatin1String(c.speakerPage));
        }
    }
}

// The widgets of every kind's pages fit the types of the fields they are bound to, so that a field whose
// type changes in its table shows up here; the position boxes show the units the table gives.
TEST_F(DeviceEditorTest, EveryBoundWidgetHoldsItsFieldsType)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    for (int id : {f.jovAmp, f.amp2, f.lineArray, f.cluster, singleSpeaker, f.beamArray, noDefinitionAmp, dspGroup, f.group}) {
        SCOPED_TRACE(Qel::readText(*object(id), QStringLiteral("name")).toString().toStdString());
        // A new capture for each device keeps a message raised by one kind from being counted
        // against the next.
        LogCapture log;
        editor->selectObject(object(id));
        EXPECT_FALSE(log.has(QtCriticalMsg, {"another type"})) << log.text().toStdString();
    }
    editor->selectObject(object(f.lineArray));
    for (const char *name : {"xBox", "yBox", "zBox"})
        EXPECT_EQ(widget<QDoubleSpinBox>(name)->suffix().toStdString(), " m") << name;
    EXPECT_EQ(widget<QDoubleSpinBox>("phiBox")->suffix().toStdString(), "°");
}

// Before any object is bound, the form's boxes for stored fields already show the units and ranges of those
// fields' tables (the form builds them from the tables, not from suffixes and limits of its own).
TEST_F(DeviceEditorTest, TheFormsFieldBoxesShowTheirTablesUnitsAndRangesBeforeBinding)
{
    const struct
    {
        const char *box;
        const char *suffix;
        double minimum, maximum;
    } cases[] = {{"xBox", " m", -500, 500},  {"yBox", " m", -500, 500},     {"zBox", " m", -100, 100},
                 {"phiBox", "°", 0, 360},    {"gainBox", " dB", -200, 0}, {"dspGainBox", " dB", -80, 20}};
    // An editor over a scenario without devices binds nothing.
    ScenarioFixture empty(ScenarioFixture::Kind::Empty);
    // The second editor gets its own manager, connected devices model and actions, all declared
    // before it so that they outlive it. The configuration and the recording windows are shared
    // with the fixture.
    Qel::ScenarioDbManager &m = empty.manager();
    Qel::SystemConnectedDevicesModel emptyConnected(&deviceManager(), &m, configuration.get());
    DeviceActionManager emptyActions(&m, nullptr);
    DeviceEditor unbound(&m, &emptyConnected, configuration.get(), &emptyActions, new Qel::Simulation(&m, &m), nullptr,
                         &windows, QList<QAction *>(), nullptr);
    ASSERT_EQ(unbound.currentObject(), nullptr);
    for (const auto &c : cases) {
        auto *box = unbound.findChild<QDoubleSpinBox *>(QLatin1String(c.box));
        ASSERT_TRUE(box) << c.box;
        EXPECT_EQ(box->suffix().toStdString(), c.suffix) << c.box;
        // Minimum and maximum are compared as well as the suffix, since a box could show the right
        // unit and still clamp a stored value to a range of its own.
        EXPECT_DOUBLE_EQ(box->minimum(), c.minimum) << c.box;
        EXPECT_DOUBLE_EQ(box->maximum(), c.maximum) << c.box;
    }
}

TEST_F(DeviceEditorTest, AnEmptyGroupLeavesNothingOfThePreviousObjectBound)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    editor->selectObject(object(f.lineArray));
    // Three pages must be there first, otherwise the count of zero below would prove nothing.
    ASSERT_EQ(pageTitles().size(), 3);
    editor->selectObject(object(emptyGroup));
    EXPECT_EQ(editor->currentObject(), object(emptyGroup));
    EXPECT_EQ(toolBox->count(), 0);
    EXPECT_EQ(widget<QListView>("groupMemberList")->model()->rowCount(), 0);
    // The speaker pages no longer edit the line array.
    auto *x = widget<QDoubleSpinBox>("xBox");
    const double before = Qel::readText(*object(f.lineArray), QStringLiteral("ls.pos_x")).toDouble();
    // The box still exists although its page has left the tool box, so it can be changed from
    // here. If it were still bound, the new value would be written to the line array and the
    // stored position would move by 3 m.
    x->setValue(before + 3.0);
    EXPECT_DOUBLE_EQ(Qel::readText(*object(f.lineArray), QStringLiteral("ls.pos_x")).toDouble(), before);
}

// The header's remove button takes a whole system away only when the user says so.
TEST_F(DeviceEditorTest, RemovingADeviceIsAskedFirst)
{
    const int line = scenario->filled().lineArray;
    editor->selectObject(object(line));
    const int before = devices->rowCount();
    auto *remove = widget<QPushButton>("removeButton");
    ASSERT_TRUE(remove && remove->isEnabled());
    // Declining comes first, because the device has to survive that pass to be removed in the
    // second. This also lets both passes compare with the same row count taken before the loop.
    for (bool removeIt : {false, true}) {
        SCOPED_TRACE(removeIt);
        // Cleared on each pass, so that the size of 1 below counts the prompt of this click and
        // not the one before. The answer is set before the click because the prompt is over by the
        // time click returns.
        prompter.shown.clear();
        if (removeIt)
            prompter.answer(QStringLiteral("Remove"));
        else
            prompter.close();
        remove->click();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Remove Device"));
        EXPECT_TRUE(prompter.shown.first().text.contains(QStringLiteral("Main Left")));
        EXPECT_EQ(prompter.shown.first().destructive, QStringList{QStringLiteral("Remove")});
        // rowById gives a negative row once the id is gone. Together with the row count this shows
        // that the line array itself was removed, and nothing else with it.
        EXPECT_EQ(devices->rowById(line) >= 0, !removeIt);
        EXPECT_EQ(devices->rowCount(), removeIt ? before - 1 : before);
    }
}

TEST_F(DeviceEditorTest, ThePageKindStaysOpenAcrossKinds)
{
    // The open page is remembered by its kind and not by its index. The beam system has Audio
    // Control, Preset Library, Speaker and Simulation, the DSP group has no library: Speaker moves
    // from index 2 to 1 and must still be the open one.
    const ScenarioFixture::Filled &f = scenario->filled();
    editor->selectObject(object(f.jovAmp));
    toolBox->setCurrentIndex(0);
    editor->selectObject(object(f.beamArray));
    EXPECT_EQ(toolBox->itemText(toolBox->currentIndex()), QStringLiteral("Audio Control"));
    toolBox->setCurrentIndex(toolBox->indexOf(widget("pageSpeaker")));
    editor->selectObject(object(dspGroup));
    EXPECT_EQ(toolBox->itemText(toolBox->currentIndex()), QStringLiteral("Speaker"));
    EXPECT_EQ(toolBox->currentWidget()->property("tag"), QStringLiteral("hw"));
    // A group's simulation page, then an amplifier, which has none: the tool box keeps a page of its own.
    toolBox->setCurrentIndex(toolBox->count() - 1);
    // The group had its third page open and this amplifier has two, so neither the index nor the
    // kind can be carried over. Which page opens is left free; there just has to be one.
    editor->selectObject(object(f.amp2));
    EXPECT_GE(toolBox->currentIndex(), 0);
    editor->selectObject(object(f.lineArray));
    // Index 2 of the line array is Input Routing, and the cluster has a page of that kind too.
    toolBox->setCurrentIndex(2);
    editor->selectObject(object(f.cluster));
    EXPECT_EQ(toolBox->itemText(toolBox->currentIndex()), QStringLiteral("Input Routing"));
}

TEST_F(DeviceEditorTest, APageTakenOutAndInAgainAtOnceIsSizedByOneArea)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    // Without a size and a visible window no layout would run, and the widths compared at the end
    // would say nothing.
    editor->resize(402, 800);
    editor->show();
    editor->selectObject(object(f.beamArray));
    QCoreApplication::processEvents();
    // Out and in again before the event loop runs: the tool box's old scroll area is still alive.
    editor->selectObject(object(f.lineArray));
    editor->selectObject(object(f.amp2));
    editor->selectObject(object(f.beamArray));
    toolBox->setCurrentIndex(0);
    QCoreApplication::processEvents();
    QWidget *page = widget("pageDsp");
    ASSERT_EQ(toolBox->currentWidget(), page);
    // QToolBox puts each page into a scroll area of its own: the page's parent is the viewport and
    // the viewport's parent is the area. Two levels up is thus the area that holds the page now.
    auto *area = qobject_cast<QScrollArea *>(page->parentWidget()->parentWidget());
    ASSERT_TRUE(area);
    // If the earlier area still resized the page as well, its width could differ from the viewport
    // it now sits in.
    EXPECT_EQ(page->width(), area->viewport()->width());
    editor->hide();
}

TEST_F(DeviceEditorTest, WhatTheWindowReadsOfTheShownObject)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    // The announcements add up over the whole test: amplifier 1, the same amplifier again still 1,
    // line array 2, group 3, and no object at all 4.
    QSignalSpy shown(editor.get(), &DeviceEditor::showingObject);
    editor->selectObject(object(f.jovAmp));
    EXPECT_TRUE(editor->hasDsp());
    EXPECT_EQ(editor->ampObject(), object(f.jovAmp));
    EXPECT_TRUE(editor->currentEqName().startsWith(QStringLiteral("Jov Rack: "))) << editor->currentEqName().toStdString();
    EXPECT_EQ(editor->currentEq(), static_cast<ZanGui::AbstractTreeTableModel *>(widget<DspPresetEditor>("dspPresetEditor")->currentEqModel()));
    editor->selectObject(object(f.jovAmp)); // the shown one again: no second announcement
    EXPECT_EQ(shown.count(), 1);

    editor->selectObject(object(f.lineArray));
    EXPECT_FALSE(editor->hasDsp());
    EXPECT_EQ(editor->ampObject(), nullptr);
    EXPECT_EQ(editor->currentEq(), nullptr);
    // A null name goes with having no EQ. It differs from the group below, which has an EQ and
    // whose name must not be null even when its members are out of step.
    EXPECT_TRUE(editor->currentEqName().isNull());
    EXPECT_FALSE(editor->currentFir());

    auto *group = qobject_cast<Qel::SpeakerGroupObject *>(object(dspGroup));
    editor->selectObject(group);
    EXPECT_NE(editor->currentEq(), nullptr);
    const bool synced = Qel::readText(*group, QStringLiteral("calc.eq_sync_state")).toBool();
    EXPECT_EQ(editor->currentEqName(), synced ? QStringLiteral("Beams: EQ") : QStringLiteral(""));
    EXPECT_FALSE(editor->currentEqName().isNull());
    editor->selectObject(nullptr);
    EXPECT_EQ(shown.count(), 4);
    EXPECT_EQ(shown.last().at(0).value<Qel::DeviceObject *>(), nullptr);
}

TEST_F(DeviceEditorTest, TheBeamSystemsInputFirIsTheCurrentFir)
{
    Qel::DeviceObject *beam = object(scenario->filled().beamArray);
    Zan::DPreset *preset = beam->preset();
    ASSERT_TRUE(preset);
    QSignalSpy changed(editor.get(), &DeviceEditor::currentFirChanged);
    editor->selectObject(beam);
    // The address leads to the FIR filter of the device's first input. It is asserted on the
    // preset first, so that a failure of the next line points to the editor and not to the
    // scenario.
    ASSERT_TRUE(preset->itemForAddressOrNull(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::FirTag}));
    ASSERT_TRUE(editor->currentFir());
    // The spy was set before the selection, so showing the beam system accounts for the first
    // signal and leaving it for the second.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editor->currentFir()->samplingMetaData().nSamples(), 8193u);
    // Leaving it clears the filter and says so; an object without one says nothing.
    editor->selectObject(object(scenario->filled().lineArray));
    EXPECT_FALSE(editor->currentFir());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DeviceEditorTest, TheLogicalChannelButtonsOpenTheirDialogs)
{
    editor->selectObject(object(scenario->filled().amp2));
    widget<QPushButton>("configInputButton")->click();
    widget<QPushButton>("configOutputButton")->click();
    auto *add = widget<QPushButton>("addChannelButton");
    ASSERT_TRUE(add->isEnabled()); // the fixture's preset leaves outputs free
    add->click();
    // The plain words, without the suffix "without preset", show that both dialogs were handed a
    // provider with a preset. The add button goes another way, through the preset selection, and
    // so leaves its trace in modes and withProvider and not here.
    EXPECT_EQ(windows.opened, (QStringList{"inputs", "outputs"}));
    ASSERT_EQ(windows.modes.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Qel::SpPrSel::ModeDefault>(windows.modes.front()));
    EXPECT_EQ(windows.withProvider, 1);
    // Auto EQ only for loudspeaker systems.
    LogCapture log;
    // The amplifier is still selected, and the button answers with a logged error instead of a
    // dialog.
    widget<QPushButton>("autoEqButton")->click();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Can't open auto EQ for non-speaker object"})) << log.text().toStdString();
}

TEST_F(DeviceEditorTest, WithoutControllerWindowsTheirDialogsAreMarkedAbsent)
{
    // A build without the controller windows hands in no factory; the editor must still come up.
    Qel::ScenarioDbManager &m = scenario->manager();
    // This editor runs next to the fixture's own, over the same scenario, and differs in the null
    // factory. Its buttons are looked up through bare, because the widget helper searches the
    // fixture's editor.
    DeviceEditor bare(&m, connected.get(), configuration.get(), actions.get(), simulation, nullptr, nullptr,
                      QList<QAction *>(), nullptr);
    bare.selectObject(object(scenario->filled().amp2));
    for (const char *name : {"configInputButton", "configOutputButton", "addChannelButton"}) {
        auto *button = bare.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        EXPECT_EQ(button->toolTip(), moduleAbsentText(QStringLiteral("Controller Windows"))) << name;
    }
    EXPECT_EQ(windows.opened, QStringList());
}

TEST_F(DeviceEditorTest, SetupFollowsTheLinkToAPhysicalDevice)
{
    Qel::DeviceObject *beam = object(scenario->filled().beamArray);
    editor->selectObject(beam);
    auto *setup = widget<QComboBox>("setupBox");
    EXPECT_TRUE(setup->isEnabled());
    // Writing a unique id links the device to a physical one, and writing a null value cuts the
    // link again. The object is not selected anew in between, so the box has to follow the change
    // by itself.
    Qel::writeText(*beam, QStringLiteral("dsp.unique_id"), 0x1234);
    ASSERT_TRUE(beam->uniqueId().has_value());
    EXPECT_FALSE(setup->isEnabled());
    Qel::writeText(*beam, QStringLiteral("dsp.unique_id"), QVariant());
    EXPECT_FALSE(beam->uniqueId().has_value());
    EXPECT_TRUE(setup->isEnabled());
}

TEST_F(DeviceEditorTest, SampleRateIsWrittenOnlyForTheUsersChoice)
{
    Qel::DeviceObject *amp2 = object(scenario->filled().amp2);
    Zan::DPreset *preset = amp2->preset();
    ASSERT_TRUE(preset);
    editor->selectObject(amp2);
    auto *rate = widget<QComboBox>("srSelector");
    EXPECT_FALSE(rate->isEnabled()); // the preset has inputs
    // Taking the inputs away unlocks the selector: the sample rate can be chosen while the preset
    // has none. The box has to react to this change of the preset without a new selection.
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, 0);
    EXPECT_TRUE(rate->isEnabled());

    const Zan::TIAddr address{Zan::DeviceTag, Zan::SampleRateTag};
    int writes = 0;
    // Counts each change of the sample rate, whoever makes it, and ignores other addresses. The
    // two writes below give 2; an editor that wrote its refreshed selector back would be able to
    // push the count higher.
    QObject::connect(preset, &Zan::DPreset::valueChanged, [&](const Zan::TIAddr &a) { writes += a == address; });
    preset->writeValue(address, 96000.0, false);
    EXPECT_EQ(rate->currentData().toDouble(), 96000.0);
    preset->writeValue(address, 48000.0, false);
    // The editor refreshing its selector wrote nothing back.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(rate->currentData().toDouble(), 48000.0);

    // Changing the index from here stands for the user's choice: it must reach the preset and add
    // exactly one write, the third.
    rate->setCurrentIndex(rate->findData(96000.0));
    EXPECT_EQ(Zan::readSamplerate(preset), 96000.0);
    EXPECT_EQ(writes, 3);
}

TEST_F(DeviceEditorTest, TheLedFollowsTheFilterState)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    Qel::DeviceObject *amp = object(scenario->filled().jovAmp);
    editor->selectObject(amp);
    auto *led = widget<ZanGui::LedIndicator>("filterStateLed");
    auto *blink = led->findChild<QPropertyAnimation *>();
    ASSERT_TRUE(blink);
    // State 2 is the one that blinks, and 3 follows it with the same colour, so the animation must
    // be stopped again and not merely recoloured. The value 7 has no colour of its own and falls
    // back to the out-of-sync one, as -1 does.
    const struct
    {
        int state;
        QColor colour;
        bool blinks;
    } cases[] = {
        {-1, style->linkIndicatorOutOfSync(), false}, {0, style->meterBackground(), false},
        {1, style->linkIndicatorInSync(), false},      {2, style->linkIndicatorSyncing(), true},
        {3, style->linkIndicatorSyncing(), false},     {100, style->linkIndicatorSyncing(), false},
        {101, style->linkIndicatorSyncing(), false},   {7, style->linkIndicatorOutOfSync(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        // The state changes while the amplifier stays selected, so the LED has to follow the
        // object's own notification.
        amp->setFilterState(Qel::Kep::FilterState(c.state));
        EXPECT_EQ(led->color(), c.colour);
        EXPECT_EQ(blink->state() == QAbstractAnimation::Running, c.blinks);
        if (c.blinks) {
            EXPECT_EQ(blink->duration(), 500); // there and back in 1000 ms
        }
        EXPECT_FALSE(led->toolTip().isEmpty());
    }
}

TEST_F(DeviceEditorTest, HeadroomNamesTheLimitingElement)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    auto *line = qobject_cast<Qel::LoudspeakerSystemObject *>(object(f.lineArray));
    auto *cluster = qobject_cast<Qel::LoudspeakerSystemObject *>(object(f.cluster));
    // The table is filled before the simulation is activated, since the builder copies it when it
    // runs. Element 1 has the name "speaker max"; 7 has none, so the text ends after the arrow.
    headrooms.insert(line, {3.5, 1});
    headrooms.insert(cluster, {-2.0, 7});
    auto *box = widget<QDoubleSpinBox>("headroomBox");
    editor->selectObject(line);
    EXPECT_EQ(box->text(), QStringLiteral("Not Calculated"));
    simulation->setActive(true);
    ASSERT_TRUE(waitFor([&] { return simulation->isReady(); }));
    // Waits for the text as well as for the simulation, because the box may be updated in a later
    // turn of the event loop. The selections after it read a finished result and need no wait.
    ASSERT_TRUE(waitFor([&] { return box->text() == QStringLiteral("3.5 dB -> speaker max"); })) << box->text().toStdString();
    editor->selectObject(cluster);
    EXPECT_EQ(box->text(), QStringLiteral("-2.0 dB -> "));
    // The beam system was never put into the table, so it reads as not calculated although the
    // simulation is ready.
    editor->selectObject(object(f.beamArray));
    EXPECT_EQ(box->text(), QStringLiteral("Not Calculated"));
}

TEST_F(DeviceEditorTest, AmplifierWithoutDefinitionHasNoBasePresets)
{
    LogCapture log;
    editor->selectObject(object(noDefinitionAmp));
    EXPECT_EQ(widget<QComboBox>("basePresetSelector")->count(), 0);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Cannot access DDD for", "Unknown Amp"})) << log.text().toStdString();
    auto *jov = qobject_cast<Qel::AmplifierObject *>(object(scenario->filled().jovAmp));
    ASSERT_TRUE(jov && jov->dspDefinition());
    // The pointer is kept over the later selections on purpose. QComboBox::clear removes the rows
    // of the model it is attached to, so a selector working directly on this model would empty the
    // definition's list when refilled.
    const QAbstractItemModel *presets = jov->dspDefinition()->presetListModel();
    const int rows = presets->rowCount();
    ASSERT_GT(rows, 0);
    editor->selectObject(jov);
    EXPECT_EQ(widget<QComboBox>("basePresetSelector")->count(), rows);
    // Refilling the selector leaves the definition's preset table as it was, and an amplifier without
    // definition shows none of the presets of the one shown before.
    editor->selectObject(object(noDefinitionAmp));
    // Checked a second time because now there is something to leave behind: the selector held the
    // presets of the other amplifier a moment ago.
    EXPECT_EQ(widget<QComboBox>("basePresetSelector")->count(), 0);
    editor->selectObject(jov);
    EXPECT_EQ(presets->rowCount(), rows);
    EXPECT_EQ(widget<QComboBox>("basePresetSelector")->count(), rows);
}

TEST_F(DeviceEditorTest, CloneShowsTheCloneAndSteerBeamsOpensTheDialog)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    editor->selectObject(object(f.jovAmp));
    const int rows = devices->rowCount();
    for (QAction *action : editor->findChildren<QAction *>())
        if (action->text() == QLatin1String("Clone Current Device"))
            action->trigger();
    // The new row is there as soon as trigger returns. The editor has moved on to it: the current
    // object is another one than the source, but of the same category.
    ASSERT_EQ(devices->rowCount(), rows + 1);
    ASSERT_TRUE(editor->currentObject());
    EXPECT_NE(editor->currentObject(), object(f.jovAmp));
    EXPECT_EQ(qobject_cast<Qel::DeviceObject *>(editor->currentObject())->category(), object(f.jovAmp)->category());

    editor->selectObject(object(f.beamArray));
    // The dialog exists as a hidden child from the moment the beam system is shown; the button
    // just makes it visible.
    auto *dialog = editor->findChild<BeamsteeringDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());
    widget<QPushButton>("beamButtonSteer")->click();
    EXPECT_TRUE(dialog->isVisible());
    // Closes the dialog so that no open window is left when the editor is torn down.
    dialog->reject();
}

} // namespace
