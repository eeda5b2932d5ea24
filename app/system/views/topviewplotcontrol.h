#pragma once

#include "qel/store/uimode.h"
#include "zangui/widgets/plotcontrol.h"

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QPushButton;

namespace Qel {
class Simulation;
}

// The strip on the top view's canvas: zoom and fit buttons, the simulation switch, the band whose level
// the maps show (given to the simulation at once) and the three checkable mode buttons, at most one
// checked (none: Default).
class TopViewPlotControl : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    TopViewPlotControl(Qel::Simulation *simulation, QWidget *parent);
    ~TopViewPlotControl() override;

    void setMode(Qel::Kep::UiMode mode);
    Qel::Kep::UiMode mode() const;
    int currentBandType() const;
    int currentBandIndex() const;
    double midbandFrequency(int i) const;
    // Chooses band bandIndex of bandType as the user would, in the two lists; false (and nothing
    // changed) when either is not in them.
    bool selectBand(int bandType, int bandIndex);
    // The switch shows "Simulation On".
    bool isSimulationSwitchedOn() const;

    // The frequency set of band i of a band type on the 1/24-octave grid: (number of points, first index).
    static std::pair<int, int> bandPoints(int bandType, int i);

    // The form's controls, for the view's tests and the gallery.
    QComboBox *signalBox() const { return m_signalBox; }
    QComboBox *bandSelectorBox() const { return m_bandSelectorBox; }
    QComboBox *bandTypeBox() const { return m_bandTypeBox; }
    QPushButton *moveButton() const { return m_moveButton; }
    QPushButton *modifyButton() const { return m_modifyButton; }
    QPushButton *selectButton() const { return m_selectButton; }
    QPushButton *zoomInButton() const { return m_zoomInButton; }
    QPushButton *zoomOutButton() const { return m_zoomOutButton; }
    QPushButton *fitToScenarioButton() const { return m_fitButton; }

signals:
    void modeChanged(Qel::Kep::UiMode mode);
    void fitToScenarioRequested();
    void zoomInRequested();
    void zoomOutRequested();

public slots:
    void updateBandSelector();
    double updateMidbandFreq();
    void updateSimulation();
    void onInputSignalSelected();
    void onBandSelected(int i);
    void updateSignalSelector();

protected:
    void fitCanvas(int roomPx) override;

private:
    void onModeButtonToggled(QPushButton *button);
    void emitModeChange();

    Qel::Simulation *simulation;
    QBoxLayout *m_rows = nullptr;
    QBoxLayout *m_choices = nullptr;
    QHBoxLayout *m_zoomAndSignal = nullptr;
    QHBoxLayout *m_bands = nullptr;
    QHBoxLayout *m_modes = nullptr;
    double midband = -1.0;
    bool updatingButtons = false;
    QComboBox *m_signalBox;
    QComboBox *m_bandSelectorBox;
    QComboBox *m_bandTypeBox;
    QPushButton *m_zoomInButton;
    QPushButton *m_zoomOutButton;
    QPushButton *m_fitButton;
    QPushButton *m_moveButton;
    QPushButton *m_modifyButton;
    QPushButton *m_selectButton;
};
