// The plot group busy (a shown curve being computed) and filled (totals, filters and FIR taps of a
// two-way loudspeaker), and the phase plot following the outputs' latency.

#include "gallery/app/designer/plots/syntheticcurves.h"
#include "gallery/app/gallery.h"

#include "app/designer/plots/phaseplot.h"
#include "app/designer/plots/phaseplotcontrol.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/plots/fircoeffplot.h"
#include "zangui/widgets/accordeonwidget.h"

#include <QCheckBox>

CORVANA_GALLERY_PAGES("designer/plots")
{
    // Owns the project behind the two raw pointers below, so it has to live until the last plot
    // group is gone.
    SyntheticCurves::TwoInputDocument document;
    Zan::DPreset *preset = document.preset();
    Qel::DbManager *db = document.db.get();
    using Id = Qel::FullCurveId;
    {
        ScriptedCurveSource source(preset);
        SyntheticCurves::fill(source);
        // Has to follow fill(), which ends by marking everything complete. The spectrum stays in
        // the source and just the mark is taken away, so this one curve counts as still being
        // computed.
        source.completed.remove(Id(Qel::Net, Qel::InputSide, 0));
        PlotGroup group(&source, db, nullptr);
        gallery.save(&group, QStringLiteral("plot-group-busy"), QSize(1000, 640));
    }
    {
        ScriptedCurveSource source(preset);
        SyntheticCurves::fill(source);
        // Set before the group is built, so that output 1 is muted from the first drawing on.
        source.muted = {1};
        PlotGroup group(&source, db, nullptr);
        // Each id here is one that fill() has supplied. An id without data would leave a checked
        // curve with nothing to draw.
        group.control()->setCheckedCurves({Id(Qel::Net, Qel::InputSide, 0), Id(Qel::MasterEq, Qel::InputSide, 0),
                                           Id(Qel::Net, Qel::OutputSide, 0), Id(Qel::Net, Qel::OutputSide, 1),
                                           Id(Qel::Iir, Qel::OutputSide, 0), Id(Qel::Iir, Qel::OutputSide, 1),
                                           Id(Qel::Fir, Qel::OutputSide, 0)});
        gallery.save(&group, QStringLiteral("plot-group-filled"), QSize(1000, 640));
        auto *accordeon = group.findChild<ZanGui::AccordeonWidget *>();
        // The two sections are opened after the first picture, and the next one is 900 high
        // instead of 640 to hold them.
        accordeon->setWidgetOpen(group.phasePlot(), true);
        accordeon->setWidgetOpen(group.firCoeffPlot(), true);
        gallery.save(&group, QStringLiteral("plot-group-all-sections"), QSize(1000, 900));

        PhasePlot *phase = group.phasePlot();
        // Taken out of the group, the plot becomes a window of its own and can be pictured alone.
        // Meanwhile the group does not own it, so it is given back below and is then deleted along
        // with the group.
        phase->setParent(nullptr);
        phase->control()->autoBox()->setChecked(true);
        gallery.save(phase, QStringLiteral("phase-plot-auto-offset"), QSize(700, 300));
        phase->setParent(&group);
    }
}
