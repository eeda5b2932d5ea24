// The system window's dialogs and panes over a small scenario (a line array and a beam-steered array fed
// from the virtual matrix): the preset limiter viewer on the beam array, the routing editor with its
// connections, and a preview of the report's HTML as the PDF lays it out.

#include "app/system/window/presetlimiterviewer.h"
#include "app/system/window/routingeditor.h"
#include "app/system/window/scenarioreportgenerator.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/scenariosql.h"

#include "qel/preset/dcruniversal.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/kepenums.h"
#include "qel/store/scenario.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QSqlQuery>
#include <QTextBrowser>

namespace {

constexpr int BeamDeviceType = 273;
constexpr int BeamPresetType = 252;
constexpr int Vendor = 0x31;

using SystemGallery::exec;

struct WindowScenario
{
    WindowScenario()
        : repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams()), library(&repository),
          manager(Qel::makeTemporaryDbManager(&repository, nullptr, [this](Qel::ScenarioDbManager &m) {
              for (const char *file : {"rk-range.cvsd", "r-range.cvsd"})
                  library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
              m.addPart(&library);
              Qel::buildScenarioModels(m);
          }))
    {
        manager->scenario()->set(Qel::CommonField::Name, QStringLiteral("Hall A & Foyer"));
        manager->scenario()->set(Qel::ScenarioField::Description, QStringLiteral("Main system and beam fill, rev. <3>"));
        devices = manager->part<Qel::DevicesModel>();
        const int line = devices->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")),
                                                   QStringLiteral("Main Left"));
        // Stored as a project holds it, as the window tests' scenario does.
        const int dsp = exec(*manager,
                             QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                            "user_preset, master_gain, user_input, filter_state) VALUES (?, 65536, 2, ?, ?, 0, 1, 0)"),
                             {BeamDeviceType, Vendor, repository.createEmptyXmlPreset(Zan::PresetTypeId(BeamPresetType))});
        beamId = exec(*manager, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, ?)"),
                      {int(Qel::Kep::DeviceCategory::SpeakerSystem), QStringLiteral("Beam Right"), dsp});
        exec(*manager,
             QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                            "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                            "VALUES (?, 'zelvo.r.array', 4, 0, 6, 0, 0, 0, 0, NULL, 0, NULL, 0)"),
             {beamId});
        for (int k = 0; k < 2; ++k)
            exec(*manager,
                 QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                                "filter_setting) VALUES (?, 'zelvo.r.beam', 0, 0, 0)"),
                 {beamId});
        devices->addSpeakerSystemConnectionFromVM(line);
        devices->addSpeakerSystemConnectionFromVM(beamId);
        manager->reloadModels();
        if (auto *beam = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(beamId))))
            beam->resetToDefaultFilterset(true);
    }
    ~WindowScenario() { manager.reset(); }

    Qel::DCRUniversal repository;
    Qel::SpeakerLibrary library;
    Qel::ScenarioDbManager::Ptr manager;
    Qel::DevicesModel *devices = nullptr;
    int beamId = 0;
};

// Stands in for the rigging plot's drawing of a system: a framed box with the system's name.
QPixmap namedBox(const Qel::LoudspeakerSystemObject *system)
{
    QPixmap pixmap(300, 600);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, system->name());
    return pixmap;
}

} // namespace

CORVANA_GALLERY_PAGES("window")
{
    WindowScenario scenario;
    {
        PresetLimiterViewer viewer(scenario.manager.get());
        // Shown first, as the program opens it: its cells are fitted in the style's font, which it has
        // only once shown, and again for the device picked then.
        viewer.show();
        QApplication::processEvents();
        auto *selector = viewer.findChild<QComboBox *>(QStringLiteral("deviceSelector"));
        selector->setCurrentIndex(selector->findText(QStringLiteral("Beam Right")));
        gallery.save(&viewer, QStringLiteral("limiterviewer-beam"), QSize(1100, 700));
    }
    {
        RoutingEditor editor(scenario.manager.get());
        gallery.save(&editor, QStringLiteral("routingeditor-filled"), QSize(640, 420));
    }
    {
        QTextBrowser preview;
        const QString html = ScenarioReportGenerator(scenario.manager.get(), namedBox).buildHtml(preview.document());
        if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
            preview.document()->setDefaultStyleSheet(style->documentStyleSheet());
        preview.setHtml(html);
        gallery.save(&preview, QStringLiteral("report-preview"), QSize(760, 2400));
    }
}
