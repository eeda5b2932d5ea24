#pragma once

#include <QGroupBox>
#include <QList>

class PresetManager;
class QLabel;
class QProgressBar;

namespace Qel {
class AbstractResource;
}
namespace Zan {
class DPreset;
class TIAddr;
struct PresetErrorReport;
} // namespace Zan

// Whether the working preset fits its device's DSP: a bar per resource (delay memory, FIR taps,
// biquads, inputs), coloured by how full it is, under the list of the preset's rule violations.
// Recomputed on every change of the working preset; nothing is cached.
class ResourceOverviewWidget : public QGroupBox
{
    Q_OBJECT

public:
    explicit ResourceOverviewWidget(PresetManager *manager, QWidget *parent = nullptr);

    void onValueChanged(const Zan::TIAddr &address);
    void updateStructure();
    void updateValues();

    // Used against total: good below 90 %, almost full up to 100 %, else over full and shown full
    // (also for a total of 0). An unlimited total shows the used amount alone.
    static void fillBar(QProgressBar *bar, const Qel::AbstractResource &resource);
    // The rich text of the violation list; a centred "No range violations" when there is none.
    static QString messageText(const QList<Zan::PresetErrorReport> &reports, bool duplicateIds);

    QLabel *messageLabel() const { return m_messageLabel; }
    QProgressBar *delayMemoryBar() const { return m_delayMemoryBar; }
    QProgressBar *firTapsBar() const { return m_firTapsBar; }
    QProgressBar *biquadsBar() const { return m_biquadsBar; }
    QProgressBar *inputsBar() const { return m_inputsBar; }

private:
    PresetManager *m_manager;
    Zan::DPreset *m_preset;
    QLabel *m_messageLabel;
    QProgressBar *m_delayMemoryBar;
    QProgressBar *m_firTapsBar;
    QProgressBar *m_biquadsBar;
    QProgressBar *m_inputsBar;
    QLabel *m_delayMemoryLabel;
    QLabel *m_biquadsLabel;
    QLabel *m_inputsLabel;
};
