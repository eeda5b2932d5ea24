// The beam-steering windows on a coded piston array: the side view over the views' gallery scenario
// (the rectangle a sound area, the sector silent, a virtual floor), the directivity plot normalised to the axis and
// to the maximum, and the optimiser analyser after a short optimisation of one sound and one silent
// stretch. Then the dialog over a beam-steered system of the built-in library with a sound and a silent
// rectangle, before and after a Quick optimisation, its distribution plot for all areas and for one,
// and its advanced panel.

#include "app/system/beam/areadistributionplotcontrol.h"
#include "app/system/beam/beamsteeringareamodel.h"
#include "app/system/beam/beamsteeringdialog.h"
#include "app/system/beam/beamsteeringsideview.h"
#include "app/system/beam/directivityplot.h"
#include "app/system/beam/directivityplotcontol.h"
#include "app/system/beam/bsdareadistributionplot.h"
#include "app/system/beam/mom2analyser.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/scenariosql.h"
#include "gallery/app/system/views/galleryscenario.h"

#include "qel/beam/beamsteeringalgomom.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/kepenums.h"
#include "support/beampistonarray.h"
#include "support/persistentobjectaccess.h"

#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

// Runs the optimiser to its end and returns with the outcome left inside it. The parameters, areas
// and array all go in before runOptimizer() starts. The call blocks for two minutes at most, and
// nothing tells the caller which of the three exits was taken.
void optimiseBriefly(Qel::BeamsteeringAlgoMom &optimiser)
{
    Qel::Mom::OptimizerParams params;
    params.nFreqNodes = 5;
    params.goPopulation = 40;
    optimiser.setOptimizerParams(params);
    optimiser.setAreas({{{5.0, 0.0, 1.2}, {30.0, 0.0, 1.2}, 0.0, 3.0}}, {{{-8.0, 0.0, 1.2}, {-2.0, 0.0, 1.2}, 1.0}});
    optimiser.setBeamsteeringArray(BeamPistons::array());
    QEventLoop loop;
    // Both outcomes end the loop, so a failed run returns at once instead of holding the gallery
    // until the timer fires.
    QObject::connect(&optimiser, &Qel::BeamsteeringAlgoMom::computationFinished, &loop, &QEventLoop::quit);
    QObject::connect(&optimiser, &Qel::BeamsteeringAlgoMom::computationFailed, &loop, &QEventLoop::quit);
    // The shot is bound to the loop object. When the optimiser ends first, the loop is destroyed
    // on return and Qt drops the pending call.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    optimiser.runOptimizer();
    loop.exec();
}

using SystemGallery::exec;

