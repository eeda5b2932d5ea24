/*
 * Keeps plain pointers to one dialog's controls, so that the code behind the dialog can reach a
 * control without looking it up by object name. The pointers have no initialisers, so a
 * default-initialised instance holds indeterminate values: setupUi comes first, and no member may
 * be read before it. The classes are only forward declared, which is enough for pointers; code
 * that calls a method on a control needs that class's own header.
 */
#pragma once

// The widgets of the beam-steering dialog, made in code with the object names the style sheet and the
// tests know them by.

class BeamsteeringSideView;
class BsdAreaDistributionPlot;
class DirectivityPlot;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolBox;
class QWidget;

namespace ZanGui {
// Declared inside its namespace because the same name at global scope would be a different type.
class LedIndicator;
}

// There is no destructor, so the end of the struct deletes no widget, and a copy points to the
// same widgets.
struct BeamsteeringDialogForm
{
    void setupUi(QDialog *dialog);

    QTabWidget *tabWidget;
    QWidget *tabMapping;
    QWidget *tabAreaDistribution;
    QWidget *tabDirectivity;
    BeamsteeringSideView *mapping;
    BsdAreaDistributionPlot *areaDistributionPlot;
    DirectivityPlot *directivityPlot;

    QGroupBox *areaSettings;
    QTableView *areasTable;
    QLabel *extraAreasMsg;
    QCheckBox *muteCeiling;
    QCheckBox *muteFloor;
    QCheckBox *muteWall;

    QGroupBox *momSettings;
    QComboBox *splDistributionBox;
    QComboBox *qualityBox;
    QSlider *contrastSlider;
    ZanGui::LedIndicator *stateIndicator;
    QPushButton *resetBeamButton;
    QPushButton *runOptimizerButton;
    QPushButton *advancedButton;

    QGroupBox *advancedGroup;
    QToolBox *toolBox;
    QSpinBox *nBeamsSpinBox;
    QSpinBox *orderSpinBox;
    QDoubleSpinBox *volumeWeightingBox;
    QDoubleSpinBox *silenceWeightingBox;
    QDoubleSpinBox *sampleSpacingBox;
    QDoubleSpinBox *sampleSpacingMRadBox;
    QCheckBox *allowGaussBox;
    QCheckBox *relPhaseBox;
    QSpinBox *nFreqNodesSpinBox;
    QDoubleSpinBox *notBelowFreqBox;
    QDoubleSpinBox *inertiaWeightingBox;
    QCheckBox *legacyRefBox;
    QComboBox *goStrategyBox;
    QDoubleSpinBox *dEParFBox;
    QDoubleSpinBox *dEInitBoundsBox;
    QSpinBox *populationBox;
    QCheckBox *goReducedBox;
    QDoubleSpinBox *xTolBox;
    QDoubleSpinBox *fTolBox;
    QCheckBox *useRelSpxBox;
    QDoubleSpinBox *deltaRelBox;
    QDoubleSpinBox *deltaAbsBox;
    QComboBox *freqInterpolationComboBox;
    QCheckBox *tightenULFBox;
    QPushButton *recomputeFirButton;
    QPushButton *analyserButton;

    QPushButton *applyButton;
    QPushButton *okButton;
    QPushButton *cancelButton;
};
