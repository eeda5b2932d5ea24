// The scenario editors: the scenario pane empty and with an audience, the properties dialog, the four
// area geometry pages, the averaging group page, and the box a refused amplifier gives.

#include "app/system/editors/lisoareageompageannularsector.h"
#include "app/system/editors/lisoareageompagerect.h"
#include "app/system/editors/lisoareageompagesector.h"
#include "app/system/editors/lisoareageompagetrapez.h"
#include "app/system/editors/listeneraveragemembermodel.h"
#include "app/system/editors/lisoaveragepage.h"
#include "app/system/editors/scenarioeditor.h"
#include "app/system/editors/scenariopropertiesdialog.h"
#include "gallery/app/gallery.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/listeners/listeneraverage.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/scenario.h"
#include "support/persistentobjectaccess.h"

#include <QAction>

namespace {

using Type = Qel::Kep::ListenerObjectType;

// Adds an object of the given type and names it. The model returns an id, which has to be turned
// into a row before the object can be fetched. The object stays with the model, so callers must
// not delete it. The name is read as UTF-8.
Qel::ListenerObject *add(Qel::ListenerObjectsModel *listeners, Type type, const char *name)
{
    const int id = listeners->addListenerObject(type);
    Qel::ListenerObject *object = listeners->listenerObject(listeners->rowById(id));
    Qel::writeText(*object, QStringLiteral("name"), QString::fromUtf8(name));
    return object;
}

} // namespace

CORVANA_GALLERY_PAGES("editors")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, nullptr);
    auto *listeners = manager->part<Qel::ListenerObjectsModel>();
    // The actions are shared by both panes by pointer, so they live at function level and outlast
    // each of them.
    QAction addPosition(QStringLiteral("Listener Position")), addArea(QStringLiteral("Audience Area"));
    QAction addSpeaker(QStringLiteral("Speaker System")), properties(QStringLiteral("Scenario Properties"));
    {
        // This pane is destroyed before the scenario is filled. The second one is built over the
        // finished scenario and so does not depend on live updates.
        ScenarioEditor pane(manager.get(), {&addPosition, &addArea}, {&addSpeaker}, &properties);
        gallery.save(&pane, QStringLiteral("scenario-pane-empty"), QSize(320, 560));
    }
    manager->scenario()->set(Qel::CommonField::Name, QStringLiteral("Open Air Stage"));
    manager->scenario()->set(Qel::ScenarioField::Description, QStringLiteral("Summer festival, main stage and delay towers."));
    add(listeners, Type::Position, "Front of house");
    add(listeners, Type::Position, "Balcony centre");
    // These four pointers are kept because each geometry page below edits exactly one shape. The
    // two positions are needed for the pane alone.
    Qel::ListenerObject *stalls = add(listeners, Type::Rectangle, "Stalls");
    Qel::ListenerObject *wedge = add(listeners, Type::Trapezium, "Wedge");
    Qel::ListenerObject *fan = add(listeners, Type::CircularSector, "Fan");
    Qel::ListenerObject *ring = add(listeners, Type::AnnularSector, "Ring");
    // The averaging page works on this more specific type. The group is added after the areas,
    // which are there to become its members.
    auto *average = qobject_cast<Qel::ListenerAverage *>(add(listeners, Type::AveragingGroup, "All seats"));
    {
        ScenarioEditor pane(manager.get(), {&addPosition, &addArea}, {&addSpeaker}, &properties);
        gallery.save(&pane, QStringLiteral("scenario-pane-filled"), QSize(320, 560));
    }
    {
        ScenarioPropertiesDialog dialog(manager.get());
        // The dialog is saved at the size it asks for itself, unlike the fixed sizes used for the
        // other windows.
        gallery.save(&dialog, QStringLiteral("properties"), dialog.sizeHint());
    }
    {
        LisoAreaGeomPageRect page;
        page.setObject(stalls);
        gallery.save(&page, QStringLiteral("area-rect"), QSize(420, 260));
    }
    {
        LisoAreaGeomPageTrapez page;
        page.setObject(wedge);
        gallery.save(&page, QStringLiteral("area-trapez"), QSize(420, 140));
    }
    {
        LisoAreaGeomPageSector page;
        page.setObject(fan);
        gallery.save(&page, QStringLiteral("area-sector"), QSize(420, 140));
    }
    {
        LisoAreaGeomPageAnnularSector page;
        page.setObject(ring);
        gallery.save(&page, QStringLiteral("area-annularsector"), QSize(420, 140));
    }
    {
        LisoAveragePage page;
        page.setObject(average);
        // Comes after setObject(), since it fills the member list of the group that the page is
        // showing.
        page.memberModel()->setToAllAreas();
        gallery.save(&page, QStringLiteral("average-areas"), QSize(380, 520));
    }
}

#include "app/system/editors/dddmanagerwindow.h"

#include "qel/project/dsplibrary.h"

#include <QFile>
#include <QTemporaryDir>

// A second block of pages under the same name as the one above, with its own repository, folder
// and manager, so the scenario filled there has no influence here.
CORVANA_GALLERY_PAGES("editors")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("fixtures"));
    // The fixtures folder has just been created and nothing is imported, so the first picture
    // shows the manager with no definitions.
    Qel::DspLibrary library(&repository, QDir(folder.filePath(QStringLiteral("fixtures"))), QDir(folder.path()));
    const Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, &library);
    DddManagerWindow window(&library, manager.get());
    gallery.save(&window, QStringLiteral("dddmanager-empty"), QSize(589, 452));
    const QString garbage = folder.filePath(QStringLiteral("garbage.ddd"));
    QFile file(garbage);
    // 2048 equal bytes make a file that exists but holds no definition, so the import gets as far
    // as reading it and is then refused.
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(2048, 'x'));
    // Closing writes out the buffered bytes, which must be on disk before the import opens the
    // file by its path.
    file.close();
    // The import runs inside the callback because the error box comes up during that call, while
    // the gallery is watching for it.
    gallery.saveBoxes({QStringLiteral("dddmanager-error-box")}, [&] { window.tryImportDdd(garbage, &window); });
}
