// The rigging editor of a hanging and a standing line array, the cluster and single speaker editors
// and the auto-splay dialog, over the small invented rigging definition.

#include "app/system/rigging/autosplaydialog.h"
#include "app/system/rigging/clustercomponenteditor.h"
#include "app/system/rigging/deviceactionmanager.h"
#include "app/system/rigging/riggingplot.h"
#include "app/system/rigging/riggingplotcontrol.h"
#include "app/system/rigging/riggingsubeditor.h"
#include "app/system/rigging/singlespeakereditor.h"
#include "app/system/rigging/speakergroupeditorspeaker.h"
#include "app/system/rigging/speakergroupsyncparamdialog.h"
#include "gallery/app/gallery.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/scenario/speakergroupobject.h"

#include "support/persistentobjectaccess.h"
#include "support/riggingdefinition.h"

#include <QComboBox>
#include <QDir>

namespace {

// Adds a system and returns its object. The model hands back an id, which is turned into a row and
// then into the object; the cast gives null if that is no loudspeaker system. The object belongs
// to the model, not to the caller.
Qel::LoudspeakerSystemObject *addSystem(Qel::DevicesModel *devices, const char *type, const char *name,
                                        const char *setup = "")
{
    const int id = devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(QString::fromLatin1(type)),
                                                    DsdId::IdType<DsdId::ClusterSetupPhantom>(QString::fromLatin1(setup)),
                                                    QString::fromLatin1(name), Zan::DeviceUniqueId());
    return qobject_cast<Qel::LoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
}

} // namespace

