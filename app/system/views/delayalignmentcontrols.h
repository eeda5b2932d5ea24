#pragma once

#include "zangui/widgets/plotcontrol.h"

class QBoxLayout;
class QComboBox;

namespace Qel {
class ListenerPosition;
class LoudspeakerSystemObject;
class ScenarioDbManager;
} // namespace Qel

// The panel over the delay-alignment plot: the listener position (the reference point) and the
// reference source.
class DelayAlignmentControls : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    DelayAlignmentControls(const Qel::ScenarioDbManager *manager, QWidget *parent);
    ~DelayAlignmentControls() override;

    // Null when the selector is empty.
    Qel::ListenerPosition *currentListener() const;
    Qel::LoudspeakerSystemObject *currentSource() const;
    QComboBox *listenerSelector() const { return m_listenerSelector; }
    QComboBox *sourceSelector() const { return m_sourceSelector; }

protected:
    // The two selectors side by side where the canvas has room for them, else one under the other.
    void fitCanvas(int roomPx) override;

signals:
    void listenerSelected(Qel::ListenerPosition *position);
    void sourceSelected(Qel::LoudspeakerSystemObject *source);

private:
    QBoxLayout *m_layout;
    QComboBox *m_listenerSelector;
    QComboBox *m_sourceSelector;
};
