// The auto-EQ panel empty and with a subsystem of two speakers, and the apply page in each of its
// choices: a beam-steered system with an input FIR, a second system fed from the virtual matrix (a
// problem speaker for the DSP choices) and the alert of a channel offering fewer EQs than are used.

#include "app/system/autoeq/applyautoeqwidget.h"
#include "app/system/autoeq/autoeqeditor.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/autoeq/autoeqgallerycurves.h"

#include "qel/autoeq/autoeqcurvesource.h"
#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/kepenums.h"
#include "qel/sync/devicemanager.h"
#include "support/persistentobjectaccess.h"
#include "zan/filters/biquadparam.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zangui/scaling/scaler.h"
#include "zan/preset/treetags.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureInterface>
#include <QHostAddress>
#include <QLabel>
#include <QListView>
#include <QSqlQuery>

#include <cmath>

namespace {


// Stands in for the real computation: the future it returns has already finished with the example
// curves, so a subsystem has its result without any waiting.
class ReadyCurveSource : public Qel::AutoEqCurveSource
{
public:
    QFuture<Qel::Kep::AutoEqCurves> computeAutoEqCurves(const Qel::AutoEqObject *) override
    {
        // The interface is local, but the future shares its state, so the result outlives this
        // function. The result has to be reported before the finish, or the future would end
        // empty.
        QFutureInterface<Qel::Kep::AutoEqCurves> f;
        f.reportStarted();
        f.reportResult(exampleAutoEqCurves());
        f.reportFinished();
        return f.future();
    }
};


// Binds the values to the question marks in their order in the statement. The returned id is meant
// for the INSERT statements, whose next row refers to it; the callers with an UPDATE ignore it.
QVariant exec(const Qel::ScenarioDbManager &manager, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(manager.database());
    query.prepare(statement);
    for (const QVariant &v : values)
        query.addBindValue(v);
    query.exec();
    return query.lastInsertId();
}

// A beam-steered system stored as a project holds it, with its own DSP (an input FIR and 8 EQs).
int addBeamSystem(const Qel::ScenarioDbManager &manager, const Qel::DCRUniversal &repository, int autoEqId)
{
    // The rows are written from the inside out: the DSP's id goes into the device row, and the
    // device's id into the system row and its components.
    const int dsp = exec(manager,
                         QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                        "user_preset, master_gain, user_input, filter_state) VALUES (273, 65536, 2, 49, ?, 0, 1, 0)"),
                         {repository.createEmptyXmlPreset(252)})
                        .toInt();
    const int id = exec(manager, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (?, ?, ?)"),
                        {int(Qel::Kep::DeviceCategory::SpeakerSystem), QStringLiteral("Beam Right"), dsp})
                       .toInt();
    // Of the two bound values the second, auto_eq_id, ties the system to its subsystem.
    exec(manager,
         QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                        "gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, is_solo) "
                        "VALUES (?, 'zelvo.r.array', 4, 0, 6, 0, 0, 0, 0, NULL, 0, ?, 0)"),
         {id, autoEqId});
    for (int k = 0; k < 2; ++k)
        exec(manager,
             QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, filter_setting) "
                            "VALUES (?, 'zelvo.r.beam', 0, 0, 0)"),
             {id});
    return id;
}

// Writes n bells, all enabled, to the EQs of input 0 of the page's scratch preset. Frequencies
// grow by 1.8 and gains alternate in sign at first: 80 Hz at +3.0 dB, 144 Hz at -2.2 dB, and for i
// = 9 about 15.9 kHz at +0.2 dB, so even ten bands stay in the audible range.
void fillScratch(ApplyAutoEqWidget &page, int n)
{
    Zan::TreeItem *input = page.scratchPreset()->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0});
    // The array is resized first so that a child exists for each index written below. A second
    // call with 10 after one with 6 writes the first six again with the same values.
    input->resizeChildArray(QStringLiteral("eq"), n);
    for (int i = 0; i < n; ++i)
        Zan::writeBiquadParamExtToItem(
            {Zan::BiquadParam{80.0 * std::pow(1.8, i), Zan::EqBell, 1.2, (i % 2 ? -2.5 : 3.0) + 0.3 * i}, true},
            input->child(QStringLiteral("eq"), i));
}

} // namespace

