// The signal-flow window of a preset with two inputs: the first feeding a two-way loudspeaker (low
// crossover active, limiters "Simple" and "2 Band"), the second feeding nothing.

#include "gallery/app/designer/plots/syntheticcurves.h"
#include "gallery/app/gallery.h"

#include "app/designer/signalflow/signalflowwindow.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QApplication>

CORVANA_GALLERY_PAGES("designer/signalflow")
{
    SyntheticCurves::TwoInputDocument document;
    Zan::DPreset *preset = document.preset();
    // The item may have several children with this tag, and each of them is switched on. Output 1
    // is not touched, so the two ways differ in the picture.
    for (Zan::TreeItem *fir : preset->itemForAddress(Zan::outputItemAddress(0))->childrenByXmlTag(QStringLiteral("crossover-fir")))
        fir->setChildData(QStringLiteral("active"), true);
    const Zan::TIAddr limiter = Zan::outputItemAddress(1).child(Zan::LimiterTypeTag);
    // The item's own description turns the binary value 1 into the variant it expects, so the page
    // needs no knowledge of the stored type. Output 0 keeps its limiter, which gives the two ways
    // different ones.
    preset->writeValue(limiter, preset->itemForAddress(limiter)->description()->variantFromBinaryValue(1), false);

    // Built after the preset is prepared, so that source and window start from the finished
    // routing and filter settings.
    ScriptedCurveSource source(preset);
    SyntheticCurves::fill(source);
    SignalFlowWindow window(&source, preset);
    window.setActiveComponent({SignalFlow::Crossover, 1});
    window.setComponentTypeEnabled(SignalFlow::MasterEq, true);
    // Shown and given a round of events before sizeHint() is read, so that the layout has settled.
    window.show();
    QApplication::processEvents();
    gallery.save(&window, QStringLiteral("signal-flow-two-inputs"), window.sizeHint());
    // The same window is used again, and its size hint is asked for anew because a disabled
    // component type may change the layout.
    window.setComponentTypeEnabled(SignalFlow::Limiter, false);
    window.setActiveComponent({SignalFlow::Speaker, 0});
    gallery.save(&window, QStringLiteral("signal-flow-limiters-disabled"), window.sizeHint());
}
