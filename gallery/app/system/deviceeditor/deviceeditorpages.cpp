// The device editor's pieces: the DSP channel pages of an Amp2 amplifier with two logical channels, the
// input routing of that amplifier, and the DSP reset overlay over a page; then the editor itself for each
// kind of object of a scenario over the built-in speaker library.

#include "app/common/abstractconwindowfactory.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/rigging/deviceactionmanager.h"
#include "app/system/deviceeditor/devicedspglassoverlay.h"
#include "app/system/deviceeditor/deviceinputroutingeditor.h"
#include "app/system/deviceeditor/dsppreseteditor.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/scenariosql.h"

#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/kepenums.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/presetprovider.h"
#include "support/app/fakefacade.h"
#include "support/app/speakerpresetfactory.h"
#include "support/persistentobjectaccess.h"
#include "zan/device/presetinfolist.h"
#include "zan/futures/futurehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QHostAddress>
#include <QCoreApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolBox>
#include <QVBoxLayout>

#include <memory>

namespace {

// Channel 0 plays on outputs 0 and 2, channel 1 on output 1; output 3 is free.
void useOutputs(Zan::DPreset *preset)
{
    using Zan::TIAddr;
    // The four output nodes are created first, as the loop below writes values beneath each of
    // them.
    preset->setNChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag, 4);
    // Read the two arrays by column. Output 2 has ref 0 and way 1, so it carries the second way of
    // channel 0, whose first way is on output 0. Output 3 has ref 255, which leaves it without a
    // channel.
    const int refs[] = {0, 1, 0, 255};
    const int ways[] = {0, 0, 1, 0};
    for (int o = 0; o < 4; ++o) {
        preset->writeValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::InputRefTag}, refs[o], false);
        preset->writeValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::SpeakerComponentChannelIdTag}, ways[o], false);
    }
    preset->writeValue(TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::NameTag}, QStringLiteral("Main L"), false);
    preset->writeValue(TIAddr{Zan::DeviceTag, Zan::InputTag, 1, Zan::NameTag}, QStringLiteral("Sub"), false);
    // Delay bypass and solo are set on channel 0 alone, so the two channels show different states.
    preset->writeValue(TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::BypassDelayTag}, true, false);
    preset->writeValue(TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::SoloTag}, true, false);
}

using SystemGallery::exec;

