#pragma once

#include "qel/autoeq/autoeqobject.h"
#include "zan/filters/biquadparam.h"

#include <QPair>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class ModelCurvePlot;
class WidgetModelConnector;

namespace Qel {
class ScenarioDbManager;
}

namespace Zan {
class DPreset;
}

namespace ZanGui {
class DynamicEqTableModel;
class FixedRelativeColumnSizeTableView;
} // namespace ZanGui

// The first page of the auto-EQ dialog: the target curve of one subsystem (cut-off filters, slope and
// its own EQ bands), its source listener object and the algorithm settings over the plot of source,
// model and target curves; saves the whole parameter set to an ".aeq" file and loads it back. Scalar
// settings are bound to the object's keys; the bands are edited in a preset of the page's own, which
// holds nothing else and is never saved.
class ModelCurveWidget : public QWidget
{
    Q_OBJECT

public:
    using Bands = QVector<QPair<Zan::BiquadParam, bool>>;
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                              const QString &filter)>;

    ModelCurveWidget(Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);
    ~ModelCurveWidget() override;

    // Null shows none; the plot and the band table then keep what they show.
    void setAutoEq(Qel::AutoEqObject *object);
    Qel::AutoEqObject *autoEq() const { return m_autoEq.data(); }

    void updateTargetResponse();
    void onEqsChanged();
    void updateAddEqButtonState();
    void setBiquadsOnPreset(const Bands &bands);
    void saveToFile();
    void loadFromFile();

    // The file dialogs; tests hand in their own.
    void setSaveFileChooser(FileChooser chooser) { m_saveFileChooser = std::move(chooser); }
    void setOpenFileChooser(FileChooser chooser) { m_openFileChooser = std::move(chooser); }

    ModelCurvePlot *plot() const { return m_plot; }
    ZanGui::DynamicEqTableModel *eqModel() const { return m_eqModel; }
    Zan::DPreset *workingPreset() const { return m_preset; }

signals:
    void continueRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm(Qel::ScenarioDbManager *manager);
    void bindKeys();
    QString parameterFolder() const;
    void rememberFolderOf(const QString &fileName);

    ModelCurvePlot *m_plot = nullptr;
    QDoubleSpinBox *m_hpFreqBox = nullptr;
    QComboBox *m_hpCharBox = nullptr;
    QComboBox *m_hpOrderBox = nullptr;
    QDoubleSpinBox *m_slopeBox = nullptr;
    QDoubleSpinBox *m_lpFreqBox = nullptr;
    QComboBox *m_lpCharBox = nullptr;
    QComboBox *m_lpOrderBox = nullptr;
    ZanGui::FixedRelativeColumnSizeTableView *m_eqTableView = nullptr;
    QPushButton *m_addEqButton = nullptr;
    QComboBox *m_listenerObjectSelector = nullptr;
    QSpinBox *m_logSmoothingBox = nullptr;
    QDoubleSpinBox *m_maxBoostBox = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_loadButton = nullptr;
    QPushButton *m_continueButton = nullptr;

    QVector<double> m_relColumnWidths{0.09, 0.3, 0.22, 0.15, 0.15, 0.09};
    WidgetModelConnector *m_connector;
    QPointer<Qel::AutoEqObject> m_autoEq;
    Zan::DPreset *m_preset = nullptr;
    ZanGui::DynamicEqTableModel *m_eqModel;
    bool m_writing = false;
    FileChooser m_saveFileChooser;
    FileChooser m_openFileChooser;
};
