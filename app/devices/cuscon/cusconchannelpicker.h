#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <optional>

class CusConChannelSortFilterModel;
class QCheckBox;
class QPoint;
class QPushButton;
class QTableView;
class QWidget;

namespace Zan {
class Device;
class TIAddr;
} // namespace Zan

namespace Qel::Cus {
class ChannelOverview;
class ConnectionModel;
class DeviceSelectionModel;
} // namespace Qel::Cus

// What the creator's connection pages share: the available channels beside a control's connections, add
// one or all (within 32), remove all, and "show inactive". The pages own the widgets it drives.
class CusConChannelPicker : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxConnections = 32;

    struct Widgets
    {
        QTableView *channels;
        QTableView *connections;
        QPushButton *addAll;
        QPushButton *removeAll;
        QCheckBox *showInactive;
    };

    // hideFreeEqs: the "Free EQs" column is left out (controls without EQ bands).
    CusConChannelPicker(const Widgets &widgets, bool hideFreeEqs, QObject *parent);

    void init(Qel::Cus::DeviceSelectionModel *selection);
    // False when the model is the one shown already (or both are none).
    bool setConnModel(Qel::Cus::ConnectionModel *model);
    Qel::Cus::ConnectionModel *connModel() const;
    CusConChannelSortFilterModel *proxy() const { return m_proxy; }

    void addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address);
    void addEmptyConnection();
    void addAllChannels();
    void removeAllChannels();
    void updateAddRemoveEnabledStates();

private:
    void setUpHeader(QTableView *table) const;

    Widgets m_widgets;
    bool m_hideFreeEqs;
    Qel::Cus::ChannelOverview *m_overview = nullptr;
    CusConChannelSortFilterModel *m_proxy = nullptr;
    QPointer<Qel::Cus::ConnectionModel> m_model;
    QVector<QMetaObject::Connection> m_modelConnections;
};

// A channel table as the connection pages show them: header, no row header, the kit's delegate.
QTableView *makeChannelTable(const char *objectName, QWidget *parent);
// The context menu of a connection table's cell: "Replace Device in Custom Controller"; the device's
// unique id when chosen, none otherwise (also outside any row, or off the device column when asked).
std::optional<Zan::DeviceUniqueId> askReplaceDevice(QTableView *table, const QPoint &point, bool deviceColumnOnly);
