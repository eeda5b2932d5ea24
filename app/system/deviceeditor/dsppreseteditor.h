#pragma once

// The DSP channels of one scenario device's preset, one tool-box page each: a grid of the controls the
// preset has addresses for, above the channel's EQ table. Every edit goes straight into the preset.

#include "zan/preset/tiaddr.h"

#include <QHash>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <memory>

class AbstractConWindowFactory;
class QGridLayout;
class QPushButton;
class QToolBox;
class QVBoxLayout;

namespace Zan {
class DPreset;
}

namespace ZanGui {
class Delay192Editor;
class DelayEditor;
class EqTableModel;
class UiPresetConnector;
} // namespace ZanGui

namespace Qel {
class DeviceMapper;
class DeviceObject;
class DsdDddFacade;
class Scenario;
} // namespace Qel

class DspPresetEditor : public QWidget
{
    Q_OBJECT
public:
    struct MuteButtons
    {
        QPushButton *channel = nullptr;
        // In ascending speaker-component channel id.
        QVector<QPushButton *> outputs;
    };

    explicit DspPresetEditor(QWidget *parent = nullptr);
    ~DspPresetEditor() override;

    // Once, before the first setDevice; none may be null.
    void init(const AbstractConWindowFactory *factory, Qel::DeviceMapper *mapper,
              std::shared_ptr<Qel::DsdDddFacade> facade, const Qel::Scenario *scenario);
    void setDevice(Qel::DeviceObject *device);
    void setPreset(Zan::DPreset *preset);

    // Null without a current page.
    ZanGui::EqTableModel *currentEqModel() const;
    QString currentEqName() const;
    QToolBox *toolBox() const { return m_toolBox; }

    void updateUiStructure();
    void updateToolBoxHeadings();
    void updateToolBoxIcons();
    void updateMuteButtonStyles();
    void updateXovPresetTexts();
    void updateDelayEditorTemperatures();

    // Asks, then removes the logical channel and pushes the preset to the mapped device.
    void checkedDeleteAddr(const Zan::TIAddr &channel);
    void runSpeakerPresetDialog(const Zan::TIAddr &channel);

signals:
    void currentEqChanged();
    void eqElementHovered(int eqid);
    void autoEqDialogRequested();

private:
    QWidget *buildChannelWidget(const Zan::TIAddr &channel);
    void onPresetValueChanged(const Zan::TIAddr &addr);
    double temperature() const;

    // The rows of one channel page; each returns the next free row.
    int addSpeakerPresetCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row);
    int addMetaCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row);
    int addGainCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row);
    int addDelayCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row);
    int addDelay192CtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row);
    int addFirCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row);
    int addSMPCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row);
    int addOutputCtlsIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row);
    int addBypassEqCtlIfAvailable(const Zan::TIAddr &channel, QGridLayout *grid, int row, QWidget *eqTable);
    bool feedsOutputsByReference() const;
    QPushButton *makeMuteButton(const Zan::TIAddr &addr);
    QPushButton *makeSoloButton(const Zan::TIAddr &addr);

    const Qel::Scenario *m_scenario = nullptr;
    Qel::DeviceMapper *m_mapper = nullptr;
    std::shared_ptr<Qel::DsdDddFacade> m_facade;
    const AbstractConWindowFactory *m_factory = nullptr;
    QToolBox *m_toolBox = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QVector<QPointer<ZanGui::EqTableModel>> m_eqModels;
    QVector<ZanGui::DelayEditor *> m_delayEditors;
    QVector<ZanGui::Delay192Editor *> m_delay192Editors;
    QHash<Zan::TIAddr, MuteButtons> m_muteButtons;
    QHash<Zan::TIAddr, QPushButton *> m_speakerPresetButtons;
    QPointer<Qel::DeviceObject> m_device;
    QPointer<Zan::DPreset> m_preset;
    std::unique_ptr<ZanGui::UiPresetConnector> m_connector;
    const double m_dimmedOpacity = 0.6;
    const QVector<double> m_eqColumnWidths{0.1, 0.32, 0.24, 0.17, 0.17};
};