// One object of each kind; the beam-steered system, the group and the system of an unknown type are
// written as a project file holds them.
struct EditorScenario
{
    // Fills the scenario in a fixed order: definitions, manager, objects added through the model,
    // objects written by SQL, one reload, then the changes that need live objects, and last the
    // simulation.
    EditorScenario()
        : repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams()),
          configuration(&repository, QDir(data.path()), QDir(app.path())),
          library(&repository),
          deviceManager(&repository, QHostAddress(QHostAddress::LocalHost))
    {
        // All five files are parsed before the manager exists, so the library is complete when the
        // callback adds it and builds the models.
        for (const char *file : {"General.cvsd", "m-range.cvsd", "r-range.cvsd", "rk-range.cvsd", "s-range.cvsd"})
            library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
        manager = Qel::makeTemporaryDbManager(&repository, configuration.dspLibrary(), [this](Qel::ScenarioDbManager &m) {
            m.addPart(&library);
            Qel::buildScenarioModels(m);
        });
        devices = manager->part<Qel::DevicesModel>();
        using SystemId = DsdId::IdType<DsdId::SystemPhantom>;
        using Category = Qel::Kep::DeviceCategory;
        // The values kept in ids are database ids, not row numbers; object() turns them into
        // objects when they are needed.
        ids.jov = devices->addDspAmplifier(Zan::DeviceTypeId(154), Zan::DeviceUniqueId(0), 2, Zan::VendorId(0x31), QStringLiteral("Jov Rack"),
                                           {0, false, 0});
        ids.amp2 = devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(0), 1, Zan::VendorId(4), QStringLiteral("Krel Rack"),
                                          Zan::PresetInfoList::ActiveIndex);
        ids.line = devices->addSpeakerSystem(SystemId(QStringLiteral("zelvo.rk.line")), QStringLiteral("Main Left"));
        ids.cluster = devices->addSpeakerSystemCluster(SystemId(QStringLiteral("zelvo.m.cluster")),
                                                       DsdId::IdType<DsdId::ClusterSetupPhantom>(QStringLiteral("ba")),
                                                       QStringLiteral("Front Fill"), Zan::DeviceUniqueId(0));
        // Takes the first system of category 2 in the library's own order, so which one it is
        // depends on the parsed files. If there is none, ids.single stays 0.
        for (const SystemId &id : library.systemIds()) {
            if (library.systemForId(id).systemCategory == 2) {
                ids.single = devices->addSpeakerSystem(id, QStringLiteral("Delay Point"));
                break;
            }
        }
        Qel::ScenarioDbManager &m = *manager;
        // The device row needs this id, so the dsp row comes first. Vendor 49 is the same number
        // as the 0x31 given to the Jov amplifier above.
        const int beamDsp = exec(m, QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                                   "user_preset, master_gain, user_input, filter_state) VALUES (273, 65536, 2, 49, ?, 0, 1, 2)"),
                                 {repository.createEmptyXmlPreset(252)});
        ids.beam = exec(m, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, ?)"),
                        {int(Category::SpeakerSystem), QStringLiteral("Beam Right"), beamDsp});
        // One statement serves two systems. Just the device id and the type are bound, so both
        // stand at (4, 0, 6) with the same settings.
        const QString system = QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, "
                                              "pos_z, dir_phi, gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, "
                                              "auto_eq_id, is_solo) VALUES (?, ?, 4, 0, 6, 0, 0, 0, 0, NULL, 0, NULL, 0)");
        exec(m, system, {ids.beam, QStringLiteral("zelvo.r.array")});
        // The two cabinets belong to the beam system alone; the unknown system gets no component
        // rows.
        for (int k = 0; k < 2; ++k)
            exec(m, QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                                   "filter_setting) VALUES (?, 'zelvo.r.beam', 0, 0, 0)"),
                 {ids.beam});
        // This system has no dsp row, and its type is a made-up name for which the parsed library
        // holds no definition, which is what the missing-definition picture needs.
        ids.unknown = exec(m, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"),
                           {int(Category::SpeakerSystem), QStringLiteral("Unknown")});
        exec(m, system, {ids.unknown, QStringLiteral("nobody.no.system")});
        // The first group is the scenario's transient selection, dropped once another object is shown.
        exec(m, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"),
             {int(Category::SpeakerGroup), QStringLiteral("Selection")});
        // The id kept is that of the second group, so the object shown as a group is not the one
        // that gets dropped. With the two inserts swapped, ids.group would point at the transient
        // selection.
        ids.group = exec(m, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, NULL)"),
                         {int(Category::SpeakerGroup), QStringLiteral("Mains")});
        // Membership rows name both sides by id, so they come after the group and both members.
        // One member was added through the model and the other by SQL.
        for (int member : {ids.line, ids.beam})
            exec(m, QStringLiteral("INSERT INTO device_group_devices (group_id, member_id) VALUES (?, ?)"), {ids.group, member});
        // Makes the models see the rows written by SQL. The lookups through object() come after
        // it, because before the reload the beam system, the unknown system and the groups have no
        // row in the model.
        manager->reloadModels();
        if (Qel::DeviceObject *amp2 = object(ids.amp2))
            useOutputs(amp2->preset());
        // The beam system's preset was stored empty; this gives it the default filterset, so its
        // ordinary pages can be shown without the reset overlay.
        if (auto *beam = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(object(ids.beam)))
            beam->resetToDefaultFilterset(true);
        connected = std::make_unique<Qel::SystemConnectedDevicesModel>(&deviceManager, manager.get(), &configuration);
        simulation = new Qel::Simulation(manager.get(), manager.get());
        // Stands in for the acoustic calculation. The future is already finished and carries one
        // headroom entry, for the single system, or none if that object does not exist. It is
        // installed before setActive(true), so that activation finds it.
        simulation->setSystemBuilder([this] {
            Qel::Simulation::ExtendedSystem built;
            if (auto *single = qobject_cast<Qel::LoudspeakerSystemObject *>(object(ids.single)))
                built.headrooms.insert(single, {4.2, 1});
            return AsyncFuture::makeReadyFuture(built);
        });
        simulation->setActive(true);
        // At most 200 passes of up to 10 ms, so about two seconds. A pass with nothing pending
        // returns early, which makes this a limit on passes rather than a fixed wait. If the
        // simulation is still not ready, the constructor carries on.
        for (int k = 0; k < 200 && !simulation->isReady(); ++k)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~EditorScenario()
    {
        // The connected-devices model was given a pointer to the manager, so it is released first.
        // Both go while the library, configuration and repository still exist.
        connected.reset();
        manager.reset();
    }
    // The row is looked up afresh on each call, so an id stays usable when rows move after a
    // reload or a removal. The returned object belongs to the model.
    Qel::DeviceObject *object(int id) const { return devices->deviceObject(devices->rowById(id)); }

    // These come first because the configuration is built from their paths. They are also
    // destroyed last, and that is when QTemporaryDir deletes the folders.
    QTemporaryDir app, data;
    Qel::DCRUniversal repository;
    Qel::ScenarioConfiguration configuration;
    Qel::SpeakerLibrary library;
    Qel::DeviceManager deviceManager;
    // Starts as an empty pointer because the manager can be made only in the constructor's body,
    // after the definition files have been parsed into the library.
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<Qel::SystemConnectedDevicesModel> connected;
    Qel::Simulation *simulation = nullptr;
    struct
    {
        // Zero means that no such object was added.
        int jov = 0, amp2 = 0, line = 0, cluster = 0, single = 0, beam = 0, unknown = 0, group = 0;
    } ids;
};

