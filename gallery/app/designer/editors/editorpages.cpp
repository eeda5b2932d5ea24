// The block editors over the working preset of a designer document (a Jov module of type 150): the FIR
// editor per strategy, the EQ editor empty and with ten bands, the filter table with a surplus row, the
// copy-EQs dialog with a greyed sibling, the crossover control locked and unlocked, the output map and
// the limiter panel per limiter type.

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/document/workingpresetkeeper.h"
#include "app/designer/editors/copyeqstosiblingsdialog.h"
#include "app/designer/editors/crossovercontrol.h"
#include "app/designer/editors/crossoverfireditor.h"
#include "app/designer/editors/developereqtablemodel.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/jovchanneleditor.h"
#include "app/designer/editors/jovdeveloperfiltertablemodel.h"
#include "app/designer/editors/limitereditor.h"
#include "app/designer/editors/limiterthresholdcomponent.h"
#include "app/designer/editors/peaklimitereditor.h"
#include "app/designer/widgets/palette.h"
#include "gallery/app/designer/windowwidths.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devamplifier.h"
#include "qel/preset/devoutputs.h"
#include "qel/project/dbmanager.h"
#include "qel/project/measurementlistmodel.h"
#include "zangui/input/cautiousboxes.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Sets up one working preset and pictures the block editors over it. The page functions write
// values straight into the preset tree, through write(), addChild() or setNChildren(), then build
// or reload an editor and save it in the states wanted. They share that preset, so what one leaves
// behind the next one finds: the FIR page works on output 1, the EQ page on outputs 0 and 2, the
// filter page on output 3, and the crossover and limiter pages go back to output 0. Output numbers
// count from zero.
Zan::TIAddr output(int i)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, i};
}

void write(Zan::DPreset *preset, const Zan::TIAddr &addr, const QVariant &value)
{
    preset->writeValue(addr, value, false);
}

// Appends one active child under the parent address. The item is returned so that the caller can
// add further data, as the filter page does with the filter type. The parent address must exist in
// the preset, since its item is used unchecked.
Zan::TreeItem *addChild(Zan::DPreset *preset, const Zan::TIAddr &parent, const QString &tag, bool special)
{
    Zan::TreeItem *child = preset->itemForAddress(parent)->createChild(tag);
    child->setChildData(Zan::IsSpecialTag, special);
    child->setChildData(Zan::ActiveTag, true);
    return child;
}

void firPages(Gallery &gallery, PresetManager &manager, Zan::DPreset *preset)
{
    const Zan::TIAddr fir = output(1).child(Zan::CrossoverFirTag);
    // These two settings hold for all three states, so they are written once, before the editor is
    // built.
    write(preset, Zan::TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}, 4);
    write(preset, fir.child(Zan::IrWindowingTag), 2);
    CrossoverFirEditor editor(manager.measurementListModel(), manager.working(), manager.presetListModel(), preset, 1);
    editor.setStyleSheet(Palette::JovDeveloperStyleSheet); // as the designer window has it
    const struct
    {
        const char *name;
        bool active;
        int id;
    } states[] = {{"fir-editor-off", false, 0}, {"fir-editor-generated", true, 0}, {"fir-editor-imported", true, 254}};
    // One editor goes through the states in turn. The values are written first and reload() then
    // brings the editor up to date with them.
    for (const auto &s : states) {
        write(preset, fir.child(Zan::ActiveTag), s.active);
        write(preset, fir.child(Zan::AlgorithmIdTag), s.id);
        // Only the imported state needs coefficients. It comes last, so the two pictures before it
        // are taken without this block of 1024 zeros.
        if (s.id == 254)
            preset->itemForAddress(output(1).child(Zan::FirTag))->setData(Zan::variantFromFloatVector(FloatVector(1024, 0.f)));
        editor.reload();
        // The imported state shows 512, half of its 1024 coefficients; the empty optional stands
        // for no estimate in the other two.
        editor.showEstimatedLatencyValue(s.id == 254 ? std::optional<int>(512) : std::nullopt);
        // The generated state, active with id 0, gets 1100 of height; off and imported get 260.
        gallery.save(&editor, QString::fromLatin1(s.name),
                     QSize(DesignerWidths::Editor, s.active && s.id == 0 ? 1100 : 260));
    }
}

