#pragma once

#include "app/devices/firmware/devicefirmwareoverviewmodel.h"

#include <QDialog>
#include <QSortFilterProxyModel>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace ZanGui {
class RowWiseHoverTableView;
}

// Between the firmware overview and the batch dialogs' table: while choosing, the devices a dialog may
// update; once the uploads run, the devices that have one.
class BatchFirmwareFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using Choosable = std::function<bool(int sourceRow)>;

    BatchFirmwareFilterModel(DeviceFirmwareOverviewModel *model, Choosable choosable, QObject *parent = nullptr);

    // 0 while choosing, 1 once the uploads have started.
    void setStage(int stage);
    int stage() const { return m_stage; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    DeviceFirmwareOverviewModel *m_model;
    Choosable m_choosable;
    int m_stage = 0;
};

// What the update and the upload dialog share: the introduction, the device table, the start and the report.
// Nothing closes it while uploads run.
class BatchFirmwareDialog : public QDialog
{
    Q_OBJECT

public:
    ~BatchFirmwareDialog() override;

    DeviceFirmwareOverviewModel *model() const { return m_model; }
    BatchFirmwareFilterModel *filter() const { return m_filter; }
    QString reportText() const;
    bool errorIconShown() const;

public slots:
    void updateButtonState();
    void triggerUpdates();
    void showFinalReport();
    void reject() override;

protected:
    struct Texts
    {
        QString title;
        QString introduction;
        QString introductionName;
        QString selectAll;
        QString okay;
    };

    BatchFirmwareDialog(Qel::AbstractDeviceOverviewModel *source, const Qel::FirmwareRepositoryUniversal *repository,
                        bool selectionWording, QWidget *parent);
    // Builds the form; choosable tells which source rows may be chosen.
    void setUp(const Texts &texts, BatchFirmwareFilterModel::Choosable choosable);

    // The file each upload gets (empty: the repository's file of the device).
    virtual QString uploadFile() const = 0;
    virtual QString progressText(int n) const = 0;
    virtual QString successText(int n) const = 0;
    virtual void selectAll() = 0;

    ZanGui::RowWiseHoverTableView *table() const { return m_table; }

private:
    DeviceFirmwareOverviewModel *m_model;
    BatchFirmwareFilterModel *m_filter = nullptr;
    ZanGui::RowWiseHoverTableView *m_table = nullptr;
    QStackedWidget *m_introStack = nullptr;
    QStackedWidget *m_buttonStack = nullptr;
    QLabel *m_reportLabel = nullptr;
    QLabel *m_errorIcon = nullptr;
    QLabel *m_nDevicesLabel = nullptr;
    QPushButton *m_okayButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
