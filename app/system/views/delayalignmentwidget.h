#pragma once

#include <QWidget>

class DelayAlignmentControls;
class DelayAlignmentModel;
class DelayAlignmentPlot;
class QModelIndex;
class QSortFilterProxyModel;
class SpeakerSignalSource;

namespace ZanGui {
class RowWiseHoverTableView;
}

namespace Qel {
class DeviceObject;
class ScenarioDbManager;
} // namespace Qel

// When and how loud each source of the reference's subsystem arrives at the chosen position: a plot of
// stems beside the table of the delay alignment model; hovering a row highlights its stem.
class DelayAlignmentWidget : public QWidget
{
    Q_OBJECT

public:
    // source: null asks the manager's simulation.
    DelayAlignmentWidget(Qel::ScenarioDbManager *manager, QWidget *parent = nullptr,
                         std::shared_ptr<SpeakerSignalSource> source = nullptr);
    ~DelayAlignmentWidget() override;

    DelayAlignmentControls *controls() const { return m_controls; }
    DelayAlignmentModel *model() const { return m_model; }
    DelayAlignmentPlot *plot() const { return m_plot; }
    ZanGui::RowWiseHoverTableView *table() const { return m_table; }
    QSortFilterProxyModel *tableModel() const;

signals:
    void deviceDoubleClicked(Qel::DeviceObject *device);

public slots:
    void onTableRowHovered(int row);
    void onTableDoubleClick(const QModelIndex &index);

private:
    class FilterModel;
    DelayAlignmentModel *m_model;
    DelayAlignmentPlot *m_plot;
    ZanGui::RowWiseHoverTableView *m_table;
    DelayAlignmentControls *m_controls;
    FilterModel *m_filter;
};
