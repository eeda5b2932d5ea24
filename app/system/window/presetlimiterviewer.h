#pragma once

#include <QDialog>

class QComboBox;
class QTableView;
class PresetLimiterViewerModel;

namespace Qel {
class ScenarioDbManager;
}

// Read-only: the preset of one beam-steered system of the scenario beside its speaker definition, one row
// per output channel, deviations from the definition in bold.
class PresetLimiterViewer : public QDialog
{
    Q_OBJECT

public:
    PresetLimiterViewer(Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);

    PresetLimiterViewerModel *model() const { return m_model; }

public slots:
    void updateModelDevice();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitCellsToContents();

    QComboBox *m_deviceSelector;
    QTableView *m_overviewTable;
    PresetLimiterViewerModel *m_model;
};
