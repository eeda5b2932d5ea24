// The side view styled as the program styles it, over the gallery's small scenario with the SPL map of
// two pistons: cut along the line array (the current object, with its aim lines) and along a position
// (with its label).

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/sideviewplotcontrol.h"
#include "app/system/views/mapimage.h"
#include "app/system/views/sideviewwidget.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/views/galleryscenario.h"

#include "zangui/scaling/scaler.h"

#include <QComboBox>

namespace {

using namespace ViewsGallery;

// The values the program's style sheet gives the side view.
void styleAsSideView(SideViewWidget &view)
{
    view.setCanvasBackground(QColor(3, 21, 27));
    view.setProperty("gridColor", QColor(255, 255, 255, 25));
    view.setProperty("fontColor", QColor(Qt::white));
    view.setProperty("fontBackground", QBrush(QColor(3, 21, 27, 178)));
    view.setProperty("listenerObjectActiveBorderColor", QColor(Qt::white));
    view.setProperty("listenerObjectBorderColor", QColor(Qt::white));
    view.setProperty("speakerEdgeColor", QColor(227, 227, 227));
    view.setProperty("speakerEdgeInactiveColor", QColor(126, 240, 78));
    view.setProperty("aimLineBaseColor", QColor(223, 72, 200));
}

bool idle(const SideViewWidget &view)
{
    return view.futureWatcher().isFinished() && !view.mapImage().isRendering();
}

// Waits for a picture made after `made` pictures and for the view to stay idle past its update delay: a
// new plane's map starts on a timer, and until then the watcher holds the last plane's finished map.
void waitForPicture(const SideViewWidget &view, int made)
{
    for (int round = 0; round < 20; ++round) {
        waitUntil([&] { return view.mapImage().picturesMade() > made && idle(view); }, 20000);
        made = view.mapImage().picturesMade();
        waitUntil([] { return false; }, 60);
        if (idle(view) && view.mapImage().picturesMade() == made)
            return;
    }
}

// After a change that computes a new map (made: the pictures before it).
void settle(SideViewWidget &view, int made)
{
    waitForPicture(view, made);
    // The pistons are quiet: the colour map spans the levels they give, as a user would set it.
    double lowest = 1e9;
    double highest = -1e9;
    for (double dB : view.mappingData().valueMatrix()) {
        lowest = std::min(lowest, dB);
        highest = std::max(highest, dB);
    }
    if (highest > lowest) {
        const int before = view.mapImage().picturesMade();
        view.setSplLimits(QwtInterval(std::floor(lowest), std::ceil(highest)));
        waitForPicture(view, before); // in the new colours
    }
}

} // namespace

CORVANA_GALLERY_PAGES("views")
{
    const QSize size(900, 480);
    GalleryScenario scenario;
    SideViewWidget view(scenario.manager.get(), scenario.simulation);
    styleAsSideView(view);
    // At the picture's size from the start: a picture is made for the canvas as it stands.
    view.resize(ZanGui::Scaler().size(size));
    view.show();
    view.setCurrentObject(scenario.system);
    settle(view, 0);
    gallery.save(&view, QStringLiteral("sideview-line-array"), size);

    view.show(); // the gallery hides what it saved
    const int made = view.mapImage().picturesMade();
    view.setCurrentObject(scenario.positions.first());
    settle(view, made);
    // The pointer just above the position's foot, on its pin.
    view.setCurrentHighlightItem(
        view.findItemAtPosition(view.transformFrom3D(scenario.positions.first()->pos()) + QPointF(0.0, 0.3)));
    view.replot();
    waitUntil([&] { return !view.mapImage().isRendering(); }, 20000);
    gallery.save(&view, QStringLiteral("sideview-position"), size);
}