// The editor showing the object with the page of that tag open.
void saveEditor(Gallery &gallery, DeviceEditor &editor, Qel::DeviceObject *object, const char *tag, const QString &name)
{
    // An object that could not be created costs its own picture and no more; the remaining pages
    // are still saved.
    if (!object)
        return;
    // The object is selected before the toolbox is searched, so the search sees the pages as they
    // stand for this object.
    editor.selectObject(object);
    auto *toolBox = editor.findChild<QToolBox *>(QStringLiteral("toolBox"));
    for (int i = 0; toolBox && i < toolBox->count(); ++i) {
        // Pages are found by their "tag" property, not by position. If none matches, the page
        // already open stays. An empty tag matches the first page without the property, because an
        // invalid QVariant converts to an empty string.
        if (toolBox->widget(i)->property("tag").toString() == QLatin1String(tag)) {
            toolBox->setCurrentIndex(i);
            break;
        }
    }
    gallery.save(&editor, name, QSize(402, 800));
}

void editorPages(Gallery &gallery)
{
    // Declared first so that it outlives the editor, which holds pointers to its manager,
    // configuration, connected devices and simulation.
    EditorScenario s;
    SpeakerPresetFactory windows;
    DeviceActionManager actions(s.manager.get(), nullptr);
    DeviceEditor editor(s.manager.get(), s.connected.get(), &s.configuration, &actions, s.simulation, nullptr, &windows,
                        {}, nullptr);
    // One editor is reused for all the pictures, so each call moves it from the previous object to
    // the next. The objects are changed further down, after their plain pictures have been taken.
    saveEditor(gallery, editor, s.object(s.ids.group), "hw", QStringLiteral("deviceeditor-group"));
    saveEditor(gallery, editor, s.object(s.ids.jov), "audio", QStringLiteral("deviceeditor-jov"));
    saveEditor(gallery, editor, s.object(s.ids.amp2), "audio", QStringLiteral("deviceeditor-amp2"));
    saveEditor(gallery, editor, s.object(s.ids.amp2), "preset", QStringLiteral("deviceeditor-amp2-presets"));
    saveEditor(gallery, editor, s.object(s.ids.line), "hw", QStringLiteral("deviceeditor-rigged"));
    saveEditor(gallery, editor, s.object(s.ids.line), "route", QStringLiteral("deviceeditor-rigged-routing"));
    saveEditor(gallery, editor, s.object(s.ids.cluster), "hw", QStringLiteral("deviceeditor-cluster"));
    saveEditor(gallery, editor, s.object(s.ids.single), "sim", QStringLiteral("deviceeditor-single"));
    saveEditor(gallery, editor, s.object(s.ids.beam), "audio", QStringLiteral("deviceeditor-beam"));
    saveEditor(gallery, editor, s.object(s.ids.beam), "hw", QStringLiteral("deviceeditor-beam-speaker"));
    saveEditor(gallery, editor, s.object(s.ids.unknown), "", QStringLiteral("deviceeditor-missingdefinition"));
    // A preset whose filterset the rules do not choose: the reset overlay covers the audio page.
    if (auto *beam = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(s.object(s.ids.beam))) {
        // Changes the stored filterset behind the object's back, then reports a change of the
        // component type its two cabinets use, so that the object checks its preset again. It
        // comes after the other beam pictures because the overlay would cover them too.
        Zan::TreeItemAddressHelper::tryWrite(beam->preset(), Zan::TIAddr{Zan::Tags::DeviceTag, Zan::Tags::FiltersetIdTag},
                                             QStringLiteral("zelvo.r.short"));
        beam->notifyDsdChange({Qel::BeamLoudspeakerSystemObject::ComponentId(QStringLiteral("zelvo.r.beam"))});
        saveEditor(gallery, editor, beam, "audio", QStringLiteral("deviceeditor-beam-reset"));
    }
    // More elements than the frame carries: the warning list.
    if (Qel::DeviceObject *line = s.object(s.ids.line)) {
        // Raises the count to 40 in the scenario itself, so the plain pictures of this system have
        // to be taken earlier.
        Qel::writeText(*line, QStringLiteral("calc.n_components_wo_baseframe"), 40);
        saveEditor(gallery, editor, line, "hw", QStringLiteral("deviceeditor-warnings"));
    }
}

} // namespace