CORVANA_GALLERY_PAGES("autoeq")
{
    // The repository, the library and the curve source are passed on by address to what is
    // declared after them, so they come first and are destroyed last.
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    Qel::SpeakerLibrary library(&repository);
    for (const char *file : {"General.cvsd", "m-range.cvsd", "r-range.cvsd", "rk-range.cvsd", "s-range.cvsd"})
        library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
    ReadyCurveSource source;
    const Qel::ScenarioDbManager::Ptr manager =
        Qel::makeTemporaryDbManager(&repository, nullptr, [&library](Qel::ScenarioDbManager &m) {
            // The library is added first, so it is in place when the scenario models are built.
            m.addPart(&library);
            Qel::buildScenarioModels(m);
            auto *autoEqs = new Qel::AutoEqsModel(&m);
            // Added to the manager, the model can be fetched again by its type with part() after
            // the set-up.
            m.addModel(autoEqs);
            m.connectModel(autoEqs);
        });
    auto *autoEqs = manager->part<Qel::AutoEqsModel>();
    // The source has to be set before a subsystem asks for curves, which is why it comes ahead of
    // registerInterest below.
    autoEqs->init(&source);
    // Set on the loopback address, and no device is added to it on this page.
    Qel::DeviceManager devices(&repository, QHostAddress(QHostAddress::LocalHost));
    Qel::SystemConnectedDevicesModel connected(&devices, manager.get(), nullptr);
    Qel::AutoEqObject *main = autoEqs->autoEqObject(0);
    Qel::writeText(*main, QStringLiteral("name"), QStringLiteral("Main L/R"));

    {
        // The editor lives only in this block, so it is gone before the rows change and the models
        // reload; the filled picture gets a new one.
        AutoEqEditor editor(manager.get(), &connected);
        editor.selectObject(main);
        gallery.save(&editor, QStringLiteral("editor-empty"), QSize(337, 771));
    }

    // "Main L/R" gets the beam-steered system and a line array fed from the virtual matrix; "Fills"
    // only the beam-steered one.
    const int fillsId = autoEqs->addDefaultEq();
    auto *devicesModel = manager->part<Qel::DevicesModel>();
    const int line = devicesModel->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")),
                                                    QStringLiteral("Main Left"));
    // The link is written straight to the database, past the models, which learn of it only
    // through reloadModels below.
    exec(*manager, QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id = ? WHERE device_id = ?"),
         {main->myId(), line});
    // The beam belongs to "Main L/R" for the first four apply pictures; the UPDATE near the end
    // moves it to "Fills".
    addBeamSystem(*manager, repository, main->myId());
    manager->reloadModels();
    // Fetched again after the reload, so that nothing below relies on a pointer taken before it.
    main = autoEqs->autoEqObject(0);
    Qel::AutoEqObject *fills = autoEqs->autoEqObject(autoEqs->rowById(fillsId));
    {
        AutoEqEditor editor(manager.get(), &connected);
        editor.selectObject(main);
        gallery.save(&editor, QStringLiteral("editor-filled"), QSize(337, 771));
    }

    // Paired with unregisterInterest after the last picture of "Main L/R"; the wait lets queued
    // updates arrive before the page is built.
    main->registerInterest();
    runEventsFor(100);
    ApplyAutoEqWidget page(manager.get(), &connected);
    // The list's rows are widgets whose labels get their width over several turns of the loop (one run
    // pictured "B" of "Beam Right: ..."): each picture is taken at its size once every label is whole.
    const auto saveWhole = [&](const QString &name) {
        // The same size as in the save below, so the labels are checked at the width they are
        // pictured in.
        page.resize(ZanGui::Scaler().size(QSize(900, 620)));
        page.show();
        // A label counts as whole once it is at least as wide as its size hint. Hidden labels are
        // passed over, and a list without labels counts as whole.
        const auto rowsWhole = [&] {
            const auto *rows = page.findChild<QListView *>(QStringLiteral("associatedChannelsView"));
            for (const QLabel *label : rows->viewport()->findChildren<QLabel *>())
                if (label->isVisible() && label->width() < label->sizeHint().width())
                    return false;
            return true;
        };
        // At least one turn of the loop runs before the first check, since show() alone need not
        // have laid out the rows. After five seconds the picture is taken as it is.
        QElapsedTimer waited;
        waited.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (!rowsWhole() && waited.elapsed() < 5000);
        gallery.save(&page, name, QSize(900, 620));
    };
    fillScratch(page, 6);
    page.setAutoEq(main);
    auto *selector = page.findChild<QComboBox *>(QStringLiteral("applyToSelector"));
    // The selector has not been touched yet, so this is the choice the page makes by itself.
    saveWhole(QStringLiteral("apply-virtual-matrix"));
    // The enum value serves as the row of the combo box, so the two have to keep the same order.
    selector->setCurrentIndex(ApplyAutoEqWidget::ConnectedDsps);
    saveWhole(QStringLiteral("apply-connected-dsps-problem-speakers"));
    selector->setCurrentIndex(ApplyAutoEqWidget::InputFirs);
    saveWhole(QStringLiteral("apply-input-firs-problem-speakers"));
    // The beam's input offers 8 EQs; 10 are used.
    fillScratch(page, 10);
    selector->setCurrentIndex(ApplyAutoEqWidget::SelectedChannels);
    auto *overview = page.findChild<QListView *>(QStringLiteral("channelOverview"));
    // Selects the first channel, as this choice works on selected ones; an empty list has no row
    // to select.
    if (overview->model()->rowCount() > 0)
        overview->selectionModel()->select(overview->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    saveWhole(QStringLiteral("apply-selected-channels-alert"));
    main->unregisterInterest();

    // Picks the systems by their own DSP: the beam was stored with a dsp_id and moves to "Fills",
    // while the line array fed from the virtual matrix stays with "Main L/R".
    exec(*manager, QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id = ? WHERE device_id IN "
                                  "(SELECT id FROM device WHERE dsp_id IS NOT NULL)"),
         {fillsId});
    manager->reloadModels();
    // The row is looked up from the id again, since the reload came after the last lookup.
    fills = autoEqs->autoEqObject(autoEqs->rowById(fillsId));
    fills->registerInterest();
    runEventsFor(100);
    page.setAutoEq(fills);
    saveWhole(QStringLiteral("apply-input-firs"));
    fills->unregisterInterest();
    // Takes "Fills" off the page now that the interest in it has ended.
    page.setAutoEq(nullptr);
}