// A beam-steered array of two cabinets at (4, 0, 6) aiming along +x, stored as a project holds it, over a
// sound rectangle at 10 ... 20 m and a silent one at 26 ... 36 m, one step higher.
struct DialogScenario
{
    // Members are initialised in the order of their declaration, so the library and its repository
    // exist before the manager's callback uses them. The body then stores the system, reloads, and
    // adds the areas.
    DialogScenario()
        : repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams()), library(&repository),
          manager(Qel::makeTemporaryDbManager(&repository, nullptr, [this](Qel::ScenarioDbManager &m) {
              // The definitions are parsed and the library is made a part before the scenario
              // models are built over it.
              library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/r-range.cvsd"));
              m.addPart(&library);
              Qel::buildScenarioModels(m);
          }))
    {
        constexpr int BeamDeviceType = 273, BeamPresetType = 252, Vendor = 0x31;
        auto *devices = manager->part<Qel::DevicesModel>();
        // Rows go in parent first, because each insert hands its id to the next: dsp into
        // device.dsp_id, then the device id into the system row and both component rows.
        const int dsp = exec(*manager,
                             QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                            "user_preset, master_gain, user_input, filter_state) VALUES (?, 65536, 2, ?, ?, 0, 1, 0)"),
                             {BeamDeviceType, Vendor, repository.createEmptyXmlPreset(Zan::PresetTypeId(BeamPresetType))});
        const int id = exec(*manager, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, ?)"),
                            {int(Qel::Kep::DeviceCategory::SpeakerSystem), QStringLiteral("Beam Right"), dsp});
        exec(*manager,
             QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                            "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                            "VALUES (?, 'zelvo.r.array', 4, 0, 6, 0, 0, 0, 0, NULL, 0, NULL, 0)"),
             {id});
        // One row per cabinet. The counter is not bound, so the two rows carry the same type,
        // angle and gain.
        for (int k = 0; k < 2; ++k)
            exec(*manager,
                 QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                                "filter_setting) VALUES (?, 'zelvo.r.beam', 0, 0, 0)"),
                 {id});
        // The rows above were written straight into the tables, so the models have to be reloaded
        // before rowById() can find the new device.
        manager->reloadModels();
        // The cast gives null if the row did not become a beam-steered object; dialogPages() tests
        // for that before it opens anything.
        system = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
        // The preset was created empty, so the filterset is put in here, once there is an object
        // to choose it.
        if (system)
            system->resetToDefaultFilterset(true);
        auto *listeners = manager->part<Qel::ListenerObjectsModel>();
        // Each pair is the x and z of one rectangle. The order counts: (10, 0) becomes areas[0],
        // named Stalls, and (26, 1) becomes areas[1], named Bar.
        for (auto [x, z] : {std::pair{10.0, 0.0}, std::pair{26.0, 1.0}}) {
            Qel::ListenerObject *area = listeners->listenerObject(
                listeners->rowById(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle)));
            Qel::writeText(*area, QStringLiteral("pos_x"), x);
            Qel::writeText(*area, QStringLiteral("pos_y"), 0.0);
            Qel::writeText(*area, QStringLiteral("pos_z"), z);
            areas.append(qobject_cast<Qel::ListenerAreaObject *>(area));
        }
        Qel::writeText(*areas[0], QStringLiteral("name"), QStringLiteral("Stalls"));
        Qel::writeText(*areas[1], QStringLiteral("name"), QStringLiteral("Bar"));
    }
    // The manager goes first, while the library and repository it was built on are still alive.
    ~DialogScenario() { manager.reset(); }

    // The order of these members matters: library and manager both take the repository's address,
    // and destruction runs in reverse. The pointers in system and areas are borrowed from the
    // models and are not deleted here.
    Qel::DCRUniversal repository;
    Qel::SpeakerLibrary library;
    Qel::ScenarioDbManager::Ptr manager;
    Qel::BeamLoudspeakerSystemObject *system = nullptr;
    QVector<Qel::ListenerAreaObject *> areas;
};

// Waits for the plot's background calculation, then handles the events still queued, so that
// whatever the finish triggered is drawn before the caller saves the picture.
void waitForPlot(BsdAreaDistributionPlot *plot)
{
    ViewsGallery::waitUntil([plot] { return plot->watcher().isFinished(); }, 60000);
    QCoreApplication::processEvents();
}

