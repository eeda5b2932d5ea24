#pragma once

#include "app/designer/signalflow/signalflowtypes.h"
#include "qel/signalflow/curveid.h"

#include <QList>
#include <QMainWindow>
#include <QSet>

class CurveSource;
class SignalFlowDiagram1xn;

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

// The working preset's signal flow, one diagram per input from top to bottom, rebuilt on routing
// changes, with the blocks' pictures kept current. The active component is kept in step between the
// diagrams and the designer window.
class SignalFlowWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Neither is owned; both must outlive the window.
    SignalFlowWindow(CurveSource *curves, Zan::DPreset *preset, QWidget *parent = nullptr);
    ~SignalFlowWindow() override;

    void setActiveComponent(const SignalFlow::ComponentId &id);
    void setComponentTypeEnabled(SignalFlow::ComponentType type, bool enabled);
    // Asks for every needed curve that is not complete.
    void triggerCurveRecomputation();
    void setVisible(bool visible) override;

    const QList<SignalFlowDiagram1xn *> &diagrams() const { return m_diagrams; }
    SignalFlow::ComponentId activeComponent() const { return m_active; }
    QSet<Qel::FullCurveId> neededCurves() const { return m_neededCurves; }

signals:
    void visibilityChanged(bool visible);
    void activeComponentChanged(const SignalFlow::ComponentId &id);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildDiagram();
    void fitToDiagram();
    void onCurveCompleted(const Qel::FullCurveId &id);
    void onCurveInvalidated(const Qel::FullCurveId &id);
    void onValueChanged(const Zan::TIAddr &address);
    void onPresetChanged();
    void onDiagramActiveComponentChanged(const SignalFlow::ComponentId &id);
    void updateNeededCurves();
    void updateElementPixmaps();
    void updateMasterEqElement();
    void updateCrossoverElement(int output);
    void setLimiterPicture(int output, int type);

    CurveSource *m_curves;
    Zan::DPreset *m_preset;
    QWidget *m_central;
    bool m_placed = false;
    QList<SignalFlowDiagram1xn *> m_diagrams;
    SignalFlow::ComponentId m_active{SignalFlow::Speaker, 0};
    QSet<SignalFlow::ComponentType> m_disabledTypes;
    QSet<Qel::FullCurveId> m_neededCurves;
};