void eqPages(Gallery &gallery, Zan::DPreset *preset)
{
    // The preset may bring EQs of its own; they are removed so that the first picture is really
    // empty.
    preset->setNChildren(output(0), Zan::EqTag, 0);
    DeveloperEqTableModel model;
    EqEditor editor;
    editor.setStyleSheet(Palette::JovDeveloperStyleSheet);
    editor.init(preset, &model, QStringLiteral("EQ"), output(0), true);
    // One share per column; the six add up to 1.
    editor.setColumnWidths({0.09, 0.3, 0.22, 0.15, 0.15, 0.09});
    gallery.save(&editor, QStringLiteral("eq-editor-empty"), QSize(DesignerWidths::Editor, 420));
    const double hz[] = {40, 80, 125, 250, 500, 1000, 2000, 4000, 8000, 14000};
    const double gains[] = {4, -3, 2, -6, 3, -2, 5, -4, 2, -5};
    // Each band is written to the row that addElement() returns. The first band gets type 2, the
    // last type 8 and the eight between them type 4.
    for (int i = 0; i < 10; ++i) {
        const int row = model.addElement();
        model.setChildItemData(row, Zan::FrequencyTag, hz[i]);
        model.setChildItemData(row, Zan::GainTag, gains[i]);
        model.setChildItemData(row, Zan::EqTypeTag, i == 0 ? 2 : i == 9 ? 8 : 4);
    }
    // Row 4 is the fifth band, 500 Hz with a gain of 3; it shows how an inactive band looks among
    // active ones.
    model.setChildItemData(4, Zan::ActiveTag, false);
    gallery.save(&editor, QStringLiteral("eq-editor-10-bands"), QSize(DesignerWidths::Editor, 620));

    // Output 2 holds 18 plain EQs of 20: it cannot take three special ones more.
    preset->setNChildren(output(2), Zan::EqTag, 0);
    // Output 2 was cleared just before, so the count is exactly 18, and 18 + 3 = 21 goes past the
    // limit of 20.
    for (int i = 0; i < 18; ++i)
        addChild(preset, output(2), Zan::EqTag, false);
    for (int i = 0; i < 3; ++i)
        addChild(preset, output(0), Zan::EqTag, true);
    // With SpecialOnly the three special EQs just added are what is to be copied. The plain bands
    // on output 2 are there to use up its room.
    CopyEqsToSiblingsDialog dialog(preset, output(0), EqEditor::SpecialOnly, QStringLiteral("EQ"));
    // The hover text is read from the list's own tooltip, so the picture follows the dialog's
    // wording.
    gallery.saveWithHoverText(&dialog, QStringLiteral("copy-eqs-greyed-sibling"), QSize(319, 303),
                              QPoint(20, 40),
                              dialog.listView()->model()->index(1, 0).data(Qt::ToolTipRole).toString());
}

void filterPage(Gallery &gallery, Zan::DPreset *preset)
{
    preset->setNChildren(output(3), Zan::FilterTag, 0);
    write(preset, output(3).child(Zan::IsSpecialTag), true);
    // Three filters are created, so the surplus one is row 2, whose tooltip is read for the
    // picture below.
    for (int type : {0, 1, 0})
        addChild(preset, output(3), Zan::FilterTag, true)->setChildData(Zan::FilterTypeTag, type);
    JovDeveloperFilterTableModel model;
    EqEditor editor;
    editor.setStyleSheet(Palette::JovDeveloperStyleSheet);
    editor.init(preset, &model, QStringLiteral("IIR Filter"), output(3), false);
    model.setAddress(preset, output(3));
    editor.resize(500, 220);
    // The editor is shown and its events are processed first, so that the table is laid out before
    // a point in it is used for the hover text.
    editor.show();
    QApplication::processEvents();
    gallery.saveWithHoverText(&editor, QStringLiteral("filter-table-surplus"), QSize(500, 220), QPoint(40, 86),
                              model.index(2, 1).data(Qt::ToolTipRole).toString());
}

