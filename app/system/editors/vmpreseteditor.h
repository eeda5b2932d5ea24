#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <memory>

class QToolBox;
class QVBoxLayout;
class VirtualMatrixChannelEditor;

namespace Qel {
class ScenarioDbManager;
class Simulation;
class VirtualMatrixObject;
} // namespace Qel

namespace ZanGui {
class DynamicEqTableModel;
}

// The virtual-matrix preset as a tool box: one page per output, titled with the auto-EQ subsystem that
// output feeds. The pages are rebuilt whenever the outputs or the subsystems' names change, and once
// after a transition of the scenario during which that was asked for.
class VmPresetEditor : public QWidget
{
    Q_OBJECT

public:
    explicit VmPresetEditor(QWidget *parent = nullptr);
    ~VmPresetEditor() override;

    // Both outlive the editor.
    void init(const Qel::Simulation *simulation, Qel::ScenarioDbManager *manager);
    void setObject(Qel::VirtualMatrixObject *obj);

    void updateUiStructure();
    void updateToolBoxIcons();
    // The current page's EQ model; null without pages.
    ZanGui::DynamicEqTableModel *currentEqModel() const;

signals:
    // The current page or the set of pages changed.
    void currentEqChanged();
    void eqElementHovered(int eqId);

private:
    struct LaterDeleter
    {
        void operator()(QToolBox *box) const;
    };

    QPointer<Qel::VirtualMatrixObject> m_object;
    std::unique_ptr<QToolBox, LaterDeleter> m_toolBox;
    QVector<VirtualMatrixChannelEditor *> m_channelEditors;
    QVBoxLayout *m_layout;
    bool m_rebuildPending = false;
    const Qel::Simulation *m_simulation = nullptr;
    Qel::ScenarioDbManager *m_manager = nullptr;
};
