#pragma once

// The table of the "Devices" tab: takes crossover presets dropped onto a device row and closes a row's
// open choice when the current cell moves away.

#include "zangui/delegates/fixedrelativecolumnsizetableview.h"

class DeviceManagerTableView : public ZanGui::FixedRelativeColumnSizeTableView
{
    Q_OBJECT

public:
    explicit DeviceManagerTableView(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};
