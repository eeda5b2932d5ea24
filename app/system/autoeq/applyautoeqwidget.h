#pragma once

#include "app/system/autoeq/applyautoeqfirs.h"
#include "zan/preset/tiaddr.h"

#include <QColor>
#include <QPair>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <memory>

class QComboBox;
class QPen;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QwtPlotCurve;
class ApplyAutoEqPlot;
class DspChannelOverviewModel;
class SyncStateDelegate;

namespace Qel {
class AutoEqObject;
class DeviceObject;
class ScenarioDbManager;
class SystemConnectedDevicesModel;
} // namespace Qel

namespace Zan {
class DPreset;
class Filter;
} // namespace Zan

namespace ZanGui {
class DynamicEqTableModel;
class ExtendedBusyAnimation;
class FixedRelativeColumnSizeTableView;
} // namespace ZanGui

// The page "Apply to DSPs" of the auto-EQ dialog: fits IIR EQs (in the background) or designs
// minimum-phase FIRs for one subsystem's model curve and, when the dialog is accepted, writes them into
// the subsystem's virtual-matrix output, the input FIRs or the EQs of the channels feeding its speakers,
// or the EQs of channels the user selects. Nothing is written before accept().
class ApplyAutoEqWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor modelCurveColor READ modelCurveColor WRITE setModelCurveColor)
    Q_PROPERTY(QColor firCurveColor READ firCurveColor WRITE setFirCurveColor)
    Q_PROPERTY(QColor targetCurveColor READ targetCurveColor WRITE setTargetCurveColor)
    Q_PROPERTY(QColor resultCurveColor READ resultCurveColor WRITE setResultCurveColor)

public:
    class ChannelAssociatedModel;
    class ChannelFilterModel;
    enum ApplyToChoice { VirtualMatrix = 0, InputFirs = 1, ConnectedDsps = 2, SelectedChannels = 3 };
    static const QSize SyncStateLedSize;

    ApplyAutoEqWidget(Qel::ScenarioDbManager *manager, const Qel::SystemConnectedDevicesModel *connectedDevices,
                      QWidget *parent = nullptr);
    ~ApplyAutoEqWidget() override;

    void setAutoEq(Qel::AutoEqObject *autoEq);
    // Writes the EQ into the presets of the current choice. Channels a value could not be written to
    // are named in one message.
    void accept();
    int currentApplyToChoice() const;
    void setComputing(bool computing);
    bool isComputing() const { return m_computing; }
    bool isWaitingForModelCurve() const { return m_waitingForModelCurve; }

    QPen resultCurvePen() const;
    QColor modelCurveColor() const { return m_modelColour; }
    QColor firCurveColor() const { return m_firColour; }
    QColor targetCurveColor() const { return m_targetColour; }
    QColor resultCurveColor() const { return m_resultColour; }
    void setModelCurveColor(const QColor &colour);
    void setFirCurveColor(const QColor &colour);
    void setTargetCurveColor(const QColor &colour);
    void setResultCurveColor(const QColor &colour);

    // What the tests and the dialog look at.
    Zan::DPreset *scratchPreset() const { return m_scratch; }
    ApplyAutoEqPlot *plot() const { return m_plot; }
    ChannelAssociatedModel *associatedModel() const;
    ChannelFilterModel *channelFilterModel() const { return m_filter; }
    const ApplyAutoEqFirSet &firs() const { return m_firs; }
    QwtPlotCurve *firCurve() const { return m_firCurve; }
    QwtPlotCurve *resultCurve() const { return m_resultCurve; }

signals:
    void acceptRequested();
    void rejectRequested();

public slots:
    void recompute();

private:
    using Channel = QPair<QPointer<Qel::DeviceObject>, Zan::TIAddr>;
    void buildForm();
    void onChoiceChanged(int index);
    void onAutoEqChanged(const QString &key);
    void updateNEqs();
    void updateResultCurve();
    void updateStackedWidgets();
    void updateModelCurve();
    void waitForModelCurve();
    void updateTargetCurve();
    void updateBusyState();
    void updateChannelSelectionLabel();
    void updateOkayButtonState();
    void recomputeFirs();
    const Zan::Filter *currentCandidateFilter();
    QVector<Channel> currentChannels() const;
    void selectAssociatedChannelsInCustom();
    bool writeFirs(const QVector<Channel> &channels);

    QComboBox *m_applyToSelector = nullptr;
    QStackedWidget *m_applyStack = nullptr;
    QStackedWidget *m_iirFirStack = nullptr;
    QGroupBox *m_applyGroup = nullptr;
    QGroupBox *m_iirGroup = nullptr;
    QListView *m_associatedChannelsView = nullptr;
    SyncStateDelegate *m_associatedRows = nullptr; // the view's delegate, which shows its models
    QLabel *m_associatedChannelsLabel = nullptr;
    QListView *m_channelOverview = nullptr;
    QLabel *m_channelSelectionLabel = nullptr;
    QSpinBox *m_nBiquadsSpinBox = nullptr;
    QPushButton *m_recomputeButton = nullptr;
    ZanGui::FixedRelativeColumnSizeTableView *m_eqTable = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    ApplyAutoEqPlot *m_plot = nullptr;
    ZanGui::ExtendedBusyAnimation *m_busy = nullptr;

    Qel::ScenarioDbManager *m_manager;
    QPointer<Qel::AutoEqObject> m_autoEq;
    Zan::DPreset *m_scratch = nullptr;
    ZanGui::DynamicEqTableModel *m_eqModel = nullptr;
    QwtPlotCurve *m_targetCurve = nullptr;
    QwtPlotCurve *m_modelCurve = nullptr;
    QwtPlotCurve *m_firCurve = nullptr;
    QwtPlotCurve *m_resultCurve = nullptr;
    DspChannelOverviewModel *m_overview = nullptr;
    ChannelFilterModel *m_filter = nullptr;
    QPointer<ChannelAssociatedModel> m_associated;
    ApplyAutoEqFirSet m_firs;
    std::unique_ptr<Zan::Filter> m_candidate;
    bool m_computing = false;
    bool m_waitingForModelCurve = false;
    QVector<double> m_relColumnWidths{0.1, 0.32, 0.24, 0.17, 0.17};
    QColor m_modelColour = Qt::yellow;
    QColor m_firColour = Qt::white;
    QColor m_targetColour = Qt::green;
    QColor m_resultColour = QColor(255, 148, 75);
    QVector<QMetaObject::Connection> m_autoEqConnections;
};
