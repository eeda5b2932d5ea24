#pragma once

#include "zan/cuscondef/cusconctldefinition.h"
#include "zan/device/deviceuniqueid.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QSet>

#include <memory>
#include <vector>

class QAction;

namespace Zan {
class CusConDefinition;
class Device;
} // namespace Zan

namespace Qel {
class DeviceManager;
}

namespace Qel::Cus {

class ConnectionModel;
class DeviceSelectionModel;
class DevicesContainedInDescModel;
class Manager;

// "Gain", "Delay", "Mute", "Level Meter", "Parametric EQ"; empty for anything else.
QString controlTypeName(Zan::CusConCtlType type);

// The controller being built in the creator window: its controls in order, each with its own connection
// model, the devices they refer to and one state of the whole, and the definition installed at the end.
class DefinitionModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColName = 0, ColType = 1, ColRemove = 2, NColumns };
    enum Role { NEqBandsRole = 256, CellKindRole = 512, CellActionRole = 515, ErrorMarkRole = 522 };
    enum State { NoControlledDevice = 0, ControlledDeviceOffline = 1, ConnectionsInvalid = 2, Ready = 3 };
    // Value commands address a control by one byte, and 255 stands for the controller bypass.
    static constexpr int MaxControls = 255;
    static constexpr int MaxNameLength = 23;

    struct ExtCtl
    {
        Zan::CusConCtlDefinition ctl;
        std::unique_ptr<ConnectionModel> connectionModel;
        std::unique_ptr<QAction> removeAction;

        Zan::CusConCtlDefinition buildFullDefinition() const;
    };

    DefinitionModel(const DeviceManager *deviceManager, const Manager *manager, QObject *parent = nullptr);
    ~DefinitionModel() override;

    DeviceSelectionModel *selectionModel() const { return m_selection; }
    DevicesContainedInDescModel *devicesContainedModel() const { return m_contained; }

    // The new row; -1 when the controller already has MaxControls controls.
    int addControl(const Zan::CusConCtlDefinition &ctl);
    ExtCtl buildExtCtl(const Zan::CusConCtlDefinition &ctl);
    QStringList ctlNamesOfType(Zan::CusConCtlType type) const;
    QStringList ctlNames() const;
    const Zan::CusConCtlDefinition &definitionForRow(int row) const;
    void updateConnectionModelRestrictions(int row);
    ConnectionModel *updateAndGetConnectionModel(int row);
    std::unique_ptr<Zan::CusConDefinition> buildDefinition(const QString &displayName, const QColor &colour) const;
    void restoreStateFromDefinition(const Zan::CusConDefinition &definition);
    void replaceAllUidEntries(Zan::DeviceUniqueId oldUid, Zan::DeviceUniqueId newUid);
    QSet<Zan::DeviceUniqueId> collectControlledDeviceUidEntries() const;
    std::vector<Zan::Device *> controlledDevices() const;
    int modelState() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    void updateDevsContainedModel();

signals:
    void definitionActuallyChanged();
    void controlledDevicesChanged();
    void modelStateChanged();
    void nEqsChanged(const QModelIndex &index);

private:
    void removeRowOfAction(const QAction *action);
    bool setName(int row, const QString &value);

    DeviceSelectionModel *m_selection;
    DevicesContainedInDescModel *m_contained;
    const Manager *m_manager;
    std::vector<ExtCtl> m_rows;
    bool m_restoring = false;
    mutable QIcon m_removeIcon;
};

} // namespace Qel::Cus
