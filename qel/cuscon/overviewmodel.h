#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

class QAction;

namespace Qel::Cus {

class DeviceSyncer;
class Manager;

// The start window's table of the controllers the manager found: name, status, a show button and a menu
// of actions, which the model turns into signals.
class OverviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColName = 0, ColStatus = 1, ColController = 2, ColMenu = 3, NColumns };
    enum ActionId {
        ActSeparator = 0,
        ActToggleController = 1,
        ActErase = 2,
        ActShowDetailedStatus = 3,
        ActCloneForEditing = 4,
        ActSaveToFile = 5,
        NActions
    };
    // Roles the start window's delegate reads.
    enum Role { KindRole = 257, ActionsRole = 258, BusyRole = 260 };

    struct Entry
    {
        OverviewModel *model = nullptr;
        DeviceSyncer *syncer = nullptr;
        // By ActionId; the separator is owned by the model.
        std::vector<std::unique_ptr<QAction>> actions;
    };

    explicit OverviewModel(Manager *manager, QObject *parent = nullptr);
    ~OverviewModel() override;

    QAction *actionForCusCon(const DeviceSyncer *syncer, ActionId id) const;
    const Entry *entryForRow(int row) const;
    bool isColumnEnabledForCusCon(Column column, DeviceSyncer *syncer) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    void onCusConFound(const QByteArray &id);

signals:
    void toggleControllerRequested(const Entry *mbDev, bool isToBeShown);
    void eraseRequested(const Entry *mbDev);
    void editRequested(const Entry *mbDev);
    void saveRequested(const Entry *mbDev);
    void showDetailedStatusRequested(const Entry *mbDev);

private:
    void onCusConDefinitionStateChanged(DeviceSyncer *syncer);
    void updateActionsForEntry(Entry *entry);
    int rowOf(const DeviceSyncer *syncer) const;

    Manager *m_manager;
    QAction *m_separator;
    std::vector<std::unique_ptr<Entry>> m_entries;
};

// The status of a controller as the overview shows it, e.g. "Ready (3 Device(s))".
QString syncStateText(const DeviceSyncer *syncer);

} // namespace Qel::Cus

Q_DECLARE_METATYPE(const Qel::Cus::OverviewModel::Entry *)
