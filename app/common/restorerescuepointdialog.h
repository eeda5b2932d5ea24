#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;
class RescuePointsModel;

namespace ZanGui {
class RowWiseHoverTableView;
}

// Lists the rescue points of one window, shows the details of the selected one, deletes points (after a
// question) and restores the selected point.
class RestoreRescuePointDialog : public QDialog
{
    Q_OBJECT

public:
    // The model is not owned and must outlive the dialog.
    RestoreRescuePointDialog(RescuePointsModel *model, QWidget *parent = nullptr);
    ~RestoreRescuePointDialog() override;

    void accept() override;
    void restoreSelectedPoint();

    // The summary line for n points of which u are usable.
    static QString summaryText(int n, int u);

private:
    void onSelectionChange();
    void updateSummary();

    RescuePointsModel *m_model;
    QLabel *m_summary;
    ZanGui::RowWiseHoverTableView *m_table;
    QTextBrowser *m_details;
    QPushButton *m_restore;
};
