// The plot group busy (a shown curve being computed) and filled (totals, filters and FIR taps of a
// two-way loudspeaker), and the phase plot following the outputs' latency.

#include "gallery/app/designer/plots/syntheticcurves.h"
#include "gallery/app/gallery.h"

#include "app/designer/document/presetmanager.h"
#include "app/designer/plots/phaseplot.h"
#include "app/designer/plots/phaseplotcontrol.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/plots/fircoeffplot.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/dpreset.h"
#include "zangui/widgets/accordeonwidget.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>

CORVANA_GALLERY_PAGES("designer/plots")
{
    QTemporaryDir folder;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const auto db = Qel::DbManager::makeProjectDbManager(&repository, QDir(folder.path()).filePath(QStringLiteral("working.db")));
    PresetManager manager(&repository, db.get(), 16);
    Zan::DPreset *preset = manager.workingPreset();
    preset->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device")), QStringLiteral("input"), 2);
    preset->writeValue(Zan::inputItemAddress(1).child(QStringLiteral("inputtype")), Zan::InputAes1, false);
    using Id = Qel::FullCurveId;
    {
        ScriptedCurveSource source(preset);
        SyntheticCurves::fill(source);
        source.completed.remove(Id(Qel::Net, Qel::InputSide, 0));
        PlotGroup group(&source, db.get(), nullptr);
        gallery.save(&group, QStringLiteral("plot-group-busy"), QSize(1000, 640));
    }
    {
        ScriptedCurveSource source(preset);
        SyntheticCurves::fill(source);
        source.muted = {1};
        PlotGroup group(&source, db.get(), nullptr);
        group.control()->setCheckedCurves({Id(Qel::Net, Qel::InputSide, 0), Id(Qel::MasterEq, Qel::InputSide, 0),
                                           Id(Qel::Net, Qel::OutputSide, 0), Id(Qel::Net, Qel::OutputSide, 1),
                                           Id(Qel::Iir, Qel::OutputSide, 0), Id(Qel::Iir, Qel::OutputSide, 1),
                                           Id(Qel::Fir, Qel::OutputSide, 0)});
        gallery.save(&group, QStringLiteral("plot-group-filled"), QSize(1000, 640));
        auto *accordeon = group.findChild<ZanGui::AccordeonWidget *>();
        accordeon->setWidgetOpen(group.phasePlot(), true);
        accordeon->setWidgetOpen(group.firCoeffPlot(), true);
        gallery.save(&group, QStringLiteral("plot-group-all-sections"), QSize(1000, 900));

        PhasePlot *phase = group.phasePlot();
        phase->setParent(nullptr);
        phase->control()->autoBox()->setChecked(true);
        gallery.save(phase, QStringLiteral("phase-plot-auto-offset"), QSize(700, 300));
        phase->setParent(&group);
    }
}
