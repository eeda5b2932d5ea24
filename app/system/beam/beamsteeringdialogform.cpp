/*
 * Builds the widget tree of the beam-steering dialog in code and leaves pointers to it in the
 * form's members, through which the dialog reads and fills it. Small helpers create, name and
 * limit single widgets, and setupUi puts them together: result tabs, area settings, optimiser
 * settings, the advanced panel and the buttons, then the grid and the tab order. No signals are
 * connected here. The ranges, decimals and order of entries chosen here limit what the dialog's
 * other code can show and read back.
 */
#include "app/system/beam/beamsteeringdialogform.h"

#include "app/system/kit/dialogsizing.h"

#include "app/system/beam/beamsteeringsideview.h"
#include "app/system/beam/bsdareadistributionplot.h"
#include "app/system/beam/directivityplot.h"
#include "zangui/meters/ledindicator.h"
#include "zangui/scaling/scaler.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// Returns the widget under its own type, so creating, naming and storing it fit in one expression.
// Style sheets and findChild look widgets up by object name, so a changed name can silently break
// such a lookup.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Both bounds are included, and a value set from code outside them is clamped, not refused.
QSpinBox *spinBox(QWidget *parent, const char *name, int lo, int hi)
{
    auto *box = named(new QSpinBox(parent), name);
    box->setRange(lo, hi);
    return box;
}

// Decimals go before the range because QDoubleSpinBox rounds its bounds to the decimals in force.
// With the default of two, a lower bound of 1e-6 would become 0; with six set first it stays 1e-6.
// Values are rounded as well: 0.567 in a two-decimal box reads back as 0.57.
QDoubleSpinBox *doubleBox(QWidget *parent, const char *name, double lo, double hi, int decimals, double step)
{
    auto *box = named(new QDoubleSpinBox(parent), name);
    box->setDecimals(decimals);
    box->setRange(lo, hi);
    box->setSingleStep(step);
    return box;
}

// Holds valueChanged back until typing ends with Enter or a loss of focus. Typing 0.25 then gives
// one change instead of passing through 0.2 on the way; the arrows still signal at once.
QDoubleSpinBox *untracked(QDoubleSpinBox *box)
{
    box->setKeyboardTracking(false);
    return box;
}

// Makes the step follow the value, one power of ten below it, in place of the fixed step from
// doubleBox: at 250 an arrow click moves by 10, at 30 by 1. The step does not go below the last
// decimal shown.
QDoubleSpinBox *adaptive(QDoubleSpinBox *box)
{
    box->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    return named(new QCheckBox(text, parent), name);
}

QLabel *heading(QWidget *parent, const char *name, const QString &text)
{
    return named(new QLabel(text, parent), name);
}

} // namespace

