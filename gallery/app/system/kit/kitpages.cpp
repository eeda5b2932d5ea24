// The system kit: the object editor header empty, filled and renaming; the sync-state list in all states
// (with a background brush and the hover text of one); the mapping progress indicator over a plot.

#include "app/system/kit/mappingprogressindicator.h"
#include "app/system/kit/objecteditorheader.h"
#include "app/system/kit/syncstatedelegate.h"
#include "app/system/kit/widgetmodelconnector.h"
#include "gallery/app/gallery.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/kepenums.h"
#include "support/persistentobjectaccess.h"
#include "zangui/scaling/scaler.h"

#include <QAction>
#include <QApplication>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <cmath>

namespace {

// An editor strip as the object editors hold it: a selection binds the connector.
struct HeaderPage
{
    // The signal is connected before init, so a selection announced while the header is being set
    // up already reaches the lambda. From then on a selection travels from the header to the
    // connector, which fills the widgets.
    HeaderPage(QAbstractItemModel *model, const QList<QAction *> &actions)
    {
        auto *layout = new QVBoxLayout(&editor);
        layout->addWidget(header);
        layout->addStretch();
        QObject::connect(header, &ObjectEditorHeader::objectSelected, &editor, [this] {
            connector->setObject(header->currentObject());
            // An empty selection gives a null object: the connector is still unbound from the old
            // one, updateUi is skipped, and the header refreshes its enabled states either way.
            if (connector->object())
                connector->updateUi();
            header->updateEnabledStates();
        });
        header->init(connector, model, 2, actions);
    }

    // Must stay the first member: the two initialisers below take its address as parent. The
    // header and connector are children of this widget and are deleted with it, so the struct
    // needs no destructor.
    QWidget editor;
    ObjectEditorHeader *header = new ObjectEditorHeader(&editor);
    WidgetModelConnector *connector = new WidgetModelConnector(&editor);
};

void headerPages(Gallery &gallery)
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const Qel::ScenarioDbManager::Ptr manager = Qel::makeTemporaryDbManager(&repository, nullptr);
    auto *listeners = manager->part<Qel::ListenerObjectsModel>();
    QAction addPosition(QStringLiteral("Add Listener Position")), addArea(QStringLiteral("Add Audience Area"));
    {
        // The inner scope ends this header before any object is added; the filled page further
        // down starts with a header and connector of its own.
        HeaderPage page(listeners, {&addPosition, &addArea});
        gallery.save(&page.editor, QStringLiteral("header-empty"), QSize(360, 48));
    }
    using Type = Qel::Kep::ListenerObjectType;
    const struct
    {
        Type type;
        const char *name;
    } objects[] = {{Type::Position, "Front of house"}, {Type::Position, "Balcony centre"}, {Type::Rectangle, "Stalls"}};
    for (const auto &o : objects) {
        const int id = listeners->addListenerObject(o.type);
        Qel::writeText(*listeners->object(listeners->rowById(id)), QStringLiteral("name"), QString::fromLatin1(o.name));
    }
    HeaderPage page(listeners, {&addPosition, &addArea});
    page.header->setCurrentRow(0);
    gallery.save(&page.editor, QStringLiteral("header-filled"), QSize(360, 48));
    // Row 0 is still selected from the page before. The editor is shown first so that the click
    // and the renaming it starts act on a visible header.
    page.editor.show();
    page.header->findChild<QPushButton *>(QStringLiteral("editButton"))->click();
    gallery.save(&page.editor, QStringLiteral("header-renaming"), QSize(360, 48));
}

