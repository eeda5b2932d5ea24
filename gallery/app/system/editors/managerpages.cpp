// The definition managers: the DSP manager listing built-in and installed definitions (and a scenario
// pane with amplifiers of them), the speaker manager with the built-in definitions, with one of the
// user's, while a file is checked, and its error box.

#include "app/system/editors/dddmanagerwindow.h"
#include "app/system/editors/dsdmanagerwindow.h"
#include "app/system/editors/scenarioeditor.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/dsplibrary.h"
#include "qel/project/projectsettings.h"
#include "qel/scenario/definitionchecks.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrarymodel.h"

#include "support/dsdtestfile.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureInterface>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// A DSP definition with one empty preset, written as the designer exports it.
void writeDspDefinition(const Qel::DCRUniversal *repository, const QString &target, const QString &work,
                        const QString &modelName, int model, int revision)
{
    // The definition is built as a project in the work path and then exported to the target. Each
    // call needs a work path of its own, as w1, w2 and w3 below.
    auto project = Qel::DbManager::makeProjectDbManager(repository, work);
    Qel::ProjectSettings *settings = project->projectSettings();
    settings->set(QStringLiteral("vendor_id"), 0x31);
    // Vendor 0x31, this model id and device type 141 together identify the definition; the
    // amplifiers added later name the same three values to find it.
    settings->setModelId(quint16(model));
    settings->setModelName(modelName);
    settings->set(QStringLiteral("revision"), revision);
    settings->set(QStringLiteral("is_standalone"), 1);
    project->setDeviceTypeId(Zan::DeviceTypeId(141));
    {
        // The query has its own scope so that it is finished and gone before the project is
        // exported.
        QSqlQuery query(project->database());
        query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)"));
        query.addBindValue(QStringLiteral("P0"));
        query.addBindValue(QString::fromUtf8(repository->createEmptyXmlPreset(4000)));
        query.addBindValue(0);
        query.exec();
    }
    project->exportProject(target, false, true);
}

// Keeps the event loop turning until the condition holds or ten seconds have passed. The condition
// is tested first, so one that is already true costs nothing. A timeout is not reported; the
// caller simply goes on.
void runEventsUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

CORVANA_GALLERY_PAGES("editors")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // The folder has to exist before the first two definitions are exported into it, and both must
    // be there before the library is created over it.
    dir.mkpath(QStringLiteral("fixtures"));
    writeDspDefinition(&repository, dir.filePath(QStringLiteral("fixtures/rack.ddd")), dir.filePath(QStringLiteral("w1")),
                       QStringLiteral("Rack Amp 4x1300"), 2, 3);
    writeDspDefinition(&repository, dir.filePath(QStringLiteral("fixtures/touring.ddd")),
                       dir.filePath(QStringLiteral("w2")), QStringLiteral("Touring Amp 8x2500"), 3, 12);
    Qel::DspLibrary library(&repository, QDir(dir.filePath(QStringLiteral("fixtures"))), dir);
    const QString installer = dir.filePath(QStringLiteral("install.ddd"));
    writeDspDefinition(&repository, installer, dir.filePath(QStringLiteral("w3")), QStringLiteral("Install Amp 2x400"), 4, 1);
    // This definition lies outside the fixtures folder and reaches the library by import. It is
    // first verified against a throwaway scenario, which yields the full model id to import it
    // under and lives until this statement ends.
    library.importDdd(installer, Qel::verifyDddFile(*Qel::makeTemporaryDbManager(&repository, &library), installer).fullModelId);
    const Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, &library);
    {
        DddManagerWindow window(&library, manager.get());
        gallery.save(&window, QStringLiteral("dddmanager-listing"), QSize(589, 452));
    }
    {
        // The scenario pane with amplifiers of those definitions.
        auto *devices = manager->part<Qel::DevicesModel>();
        // The third argument is the model id: 2 is the Rack Amp and 3 the Touring Amp, which is
        // used twice. The definition with id 4 gets no amplifier.
        devices->addDspAmplifier(Zan::DeviceTypeId(141), Zan::DeviceUniqueId(0), 2, Zan::VendorId(0x31), QStringLiteral("Rack Amp FOH"), {});
        devices->addDspAmplifier(Zan::DeviceTypeId(141), Zan::DeviceUniqueId(0), 3, Zan::VendorId(0x31), QStringLiteral("Touring Amp Left"), {});
        devices->addDspAmplifier(Zan::DeviceTypeId(141), Zan::DeviceUniqueId(0), 3, Zan::VendorId(0x31), QStringLiteral("Touring Amp Right"), {});
        QAction addPosition(QStringLiteral("Listener Position")), addAmp(QStringLiteral("DSP Amplifier"));
        QAction properties(QStringLiteral("Scenario Properties"));
        ScenarioEditor pane(manager.get(), {&addPosition}, {&addAmp}, &properties);
        gallery.save(&pane, QStringLiteral("scenario-pane-devices"), QSize(320, 560));
    }

    // Nothing has been imported from the user's side yet, so the first picture shows the speaker
    // manager without a definition of the user's.
    Qel::SpeakerLibraryModel speakers(QDir(dir.filePath(QStringLiteral("speakers"))), &repository);
    manager->addPart(&speakers);
    DsdManagerWindow window(&speakers, manager.get());
    gallery.save(&window, QStringLiteral("dsdmanager-empty"), QSize(576, 498));

    DsdTest::Folder sources;
    QJsonObject top = DsdTest::top(QStringLiteral("acme.monitors"));
    top[QStringLiteral("version")] = 4;
    const QString user = sources.write(QStringLiteral("monitors.cvsd"), top);
    // Set by the window's importEnded signal and shared by both imports of this window, so it must
    // be cleared before the second one.
    bool ended = false;
    QObject::connect(&window, &DsdManagerWindow::importEnded, [&ended] { ended = true; });
    window.tryImportDsd(user, &window);
    // tryImportDsd() can return before the import is done; the listing is saved once the signal
    // has come or the time limit has passed.
    runEventsUntil([&] { return ended; });
    gallery.save(&window, QStringLiteral("dsdmanager-listing"), QSize(576, 498));

    {
        DsdManagerWindow checking(&speakers, manager.get());
        QFutureInterface<Qel::ScenarioDsdVerifyResult> pending;
        pending.reportStarted();
        // The verifier returns a future that has started but has no result, which holds this
        // window in its checking state for as long as the picture takes.
        checking.setVerifier([&pending](const QString &) { return pending.future(); });
        checking.tryImportDsd(user, &checking);
        gallery.save(&checking, QStringLiteral("dsdmanager-validating"), QSize(576, 498));
        pending.reportCanceled();
        // Cancelling marks the future as having no result, but it counts as running until it is
        // reported finished. Both come before the window is destroyed, so nothing is left waiting
        // on it.
        pending.reportFinished();
    }

    // Without this reset the flag would still be true from the first import, and the wait inside
    // the callback would end at once.
    ended = false;
    gallery.saveBoxes({QStringLiteral("dsdmanager-error-box")}, [&] {
        // This file was never written, so the import fails. The wait belongs inside the callback,
        // because the error box may come up only after tryImportDsd() has returned.
        window.tryImportDsd(sources.path(QStringLiteral("missing.cvsd")), &window);
        runEventsUntil([&] { return ended; });
    });
}
