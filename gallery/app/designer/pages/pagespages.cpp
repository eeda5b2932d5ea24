// The configuration pages (the speakers page also blocked by an older FIR version) over the working preset of a designer document (Jov module 65, developer type
// 6500, and the controller 134 without digital inputs), the crossover target plot and the resource panel
// in its three fills, and the preset overview for a project without vendor and for type 134.

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/pages/basicconfigurationwidget.h"
#include "app/designer/pages/crossoverconfigurationwidget.h"
#include "app/designer/pages/eqconfigurationwidget.h"
#include "app/designer/pages/inputconfigurationwidget.h"
#include "app/designer/pages/limiterconfigurationwidget.h"
#include "app/designer/pages/presetoverviewwidget.h"
#include "app/designer/pages/resourceoverviewwidget.h"
#include "app/designer/pages/targetfrplot.h"
#include "app/designer/widgets/palette.h"
#include "gallery/app/designer/windowwidths.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devoutputs.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/project/resourcechecker.h"
#include "zan/filters/crossovertarget.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/preseterrorreport.h"
#include "zan/preset/treetags.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <cmath>
#include <complex>

namespace {

// A Linkwitz-Riley-like low or high pass of the given order at the corner.
class SlopeTarget : public Zan::CrossoverTarget
{
public:
    // A corner of 0 switches its side off: (0, 120, 4) is a low pass, (1800, 0, 4) a high pass,
    // (120, 1800, 4) a band pass, and (0, 0, 1) stays at 1.0 everywhere.
    SlopeTarget(double lowHz, double highHz, int order) : m_lowHz(lowHz), m_highHz(highHz), m_order(order) {}
    std::complex<double> valueAt(double omega) const override
    {
        // The argument is an angular frequency in rad/s, while the corners are in hertz, hence the
        // division by 2 pi.
        const double f = omega / 6.283185307179586;
        double magnitude = 1.0;
        // At the corner the power is 1, so the magnitude is 1 / sqrt(2), about -3 dB. An octave
        // below it, order 4 gives 2^8 = 256 and about -24 dB. At f = 0 the quotient becomes
        // infinite and the magnitude 0.
        if (m_lowHz > 0)
            magnitude /= std::sqrt(1.0 + std::pow(m_lowHz / f, 2 * m_order));
        if (m_highHz > 0)
            magnitude /= std::sqrt(1.0 + std::pow(f / m_highHz, 2 * m_order));
        // The real number becomes a complex value with no imaginary part, so these targets carry a
        // level but no phase.
        return magnitude;
    }

private:
    double m_lowHz, m_highHz;
    int m_order;
};

void setOutputs(Zan::DPreset *preset, int n)
{
    // This only adds outputs: a preset that already has n or more keeps them all. The loop ends
    // because each call raises the count it tests.
    while (Qel::Dev::nRealOutputs(preset) < n)
        Qel::Dev::addRealOutput(preset);
    // Both repairs run once, after the last output has been added, so that they see the final
    // number of channels.
    Qel::Dev::restoreConsistencyAfterAddingChannels(preset);
    Qel::Dev::restoreDefaultXoverLockSetup(preset);
}

// Page must be a widget that can be built from a PresetManager pointer and has an init() method.
// Each call builds a new page, so a picture shows the working preset as it is at that moment, and
// writes made between two calls appear in the later one.
template <typename Page>
void savePage(Gallery &gallery, PresetManager &manager, const QString &name, const QSize &size)
{
    Page page(&manager);
    page.setStyleSheet(Palette::JovDeveloperStyleSheet); // as the designer window has it
    page.init();
    gallery.save(&page, name, size);
}

void resourcePanels(Gallery &gallery, PresetManager &manager)
{
    using Resource = Qel::ResourceChecker::CountedResource;
    using Report = Zan::PresetErrorReport;
    // One panel serves all three pictures, and the fills add up: a bar that is not filled again
    // keeps its last value in the next picture.
    ResourceOverviewWidget panel(&manager);
    panel.setTitle(QStringLiteral("Preset Status"));
    panel.setStyleSheet(Palette::JovDeveloperStyleSheet);
    gallery.save(&panel, QStringLiteral("resource-panel-green"), QSize(210, 200));

    // Both bars stay just under their limits: 3700 of 4096 is about 90 %, and 18 of 20 is 90 %.
    ResourceOverviewWidget::fillBar(panel.firTapsBar(), Resource(3700, 4096));
    ResourceOverviewWidget::fillBar(panel.biquadsBar(), Resource(18, 20));
    gallery.save(&panel, QStringLiteral("resource-panel-amber"), QSize(210, 200));

    // Now the limits are exceeded: 5120 of 4096 taps is 125 %. The biquads bar still shows 18 of
    // 20 from the step before.
    ResourceOverviewWidget::fillBar(panel.firTapsBar(), Resource(5120, 4096));
    // A demand against a limit of 0 is a case of its own, because no percentage can be formed from
    // it.
    ResourceOverviewWidget::fillBar(panel.delayMemoryBar(), Resource(12, 0));
    ResourceOverviewWidget::fillBar(panel.inputsBar(), Resource(3, 2));
    // The text is built from two hand-made reports of different kinds, each with the address of
    // one output, and does not depend on the working preset. The next picture is 40 higher than
    // the others to give it room.
    panel.messageLabel()->setText(ResourceOverviewWidget::messageText(
        {{Report::SoftRangeViolation, {Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/target-delay"))}},
         {Report::Inconsistency, {Zan::TIAddr::fromString(QStringLiteral("/device/output[1]/fir-latency"))}}},
        true));
    gallery.save(&panel, QStringLiteral("resource-panel-red"), QSize(210, 240));
}

void targetPlot(Gallery &gallery)
{
    TargetFrPlot plot;
    // Neighbouring outputs share their corners, 120 Hz between 0 and 1 and 1800 Hz between 1 and
    // 2, so the curves cross there.
    plot.replotOutput(0, SlopeTarget(0, 120, 4));
    plot.replotOutput(1, SlopeTarget(120, 1800, 4));
    plot.replotOutput(2, SlopeTarget(1800, 0, 4));
    // Output 3 gets a flat curve and is then hidden, so the plot also has to cope with an output
    // that has data but is switched off.
    plot.replotOutput(3, SlopeTarget(0, 0, 1));
    // The flag comes first and the output second. Swapped arguments would still compile, since
    // bool and int convert into each other, and would address output 0.
    plot.setOutputVisible(false, 3);
    gallery.save(&plot, QStringLiteral("target-plot"), QSize(420, 220));
}

} // namespace

CORVANA_GALLERY_PAGES("designer/pages")
{
    // Declared before the database manager, so the folder outlives the database file opened inside
    // it.
    QTemporaryDir folder;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const auto db = Qel::DbManager::makeProjectDbManager(&repository, QDir(folder.path()).filePath(QStringLiteral("working.db")));
    PresetManager manager(&repository, db.get(), 16);
    manager.deviceType()->setCurrentDeviceTypeId(Zan::DeviceTypeId(65));
    manager.project()->clearProject();
    // The four outputs must exist before the next statement, which writes to the last of them,
    // index 3, and switches its input off.
    setOutputs(manager.workingPreset(), 4);
    manager.workingPreset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 3, Zan::InputTypeTag},
                                        int(Zan::InputOff), false);