// Builds a list of nine rows, eight with a state and one without, and pictures it once for each
// LED size.
void syncStatePages(Gallery &gallery)
{
    Qel::Kep::registerSyncMetaTypes();
    // The index of a name is cast to SyncState in the loop, so this order must follow the enum's
    // values. Inserting or moving a state there without changing this list would label rows with
    // the wrong state; the loop bound of 8 is tied to it as well.
    const char *names[] = {"Unmapped", "Offline", "Inconsistent", "Fetching state", "Ready to sync", "Syncing", "In sync", "Sync lost"};
    for (const QSize &ledSize : {QSize(12, 12), QSize(18, 18)}) {
        QStandardItemModel model;
        for (int s = 0; s < 8; ++s) {
            auto *item = new QStandardItem(QStringLiteral("Mains %1 (%2)").arg(s + 1).arg(QLatin1String(names[s])));
            item->setData(QVariant::fromValue(Qel::Kep::SyncState(s)), SyncStateDelegate::SyncStateRole);
            model.appendRow(item);
        }
        // No SyncStateRole is set here, so the delegate gets an invalid QVariant for this row and
        // has to draw it without a state.
        model.appendRow(new QStandardItem(QStringLiteral("Delay fill (no state)")));
        // Item 6 is the row labelled "Mains 7 (In sync)"; its brush shows the LED on a background
        // other than the default.
        model.item(6)->setData(QBrush(QColor(64, 64, 72)), Qt::BackgroundRole);
        QListView view;
        (new SyncStateDelegate(&view, ledSize))->setModel(&model);
        view.resize(300, 360);
        view.show();
        QApplication::processEvents();
        view.viewport()->repaint();
        QApplication::processEvents();
        const QString suffix = QStringLiteral("-%1px").arg(ledSize.width());
        // Nine rows of LED height plus 12: 9 * 24 = 216 for the 12 px LED and 9 * 30 = 270 for the
        // 18 px one. Adding a row to the model means raising the 9 here and in the hover page.
        gallery.save(&view, QStringLiteral("syncstates") + suffix, QSize(300, 9 * (ledSize.height() + 12)));
        if (ledSize.width() == 12) {
            view.show();
            QApplication::processEvents();
            const QRect lost = view.visualRect(model.index(7, 0));
            // visualRect gives widget pixels, while the hover point is wanted without the display
            // scale, so the row centre is divided by the factor: a centre at 360 with a factor of
            // 2 becomes 180. The x value of 40 is already unscaled.
            const QPoint at(40, qRound(lost.center().y() / ZanGui::Scaler::factor));
            // The text is read from the index widget of row 7, so the row needs one from the
            // delegate by now; this is why the view is shown and its events handled first.
            gallery.saveWithHoverText(&view, QStringLiteral("syncstates-hover-synclost"), QSize(420, 9 * 24), at,
                                      view.indexWidget(model.index(7, 0))->toolTip());
        }
    }
}

void progressPages(Gallery &gallery)
{
    QwtPlot plot;
    plot.setAxisScale(QwtPlot::xBottom, -20.0, 20.0);
    plot.setAxisScale(QwtPlot::yLeft, 0.0, 30.0);
    // Grid and curve are never deleted here: once attached they belong to the plot, which by Qwt's
    // default deletes its items with itself.
    auto *grid = new QwtPlotGrid;
    grid->attach(&plot);
    auto *curve = new QwtPlotCurve(QStringLiteral("Stalls"));
    QVector<double> x, y;
    // 81 points from -20.0 (i = 0) to 20.0 (i = 80), filling the x axis. The sine swings 10 around
    // 15, so y stays between 5 and 25, inside the 0 to 30 scale.
    for (int i = 0; i <= 80; ++i) {
        x.append(-20.0 + i * 0.5);
        y.append(15.0 + 10.0 * std::sin(i / 8.0));
    }
    curve->setSamples(x, y);
    curve->setPen(QColor(111, 220, 65), 2);
    curve->attach(&plot);
    auto *indicator = new MappingProgressIndicator(plot.canvas());
    // Two hand-driven futures stand for running jobs. No work is behind them: the progress is
    // whatever this function reports, 80 and 30 out of 100.
    QFutureInterface<void> first, second;
    QFutureWatcher<void> firstWatcher, secondWatcher;
    first.setProgressRange(0, 100);
    second.setProgressRange(0, 100);
    firstWatcher.setFuture(first.future());
    secondWatcher.setFuture(second.future());
    indicator->addWatcher(&firstWatcher);
    indicator->addWatcher(&secondWatcher);
    first.reportStarted();
    second.reportStarted();
    first.setProgressValue(80);
    second.setProgressValue(30);
    // A QFutureWatcher passes on start and progress through events, so without this the indicator
    // would not yet know of the values when the picture is taken.
    QApplication::processEvents();
    gallery.save(&plot, QStringLiteral("progress-over-plot"), QSize(560, 360));
    // Both futures are finished and the events delivered while watchers, indicator and plot still
    // exist, so that nothing is left running when they go out of scope.
    first.reportFinished();
    second.reportFinished();
    QApplication::processEvents();
}

} // namespace

CORVANA_GALLERY_PAGES("kit")
{
    headerPages(gallery);
    syncStatePages(gallery);
    progressPages(gallery);
}