// Call once per dialog, before any member pointer is used. The widgets belong to the dialog
// through their parents, so the form must not delete them, and its pointers dangle once the dialog
// is gone.
void BeamsteeringDialogForm::setupUi(QDialog *dialog)
{
    dialog->resize(Kos::Kep::openingDialogSize(dialog, QSize(1067, 908)));
    dialog->setWindowTitle(QDialog::tr("Dialog"));
    auto *grid = new QGridLayout(dialog);

    tabWidget = named(new QTabWidget(dialog), "tabWidget");
    // The pages start without a parent and addTab below takes them over; a page that is never
    // added would leak.
    tabMapping = named(new QWidget, "tabMapping");
    tabAreaDistribution = named(new QWidget, "tabAreaDistribution");
    tabDirectivity = named(new QWidget, "tabDirectivity");
    mapping = named(new BeamsteeringSideView(tabMapping), "mapping");
    mapping->setMinimumHeight(150);
    areaDistributionPlot = named(new BsdAreaDistributionPlot(tabAreaDistribution), "areaDistributionPlot");
    directivityPlot = named(new DirectivityPlot(tabDirectivity), "directivityPlot");
    directivityPlot->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    const std::pair<QWidget *, QWidget *> pages[] = {
        {tabMapping, mapping}, {tabAreaDistribution, areaDistributionPlot}, {tabDirectivity, directivityPlot}};
    for (const auto &page : pages)
        (new QVBoxLayout(page.first))->addWidget(page.second);
    tabWidget->addTab(tabMapping, QDialog::tr("Mapping"));
    tabWidget->addTab(tabAreaDistribution, QDialog::tr("SPL Distribution"));
    tabWidget->addTab(tabDirectivity, QDialog::tr("Directivity"));
    tabWidget->setCurrentIndex(0);

    areaSettings = named(new QGroupBox(QDialog::tr("Area Settings"), dialog), "areaSettings");
    auto *areaLayout = new QVBoxLayout(areaSettings);
    areaLayout->setSizeConstraint(QLayout::SetMinimumSize);
    areasTable = named(new QTableView(areaSettings), "areasTable");
    // Hidden headers still lay out the cells, which is why the stretch of the last column is set
    // on one below.
    areasTable->horizontalHeader()->hide();
    areasTable->verticalHeader()->hide();
    areasTable->setMinimumHeight(100);
    areasTable->setMaximumHeight(150);
    areasTable->setFocusPolicy(Qt::NoFocus);
    // With every trigger on, a single click opens the editor of an editable cell, so cells act
    // like controls rather than rows to select.
    areasTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    areasTable->setSelectionMode(QAbstractItemView::NoSelection);
    areasTable->setShowGrid(false);
    areasTable->horizontalHeader()->setStretchLastSection(true);
    extraAreasMsg = named(new QLabel(areaSettings), "extraAreasMsg");
    extraAreasMsg->setWordWrap(true);
    muteCeiling = checkBox(areaSettings, "muteCeiling", QDialog::tr("Mute Ceiling"));
    muteCeiling->setToolTip(QDialog::tr("Suppress upwards radiation"));
    muteFloor = checkBox(areaSettings, "muteFloor", QDialog::tr("Mute Floor"));
    muteFloor->setToolTip(QDialog::tr("Suppress sound <i>in front of</i> audience"));
    muteWall = checkBox(areaSettings, "muteWall", QDialog::tr("Mute Wall"));
    muteWall->setToolTip(QDialog::tr("Suppress sound <i>behind</i> audience"));
    for (QWidget *w : std::initializer_list<QWidget *>{areasTable, extraAreasMsg, muteCeiling, muteFloor, muteWall})
        areaLayout->addWidget(w);

    momSettings = named(new QGroupBox(QDialog::tr("MOM Settings"), dialog), "momSettings");
    auto *mom = new QGridLayout(momSettings);
    // Besides a minimum this caps the group at the layout's maximum size, whereas the area group
    // above gets a minimum only.
    mom->setSizeConstraint(QLayout::SetMinAndMaxSize);
    mom->setColumnStretch(1, 1);
    // Starts empty. loadBeamBlobFromObjPreset looks an entry up by its item data, so whoever fills
    // the box must attach the distribution type to each entry.
    splDistributionBox = named(new QComboBox(momSettings), "splDistributionBox");
    mom->addWidget(heading(momSettings, "label", QDialog::tr("SPL Distribution")), 0, 0);
    mom->addWidget(splDistributionBox, 0, 1);
    qualityBox = named(new QComboBox(momSettings), "qualityBox");
    mom->addWidget(heading(momSettings, "qualityLabel", QDialog::tr("Algorithm")), 1, 0);
    mom->addWidget(qualityBox, 1, 1);
    mom->addWidget(heading(momSettings, "label_15", QDialog::tr("Priority")), 2, 0);
    auto *priority = new QHBoxLayout;
    QLabel *splLabel = heading(momSettings, "label_16", QDialog::tr("SPL"));
    splLabel->setToolTip(QDialog::tr("<html><head/><body><p>Maximize SPL on <span style=\" font-weight:700;\">Sound</span> "
                                     "areas. Ignore <span style=\" font-weight:700;\">Silence</span> areas.</p></body></html>"));
    contrastSlider = named(new QSlider(Qt::Horizontal, momSettings), "contrastSlider");
    // Five positions, from SPL at 0 to Contrast at 4. loadBeamBlobFromObjPreset checks the same
    // bounds by number, so change both together.
    contrastSlider->setRange(0, 4);
    contrastSlider->setPageStep(1);
    QLabel *contrastLabel = heading(momSettings, "label_17", QDialog::tr("Contrast"));
    contrastLabel->setToolTip(
        QDialog::tr("<html><head/><body><p>Maximize contrast in SPL between <span style=\" font-weight:700;\">Sound</span> "
                    "and <span style=\" font-weight:700;\">Silence</span> areas. Suppress side lobes, sometimes at the cost "
                    "of somewhat lower overall SPL.</p></body></html>"));
    priority->addWidget(splLabel);
    priority->addWidget(contrastSlider, 1);
    priority->addWidget(contrastLabel);
    mom->addLayout(priority, 2, 1);
    stateIndicator = named(new ZanGui::LedIndicator(momSettings), "stateIndicator");
    mom->addWidget(stateIndicator, 4, 0, 2, 1, Qt::AlignCenter);
    resetBeamButton = named(new QPushButton(QDialog::tr("Reset Beam"), momSettings), "resetBeamButton");
    mom->addWidget(resetBeamButton, 4, 1);
    runOptimizerButton = named(new QPushButton(QDialog::tr("Run MOM"), momSettings), "runOptimizerButton");
    runOptimizerButton->setProperty("important", true);
    mom->addWidget(runOptimizerButton, 5, 1);
    advancedButton = named(new QPushButton(QDialog::tr("Advanced"), momSettings), "advancedButton");
    advancedButton->setCheckable(true);
    mom->addWidget(advancedButton, 7, 1);

    advancedGroup = named(new QGroupBox(QDialog::tr("Advanced"), dialog), "advancedGroup");
    // Wide enough for the labels and boxes of the tool box pages without a sideways scroll bar.
    advancedGroup->setMinimumWidth(ZanGui::Scaler(dialog).px(290));
    auto *advanced = new QVBoxLayout(advancedGroup);
    advanced->addWidget(heading(advancedGroup, "label_2", QDialog::tr("<h2>Optimizer</h2>")));
    toolBox = named(new QToolBox(advancedGroup), "toolBox");
    // Like the tab pages, the three tool box pages have no parent until addItem adopts them.
    auto *target = new QWidget;
    auto *targetForm = new QFormLayout(target);
    nBeamsSpinBox = spinBox(target, "nBeamsSpinBox", 1, 10);
    orderSpinBox = spinBox(target, "orderSpinBox", 1, 7);
    volumeWeightingBox = untracked(doubleBox(target, "volumeWeightingBox", 0, 10, 2, 0.1));
    silenceWeightingBox = untracked(doubleBox(target, "silenceWeightingBox", 0, 10, 2, 0.1));
    sampleSpacingBox = untracked(adaptive(doubleBox(target, "sampleSpacingBox", 0.01, 10, 2, 0.01)));
    sampleSpacingBox->setSuffix(QStringLiteral(" m"));
    // Zero decimals make this double box count whole milliradians, from 1 up, so the spacing
    // cannot reach 0.
    sampleSpacingMRadBox = untracked(adaptive(doubleBox(target, "sampleSpacingMRadBox", 1, 1000, 0, 1)));
    sampleSpacingMRadBox->setSuffix(QStringLiteral(" mrad"));
    allowGaussBox = checkBox(target, "allowGaussBox", QDialog::tr("Gauß Amplitude"));
    relPhaseBox = checkBox(target, "relPhaseBox", QDialog::tr("Relative Phase"));
    nFreqNodesSpinBox = spinBox(target, "nFreqNodesSpinBox", 3, 200);
    notBelowFreqBox = doubleBox(target, "notBelowFreqBox", 20, 500, 0, 10);
    notBelowFreqBox->setSuffix(QStringLiteral(" Hz"));
    inertiaWeightingBox = adaptive(doubleBox(target, "inertiaWeightingBox", 0, 1000, 2, 0.01));
    legacyRefBox = checkBox(target, "legacyRefBox", QDialog::tr("Use Legacy Ref"));
    targetForm->addRow(QDialog::tr("N Beams"), nBeamsSpinBox);
    targetForm->addRow(QDialog::tr("Order"), orderSpinBox);
    targetForm->addRow(QDialog::tr("Loudness Weight"), volumeWeightingBox);
    targetForm->addRow(QDialog::tr("Silence Weight"), silenceWeightingBox);
    targetForm->addRow(QDialog::tr("Smp Spacing (dist)"), sampleSpacingBox);
    targetForm->addRow(QDialog::tr("Smp Spacing (angle)"), sampleSpacingMRadBox);
    targetForm->addRow(allowGaussBox);
    targetForm->addRow(relPhaseBox);
    targetForm->addRow(QDialog::tr("N Freq Nodes"), nFreqNodesSpinBox);
    targetForm->addRow(QDialog::tr("Not Below"), notBelowFreqBox);
    targetForm->addRow(QDialog::tr("Inertia Weight"), inertiaWeightingBox);
    targetForm->addRow(legacyRefBox);
    auto *global = new QWidget;
    auto *globalForm = new QFormLayout(global);
    goStrategyBox = named(new QComboBox(global), "goStrategyBox");
    // The index is the value: optimizerParamsUi passes it on as goStrategy, 0 for Diff Evolution
    // and 1 for Partikelschwarm. Put new entries at the end, or an index kept from before selects
    // another strategy.
    goStrategyBox->addItems({QDialog::tr("Diff Evolution"), QDialog::tr("Partikelschwarm")});
    dEParFBox = doubleBox(global, "dEParFBox", 0, 1, 2, 0.1);
    dEInitBoundsBox = doubleBox(global, "dEInitBoundsBox", 0, 1, 3, 0.1);
    populationBox = spinBox(global, "populationBox", 0, 1000000);
    // One fixed step would suit only part of a range up to a million; at 5000 this one moves by
    // 100.
    populationBox->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    goReducedBox = checkBox(global, "goReducedBox", QDialog::tr("GO Reduced Ansatz"));
    globalForm->addRow(QDialog::tr("GO Strategy"), goStrategyBox);
    globalForm->addRow(QDialog::tr("DE Par F"), dEParFBox);
    globalForm->addRow(QDialog::tr("GO Init Bounds"), dEInitBoundsBox);
    globalForm->addRow(QDialog::tr("GO Population"), populationBox);
    globalForm->addRow(goReducedBox);
    auto *local = new QWidget;
    auto *localForm = new QFormLayout(local);
    xTolBox = doubleBox(local, "xTolBox", 1e-6, 1, 6, 1e-6);
    fTolBox = doubleBox(local, "fTolBox", 1e-6, 1, 6, 1e-6);
    useRelSpxBox = checkBox(local, "useRelSpxBox", QDialog::tr("Rel Dim Spx0"));
    deltaRelBox = doubleBox(local, "deltaRelBox", 0.0001, 1, 4, 0.01);
    deltaAbsBox = doubleBox(local, "deltaAbsBox", 1e-6, 10, 6, 0.01);
    localForm->addRow(QDialog::tr("xTol"), xTolBox);
    localForm->addRow(QDialog::tr("fTol"), fTolBox);
    localForm->addRow(useRelSpxBox);
    localForm->addRow(QDialog::tr("Spx0 Delta rel"), deltaRelBox);
    localForm->addRow(QDialog::tr("Spx0 Delta abs"), deltaAbsBox);
    // For display only: syncOptimParamsToUI puts fixed numbers in them and optimizerParamsUi does
    // not read them, so an edit would not reach the parameters.
    for (QWidget *w : std::initializer_list<QWidget *>{xTolBox, fTolBox, useRelSpxBox, deltaRelBox, deltaAbsBox})
        w->setEnabled(false);
    toolBox->addItem(target, QDialog::tr("Target"));
    toolBox->addItem(global, QDialog::tr("Global Optimizer"));
    toolBox->addItem(local, QDialog::tr("Local Optimizer"));
    toolBox->setCurrentIndex(0);
    advanced->addWidget(toolBox, 1); // the room below goes to the pages, not between the boxes
    advanced->addWidget(heading(advancedGroup, "label_7", QDialog::tr("<h2>FIRization</h2>")));
    auto *fir = new QFormLayout;
    freqInterpolationComboBox = named(new QComboBox(advancedGroup), "freqInterpolationComboBox");
    // Passed on by index as itpStrategy: 0 Monotone Cubic, 1 Barycentric Rational, 2 Linear. As
    // with the strategy box, append entries and do not reorder them.
    freqInterpolationComboBox->addItems(
        {QDialog::tr("Monotone Cubic"), QDialog::tr("Barycentric Rational"), QDialog::tr("Linear")});
    tightenULFBox = checkBox(advancedGroup, "tightenULFBox", QDialog::tr("Tighten ULF"));
    fir->addRow(QDialog::tr("Interpolation"), freqInterpolationComboBox);
    fir->addRow(tightenULFBox);
    advanced->addLayout(fir);
    recomputeFirButton = named(new QPushButton(QDialog::tr("Recompute FIR"), advancedGroup), "recomputeFirButton");
    advanced->addWidget(recomputeFirButton);
    advanced->addWidget(heading(advancedGroup, "label_8", QDialog::tr("<h2>Diagnostics</h2>")));
    analyserButton = named(new QPushButton(QDialog::tr("Show Analyzer"), advancedGroup), "analyserButton");
    advanced->addWidget(analyserButton);

    auto *buttons = new QHBoxLayout;
    applyButton = named(new QPushButton(QDialog::tr("Apply to Scenario"), dialog), "applyButton");
    applyButton->setToolTip(QDialog::tr("Apply and keep dialogue open"));
    okButton = named(new QPushButton(QDialog::tr("Use in Scenario and Finish"), dialog), "okButton");
    okButton->setToolTip(QDialog::tr("Use and close dialogue"));
    cancelButton = named(new QPushButton(QDialog::tr("Cancel"), dialog), "cancelButton");
    // In a QDialog a push button is auto-default unless told otherwise, and Enter in a spin box
    // could then press it. It is switched off for these two and for Cancel, so that Enter does not
    // apply, finish or cancel by accident.
    for (QPushButton *b : {applyButton, okButton}) {
        b->setProperty("important", true);
        b->setAutoDefault(false);
    }
    cancelButton->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(applyButton);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    // The tabs fill rows 0 and 1 over the first two columns, the two settings groups share row 2,
    // the buttons take row 3, and the advanced panel runs down the third column beside them all.
    grid->addWidget(tabWidget, 0, 0, 2, 2);
    grid->addWidget(advancedGroup, 0, 2, 5, 1);
    grid->addWidget(areaSettings, 2, 0);
    grid->addWidget(momSettings, 2, 1);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Spare height goes to the tabs and spare width to the first two columns; the advanced column
    // has no stretch and so does not compete for it.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Comes last because setTabOrder needs both widgets in one window, and the groups and pages
    // have their parents by now.
    QWidget::setTabOrder(tabWidget, muteCeiling);
    const QWidget *order[] = {muteCeiling, muteFloor, muteWall, splDistributionBox, qualityBox, resetBeamButton,
                              runOptimizerButton, advancedButton, applyButton, okButton, cancelButton, toolBox};
    // Each call puts one widget right after the one before it, so the pairs must run from front to
    // back. Twelve entries give eleven calls; testing i + 1 keeps order[i + 1] inside the array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget *>(order[i]), const_cast<QWidget *>(order[i + 1]));
}