void crossoverPages(Gallery &gallery, Zan::DPreset *preset)
{
    CrossoverControl control(preset, 0);
    control.setStyleSheet(Palette::JovDeveloperStyleSheet); // as the designer window has it
    control.reload();
    control.resize(351, 197);
    // The locks are released explicitly, so the first picture does not depend on the state the
    // control starts in.
    for (QPushButton *lock : {control.frequencyLockButton(), control.characteristicLockButton(), control.orderLockButton()})
        lock->setChecked(false);
    gallery.save(&control, QStringLiteral("crossover-control-unlocked"), QSize(351, 160));
    control.frequencyLockButton()->setChecked(true);
    control.characteristicLockButton()->setChecked(true);
    control.orderLockButton()->setChecked(true);
    // The overlap button is pressed for the locked picture only.
    control.overlapActiveButton()->setChecked(true);
    gallery.save(&control, QStringLiteral("crossover-control-locked"), QSize(351, 160));

    // The four hardware outputs must exist before init() reads the preset.
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::HardwareOutputTag, 4);
    JovChannelEditor map;
    map.setStyleSheet(Palette::JovDeveloperStyleSheet); // as the designer window has it
    map.init(preset);
    // A changed channel and a pressed phase button show the map in use, not just its starting
    // state.
    map.channelBox(1)->setCurrentIndex(2);
    map.phaseButton(2)->setChecked(true);
    gallery.save(&map, QStringLiteral("output-map"), QSize(196, 150));
}

void limiterPages(Gallery &gallery, Zan::DPreset *preset)
{
    // The peak and RMS limiters of both bands are switched on before the editor is built, so that
    // its groups have active limiters to show.
    for (int band = 0; band < 2; ++band) {
        write(preset, output(0).child(Zan::BandPeakLimiterTag, band).child(Zan::ActiveTag), true);
        write(preset, output(0).child(Zan::BandRmsLimiterTag, band).child(Zan::ActiveTag), true);
    }
    LimiterEditor editor(Qel::Dev::getAmpCharacteristic(preset), preset, 0);
    editor.setStyleSheet(Palette::JovDeveloperStyleSheet); // as the designer window has it
    editor.reload();
    const char *names[] = {"limiter-simple", "limiter-2-band", "limiter-custom", "limiter-off"};
    const int heights[] = {700, 1100, 1900, 330};
    // The index picks the selector entry, the picture name and the height together, so the two
    // arrays must keep the selector's order: entry 2 is limiter-custom with a height of 1900.
    for (int type = 0; type < 4; ++type) {
        editor.limiterTypeSelector()->setCurrentIndex(type);
        if (type == 0) {
            // A user-controllable limiter on a plain output: the warning beside the box shows.
            write(preset, output(0).child(Zan::IsSpecialTag), false);
            // Written in the first pass only, but it stays in the preset for the three pictures
            // that follow.
            write(preset, output(0).child(Zan::LimiterConfigurableTag), true);
        }
        // A threshold above what the amplifier delivers is marked.
        QDoubleSpinBox *watt = editor.peakLFGroup()->thresholdBox()->wattBox();
        // The value is derived from the maximum on every pass: a maximum of 1000 gives a threshold
        // of 1200. A spin box clamps to its range, so the box must reach beyond the maximum for
        // the mark to appear.
        watt->setValue(editor.maximumPowerBox()->value() + 200);
        editor.show();
        QApplication::processEvents();
        gallery.save(&editor, QString::fromLatin1(names[type]), QSize(DesignerWidths::Editor, heights[type]));
    }
}

} // namespace

CORVANA_GALLERY_PAGES("designer/editors")
{
    QTemporaryDir folder;
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const auto db = Qel::DbManager::makeProjectDbManager(&repository, QDir(folder.path()).filePath(QStringLiteral("working.db")));
    PresetManager manager(&repository, db.get(), 16);
    manager.deviceType()->setCurrentDeviceTypeId(Zan::DeviceTypeId(150));
    manager.project()->clearProject();
    // Fetched only after the device type has been set and the project cleared, so the pages work
    // on the preset that results from both.
    Zan::DPreset *preset = manager.workingPreset();
    // Has to come before the pages, which address outputs 0 to 3.
    Qel::Dev::setNRealOutputs(preset, 4);
    firPages(gallery, manager, preset);
    eqPages(gallery, preset);
    filterPage(gallery, preset);
    crossoverPages(gallery, preset);
    limiterPages(gallery, preset);
}
