/*
 * Holds plain pointers to the widgets and layouts of the page, so that the tab's methods can reach
 * them without lookups by name. Each pointer starts as null, and setupUi fills those down to the
 * footer. The struct deletes nothing: widgets are made as children of the form, and layouts pass
 * to the form through the layout they are added to.
 */
#pragma once

// The parts of the logical-channel tab, built by setupUi.

#include "app/devices/krel/tablogicalchannel.h"

class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QwtScaleWidget;

namespace ZanGui {
class Amp2EqTableModel;
class ColourButton;
class Delay192Editor;
class FancySlider;
class JcEqGui;
class LineEdit;
class ScaleLevelMeter;
class Scaler;
class UiPresetConnector;
} // namespace ZanGui

namespace KrelCon {

class ChannelFooterWidget;
class OutputMeterGridWidget;

struct TabLogicalChannel::Private
{
    ZanGui::ScaleLevelMeter *inputMeter = nullptr;
    QGridLayout *topElements = nullptr;
    ZanGui::LineEdit *nameEdit = nullptr;
    ZanGui::ColourButton *colourButton = nullptr;
    QPushButton *copyButton = nullptr;
    QPushButton *settingsButton = nullptr;
    ZanGui::JcEqGui *eqGui = nullptr;
    QHBoxLayout *eqTableLayout = nullptr;
    QTableView *eqTableView = nullptr;
    QPushButton *addEqButton = nullptr;
    QHBoxLayout *underEqTable = nullptr;
    QPushButton *bypassEqButton = nullptr;
    QPushButton *toggleEqButton = nullptr;
    QPushButton *flattenEqButton = nullptr;
    QCheckBox *delayCheckBox = nullptr;
    ZanGui::Delay192Editor *delayEditor = nullptr;
    QPushButton *phaseInvertButton2 = nullptr;
    QVBoxLayout *gainBoxLayout = nullptr;
    QDoubleSpinBox *gainBox = nullptr;
    QwtScaleWidget *gainScale = nullptr;
    ZanGui::FancySlider *gainSlider = nullptr;
    QHBoxLayout *wrapMute = nullptr;
    QPushButton *muteButton = nullptr;
    OutputMeterGridWidget *outMeterGrid = nullptr;
    ChannelFooterWidget *chanFooter = nullptr;

    // setupUi does not assign the pointers from here down, so they stay null until the tab sets
    // them itself.
    QCheckBox *showPhase = nullptr;
    QLabel *toast = nullptr;
    QPropertyAnimation *toastAnimation = nullptr;
    ZanGui::Amp2EqTableModel *eqModel = nullptr;
    ZanGui::UiPresetConnector *connector = nullptr;
    ZanGui::JcCusConConnector *cusConConnector = nullptr;
    QAction *addEq = nullptr;
    QAction *showPhaseAction = nullptr;

    // Run it once per form, before any use of the pointers above. A second run would make a second
    // set of widgets and overwrite the pointers to the first.
    void setupUi(QWidget *form, const ZanGui::Scaler &scaler);
};

} // namespace KrelCon