// Takes one dialog through a fixed sequence in which each picture builds on the state the last one
// left: roles set, optimised, distribution tab, single area, advanced panel.
void dialogPages(Gallery &gallery)
{
    // Declared before the dialog and so destroyed after it, since the dialog works on this
    // scenario's manager and system.
    DialogScenario scenario;
    if (!scenario.system)
        return;
    BeamsteeringDialog dialog(scenario.manager.get(), nullptr);
    dialog.showForLoudspeaker(scenario.system);
    // The array is not taken to be there when showForLoudspeaker() returns; the roles are changed
    // once it exists and the dialog accepts input.
    ViewsGallery::waitUntil([&dialog] { return dialog.array() && dialog.isEnabled(); }, 60000);
    QAbstractItemModel *roles = dialog.findChild<QTableView *>(QStringLiteral("areasTable"))->model();
    // Row 1 is the second area, hence the test for more than one row. The first area keeps the
    // role it came with.
    if (roles->rowCount() > 1)
        roles->setData(roles->index(1, 1), QVariant::fromValue(Qel::Mom::Silence));
    auto *mapping = dialog.findChild<BeamsteeringSideView *>();
    ViewsGallery::waitUntil([mapping] { return mapping->watcher().isFinished(); }, 60000);
    QCoreApplication::processEvents();
    gallery.save(&dialog, QStringLiteral("dialog-before"), QSize(1067, 760));

    QEventLoop loop;
    QObject::connect(dialog.optimiser(), &Qel::BeamsteeringAlgoMom::computationFinished, &loop, &QEventLoop::quit);
    QObject::connect(dialog.optimiser(), &Qel::BeamsteeringAlgoMom::computationCancelled, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    // The click takes the same path as a user's. A disabled button would ignore it, and the timer
    // would then end the wait after 120000 ms.
    dialog.findChild<QPushButton *>(QStringLiteral("runOptimizerButton"))->click();
    loop.exec();
    // The end of the optimisation is not the end of the side view's own calculation, so that is
    // waited for again; without it the picture could show the old mapping.
    ViewsGallery::waitUntil([mapping] { return mapping->watcher().isFinished(); }, 60000);
    QCoreApplication::processEvents();
    gallery.save(&dialog, QStringLiteral("dialog-after"), QSize(1067, 760));

    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto *plot = dialog.findChild<BsdAreaDistributionPlot *>();
    tabs->setCurrentIndex(1);
    waitForPlot(plot);
    gallery.save(&dialog, QStringLiteral("distribution-all-areas"), QSize(1067, 760));
    // Index 0 gave the picture for all areas, so 1 is the first entry for a single area. The
    // change starts a new calculation, which is waited for like the first.
    plot->plotControl()->areaBox()->setCurrentIndex(1);
    waitForPlot(plot);
    gallery.save(&dialog, QStringLiteral("distribution-one-area"), QSize(1067, 760));
    // Back to the first tab before the panel opens. The picture is larger, 1300 by 908 against
    // 1067 by 760, to take in the panel.
    tabs->setCurrentIndex(0);
    dialog.findChild<QPushButton *>(QStringLiteral("advancedButton"))->setChecked(true);
    gallery.save(&dialog, QStringLiteral("dialog-advanced"), QSize(1300, 908));
    dialog.reject();
}

} // namespace

// Each block has its own scope, so its windows and models are gone before the next block starts.
// Within a block, what a window points to is declared ahead of it and outlives it.
CORVANA_GALLERY_PAGES("system/beam")
{
    dialogPages(gallery);
    {
        ViewsGallery::GalleryScenario scenario;
        AudienceInSightOfSpeakerModel inSight(scenario.listeners);
        inSight.setSpeakerObject(scenario.system);
        BeamsteeringAreaModel areas(&inSight, scenario.listeners);
        if (areas.rowCount() > 1)
            areas.setData(areas.index(1, 1), QVariant::fromValue(Qel::Mom::Silence));
        BeamsteeringSideView view;
        view.resize(900, 420);
        view.show();
        view.init(&areas);
        view.setVirtAreas({{{0.0, 1.0, 0.0}, {40.0, 1.0, 0.0}}});
        // The areas and the virtual floor are already set when the loudspeaker and its array
        // arrive. The mapping is then calculated in the background, so the picture waits for the
        // watcher.
        view.setLoudspeaker(scenario.system, std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::steeredArray()));
        ViewsGallery::waitUntil([&view] { return view.watcher().isFinished(); }, 60000);
        QCoreApplication::processEvents();
        gallery.save(&view, QStringLiteral("sideview"), QSize(900, 420));
    }
    {
        DirectivityPlot plot;
        plot.resize(900, 420);
        plot.show();
        plot.setBeamsteeringArray(BeamPistons::steeredArray());
        gallery.save(&plot, QStringLiteral("directivity-axis"), QSize(900, 420));
        // The same plot and array are saved twice; just the choice in the control's combo box
        // differs, index 1 being the maximum.
        plot.control()->findChild<QComboBox *>()->setCurrentIndex(1);
        gallery.save(&plot, QStringLiteral("directivity-maximum"), QSize(900, 420));
    }
    {
        Qel::BeamsteeringAlgoMom optimiser;
        Mom2Analyser before(&optimiser);
        gallery.save(&before, QStringLiteral("analyser-empty"), QSize(914, 550));
        optimiseBriefly(optimiser);
        // A second analyser is built after the run, so it starts from the finished result, while
        // the first was built over an optimiser that had not run.
        Mom2Analyser analyser(&optimiser);
        analyser.show();
        gallery.save(&analyser, QStringLiteral("analyser-optimised"), QSize(914, 550));
    }
}
