/*
 * Joins a band count box and two channel tables into an editor for one row of a definition model.
 * init() supplies the models, setRow() selects the row, and edits of the count go to the model
 * directly, while a wish to replace a device leaves as a signal.
 */
#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QPersistentModelIndex>
#include <QWidget>

class CusConChannelPicker;
class CusConChannelSortFilterModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace Zan {
class Device;
class TIAddr;
} // namespace Zan

namespace Qel::Cus {
class ChannelOverview;
class ConnectionModel;
class DefinitionModel;
class DeviceSelectionModel;
class VirtualCusCon;
} // namespace Qel::Cus

// The creator's page of a parametric-EQ control: its band count and the channels it acts on.
class CusConDefinitionWidgetEq : public QWidget
{
    Q_OBJECT

public:
    explicit CusConDefinitionWidgetEq(QWidget *parent = nullptr);

    void init(Qel::Cus::DefinitionModel *model, Qel::Cus::VirtualCusCon *cusCon, Qel::Cus::DeviceSelectionModel *selection);
    // Can be called again at any time after init() to show another row; the box, the connections
    // and the warning all move to it.
    void setRow(int row);
    void setConnModel(Qel::Cus::ConnectionModel *model);

    QSpinBox *nBandsBox() const { return m_nBandsBox; }
    QLabel *resetValueWarning() const { return m_resetValueWarning; }
    QTableView *channelsTable() const { return m_channelsTable; }
    QTableView *connsTable() const { return m_connsTable; }
    QPushButton *addAllButton() const { return m_addAllButton; }
    QPushButton *removeAllButton() const { return m_removeAllButton; }
    QCheckBox *showInactiveBox() const { return m_showInactiveBox; }
    CusConChannelSortFilterModel *proxy() const;

public slots:
    void updateNEqsFromModel();
    void updateWarningStatus();
    void addConnection();
    void addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address);
    void addAllChannels();
    void removeAllChannels();
    void updateAddRemoveEnabledStates();
    void onTableContextMenuRequested(const QPoint &point);

signals:
    void replaceDeviceRequested(Zan::DeviceUniqueId uniqueId);

private:
    void onNEqsChanged(int n);

    // The widgets are created with this page as their parent, so Qt deletes them along with it.
    QSpinBox *m_nBandsBox;
    QLabel *m_resetValueWarning;
    QCheckBox *m_showInactiveBox;
    QTableView *m_channelsTable;
    QTableView *m_connsTable;
    QPushButton *m_addAllButton;
    QPushButton *m_removeAllButton;
    // Null until init(), and not owned.
    Qel::Cus::DefinitionModel *m_model = nullptr;
    Qel::Cus::VirtualCusCon *m_cusCon = nullptr;
    CusConChannelPicker *m_picker;
    // Turns invalid when its row is removed from the model, which is what the handlers test before
    // they use it.
    QPersistentModelIndex m_current;
    // True only while updateNEqsFromModel() fills the box, so that onNEqsChanged() does not write
    // the loaded value back.
    bool m_updating = false;
};