    savePage<InputConfigurationWidget>(gallery, manager, QStringLiteral("inputs-page-digital"), QSize(DesignerWidths::Page, 700));
    savePage<EqConfigurationWidget>(gallery, manager, QStringLiteral("eq-page"), QSize(DesignerWidths::Page, 900));
    savePage<LimiterConfigurationWidget>(gallery, manager, QStringLiteral("limiter-page"), QSize(DesignerWidths::Page, 900));
    savePage<BasicConfigurationWidget>(gallery, manager, QStringLiteral("speakers-page"), QSize(DesignerWidths::Page, 1000));
    // The types are written to the same preset one after the other, so type 4 is still set when
    // the blocked pages are pictured.
    for (int type : {0, 2, 4}) {
        manager.workingPreset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}, type, false);
        // This write is not undone: output 1 has measurement id 0 in the pictures of type 2 and of
        // type 4, but not in that of type 0.
        if (type == 2)
            manager.workingPreset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 1, Zan::MeasurementIdTag}, 0, false);
        savePage<CrossoverConfigurationWidget>(gallery, manager, QStringLiteral("crossover-page-type%1").arg(type),
                                               QSize(DesignerWidths::Page, 1000));
    }
    // Outputs 0 to 2 get an active FIR crossover, output 0 with algorithm 1 and the other two with
    // 254, while output 3 is left alone. It comes after the normal pages because the values stay
    // in the preset from here on, also for the resource panels and the saved "Front Fill".
    for (int o = 0; o < 3; ++o) {
        const Zan::TIAddr fir{Zan::DeviceTag, Zan::OutputTag, o, Zan::CrossoverFirTag};
        manager.workingPreset()->writeValue(fir.child(Zan::ActiveTag), true, false);
        manager.workingPreset()->writeValue(fir.child(Zan::AlgorithmIdTag), o == 0 ? 1 : 254, false);
    }
    savePage<BasicConfigurationWidget>(gallery, manager, QStringLiteral("speakers-page-blocked"), QSize(DesignerWidths::Page, 700));
    savePage<CrossoverConfigurationWidget>(gallery, manager, QStringLiteral("crossover-page-blocked"), QSize(DesignerWidths::Page, 700));
    resourcePanels(gallery, manager);
    targetPlot(gallery);

    // Serves as the window for the project dialogs and is not pictured itself. Declared before
    // projectUi, it is still there when projectUi is destroyed.
    QWidget window;
    ProjectManagementUI projectUi(&manager, &window);
    manager.presetListModel()->addNewRow();
    manager.presetListModel()->savePresetToNewRow(QStringLiteral("Front Fill"), manager.workingPreset());
    {
        // The block ends the overview before the device type changes below, so the second picture
        // comes from a widget built for the new type.
        PresetOverviewWidget overview(&manager, db->projectSettings(), &projectUi);
        overview.selectFirstPreset();
        gallery.save(&overview, QStringLiteral("preset-overview-not-set"), QSize(DesignerWidths::Overview, 420));
    }

    manager.deviceType()->setCurrentDeviceTypeId(Zan::DeviceTypeId(134));
    manager.project()->clearProject();
    {
        PresetOverviewWidget overview(&manager, db->projectSettings(), &projectUi);
        overview.selectFirstPreset();
        gallery.save(&overview, QStringLiteral("preset-overview-134"), QSize(DesignerWidths::Overview, 320));
    }
    savePage<InputConfigurationWidget>(gallery, manager, QStringLiteral("inputs-page-no-digital"), QSize(DesignerWidths::Page, 500));
    // Unlike the panel in resourcePanels(), this one gets no style sheet and no hand-filled bars:
    // it shows what the panel itself makes of the preset of type 134.
    ResourceOverviewWidget panel(&manager);
    panel.setTitle(QStringLiteral("Preset Status"));
    gallery.save(&panel, QStringLiteral("resource-panel-134"), QSize(210, 160));
}