CORVANA_GALLERY_PAGES("deviceeditor")
{
    // Each object here is built from those above it: folders, configuration, manager, then the
    // connected-devices model. Destruction in reverse order keeps every pointer valid to the end.
    QTemporaryDir app, data;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    Qel::ScenarioConfiguration configuration(&repository, QDir(data.path()), QDir(app.path()));
    Qel::DeviceManager deviceManager(&repository, QHostAddress(QHostAddress::LocalHost));
    Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, configuration.dspLibrary());
    auto *devices = manager->part<Qel::DevicesModel>();
    Qel::SystemConnectedDevicesModel connected(&deviceManager, manager.get(), &configuration);
    const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(0xFFFD0401), 1, Zan::VendorId(4), QStringLiteral("Stage Amp"),
                                          Zan::PresetInfoList::ActiveIndex);
    Qel::DeviceObject *amp = devices->deviceObject(devices->rowById(id));
    // Without the amplifier or its preset the function ends here, and the editor pages at the
    // bottom are skipped as well.
    if (!amp || !amp->preset())
        return;
    // The routing and names are written before the editors are made, so the channel pages and the
    // input routing both show the same prepared preset.
    useOutputs(amp->preset());

    SpeakerPresetFactory windows;
    {
        DspPresetEditor editor;
        // init() supplies the window factory, the mapper, a fake facade and the scenario;
        // setDevice() follows because the pages it fills draw on them.
        editor.init(&windows, connected.mapper(), std::make_shared<KrelTest::FakeFacade>(), manager->scenario());
        editor.setDevice(amp);
        gallery.save(&editor, QStringLiteral("dsppreseteditor-amp2"), QSize(420, 620));
        editor.toolBox()->setCurrentIndex(1);
        gallery.save(&editor, QStringLiteral("dsppreseteditor-amp2-second"), QSize(420, 620));
    }
    {
        DeviceInputRoutingEditor editor;
        editor.init(manager.get());
        editor.setObject(amp);
        gallery.save(&editor, QStringLiteral("inputrouting-amp2"), QSize(420, 300));
    }
    {
        // A plain page to lay the overlay on. The layout, the label and the overlay end up as
        // children of this stack object and are deleted with it.
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        layout->addWidget(new QLabel(QStringLiteral("Audio Control")));
        layout->addStretch();
        page.resize(420, 300);
        auto *overlay = new DeviceDspGlassOverlay(&page);
        page.show();
        // Only a beam-steered system whose preset conflicts activates it; the picture shows its look.
        overlay->setActive(true);
        gallery.save(&page, QStringLiteral("resetoverlay"), QSize(420, 300));
    }
    // Builds a scenario of its own with a separate database, so nothing done to the amplifier
    // above shows in these pictures.
    editorPages(gallery);
}