CORVANA_GALLERY_PAGES("rigging")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    DsdTest::Folder folder;
    // Declared before the manager, which gets its address as a part, so the library is destroyed
    // after it.
    Qel::SpeakerLibrary library(&repository);
    // An empty error text means the definition was read. On any error the function ends here and
    // no rigging page is produced, since the type names used below come from that file.
    if (!DsdTest::parseError(library, folder.write(QStringLiteral("rig.cvsd"), DsdTest::riggingDefinition())).isEmpty())
        return;
    const Qel::ScenarioDbManager::Ptr manager =
        Qel::makeTemporaryDbManager(&repository, nullptr, [&library](Qel::ScenarioDbManager &m) {
            // The library is added before the scenario models are built, so a model that looks for
            // it while being built or connected can find it.
            m.addPart(&library);
            Qel::buildScenarioModels(m);
        });
    auto *devices = manager->part<Qel::DevicesModel>();
    auto *listeners = manager->part<Qel::ListenerObjectsModel>();

    Qel::LoudspeakerSystemObject *hanging = addSystem(devices, "acme.rig.line", "Main L");
    Qel::writeText(*hanging, QStringLiteral("ls.pos_z"), 9.0);
    // The count is written before component(2) and component(3) are fetched, because both are
    // dereferenced at once and have to exist by then. Of the five components, these two get angles
    // of their own, 2.0 and 4.0.
    Qel::writeText(*hanging, QStringLiteral("calc.n_components_wo_baseframe"), 5);
    Qel::writeText(*hanging->component(2), QStringLiteral("mount_angle"), 2.0);
    Qel::writeText(*hanging->component(3), QStringLiteral("mount_angle"), 4.0);
    Qel::LoudspeakerSystemObject *standing = addSystem(devices, "acme.rig.line", "Front fill");
    // Same system type as the hanging array; what makes it stand is the ground base setup, chosen
    // before its three components are set.
    Qel::writeText(*standing, QStringLiteral("calc.base_setup"), QStringLiteral("acme.rig.ground"));
    Qel::writeText(*standing, QStringLiteral("calc.n_components_wo_baseframe"), 3);
    Qel::LoudspeakerSystemObject *cluster = addSystem(devices, "acme.rig.cluster", "Centre", "two");
    Qel::LoudspeakerSystemObject *single = addSystem(devices, "acme.rig.single", "Delay");

    const struct
    {
        // Two areas lie one behind the other at y = 0, at 8 and 20 along x; the third shares x = 8
        // with the first but sits 30 to the side.
        const char *name;
        double xM, yM;
    } areas[] = {{"Stalls", 8, 0}, {"Rear stalls", 20, 0}, {"Balcony side", 8, 30}};
    for (const auto &a : areas) {
        Qel::ListenerObject *area =
            listeners->listenerObject(listeners->rowById(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle)));
        Qel::writeText(*area, QStringLiteral("name"), QString::fromLatin1(a.name));
        Qel::writeText(*area, QStringLiteral("pos_x"), a.xM);
        Qel::writeText(*area, QStringLiteral("pos_y"), a.yM);
    }

    QWidget host;
    // Made once and lent to the rigging editor and the group tab. Both are declared later in inner
    // scopes, so they are gone before it is.
    DeviceActionManager actions(manager.get(), &host);
    {
        // One editor is rebound from system to system, so these pages also show that nothing of
        // the previous system stays behind.
        RiggingSubEditor editor;
        editor.init(&actions, manager.get());
        editor.setObject(hanging);
        gallery.save(&editor, QStringLiteral("rigging-editor-hanging"), QSize(420, 520));
        editor.setObject(standing);
        gallery.save(&editor, QStringLiteral("rigging-editor-standing"), QSize(420, 460));
        // Written while the editor still shows the standing array, hence the setObject that
        // follows. The flag is never taken back: the plots and the auto-splay dialog further down
        // see the hanging array with a manual pinpoint.
        Qel::writeText(*hanging, QStringLiteral("ls.is_manual_pinpoint"), true);
        editor.setObject(hanging);
        gallery.save(&editor, QStringLiteral("rigging-editor-manual-pinpoint"), QSize(420, 520));
    }
    {
        RiggingPlot plot;
        // The control drives the plot it was given, but the plot alone is saved. Changing the
        // combo box in the loop is what changes the view.
        RiggingPlotControl control(&plot);
        plot.resize(420, 480);
        plot.setSpeakerObject(hanging);
        const struct
        {
            RiggingPlot::Perspective perspective;
            const char *page;
        } views[] = {{RiggingPlot::Side, "rigging-plot-side"}, {RiggingPlot::Top, "rigging-plot-top"},
                     {RiggingPlot::Oblique, "rigging-plot-oblique"}};
        auto *perspectives = control.findChild<QComboBox *>(QStringLiteral("perspectiveBox"));
        for (const auto &v : views) {
            // The enum value serves as the box index, so the box must list its entries in the
            // order of RiggingPlot::Perspective.
            perspectives->setCurrentIndex(int(v.perspective));
            gallery.save(&plot, QString::fromLatin1(v.page), QSize(420, 480));
        }
    }
    {
        ClusterComponentEditor editor;
        editor.setObject(cluster);
        gallery.save(&editor, QStringLiteral("cluster-editor"), QSize(420, 200));
        // The setup goes from "two" to "one" with the editor open. setObject is not called again,
        // so the second picture relies on the editor following the object's own change.
        Qel::writeText(*cluster, QStringLiteral("calc.base_setup"), QStringLiteral("one"));
        gallery.save(&editor, QStringLiteral("cluster-editor-one-element"), QSize(420, 160));
    }
    {
        SingleSpeakerEditor editor;
        editor.setObject(single);
        gallery.save(&editor, QStringLiteral("single-speaker-editor"), QSize(420, 100));
    }
    {
        // A pair of line arrays: agreeing, then at different heights and lengths.
        Qel::LoudspeakerSystemObject *left = addSystem(devices, "acme.rig.line", "Left");
        Qel::LoudspeakerSystemObject *right = addSystem(devices, "acme.rig.line", "Right");
        // Both arrays get height 7.0 and the same untouched component count, so they agree. They
        // differ in y, where the right one is moved to 12.0.
        Qel::writeText(*left, QStringLiteral("ls.pos_z"), 7.0);
        Qel::writeText(*right, QStringLiteral("ls.pos_z"), 7.0);
        Qel::writeText(*right, QStringLiteral("ls.pos_y"), 12.0);
        // The selection may be missing or refuse a member. The return then leaves the whole page
        // function, so the auto-splay dialog after this block is not pictured either.
        auto *pair = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
        if (!pair || !pair->addMember(left) || !pair->addMember(right))
            return;
        SpeakerGroupEditorSpeaker tab(&actions, manager.get());
        tab.setObject(pair);
        gallery.save(&tab, QStringLiteral("group-speaker-tab-agreeing"), QSize(420, 720));
        // The right array now hangs at 8.5 against 7.0 on the left and has five components, while
        // the left keeps its count. The tab stays bound and has to pick up the differences by
        // itself.
        Qel::writeText(*right, QStringLiteral("ls.pos_z"), 8.5);
        Qel::writeText(*right, QStringLiteral("calc.n_components_wo_baseframe"), 5);
        gallery.save(&tab, QStringLiteral("group-speaker-tab-differing"), QSize(420, 300));
        // Both dialogs are built after the arrays were made to differ, so they have two values to
        // choose from. The key passed in decides which parameter is offered, the height here and
        // the rigging below.
        SpeakerGroupSyncParamDialog heights(pair, Qel::reportedMemberKey(Qel::LsField::PosZ));
        gallery.save(&heights, QStringLiteral("group-sync-height-dialog"), QSize(400, 300));
        SpeakerGroupSyncParamDialog rigging(pair, Qel::CalcField::Rigging);
        gallery.save(&rigging, QStringLiteral("group-sync-rigging-dialog"), QSize(520, 300));
    }
    {
        // Works on the hanging array as the blocks above left it: five components, two mount
        // angles and the manual pinpoint.
        AutoSplayDialog dialog(manager.get(), hanging);
        gallery.save(&dialog, QStringLiteral("auto-splay-dialog"), QSize(321, 305));
    }
}
