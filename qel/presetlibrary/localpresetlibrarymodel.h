#pragma once

#include "qel/store/devicespec.h"

#include <QAbstractProxyModel>
#include <QMetaObject>
#include <QPointer>
#include <QSharedPointer>
#include <QSortFilterProxyModel>
#include <QVector>

class QAction;

namespace Qel {

class AbstractMappedDevice;
class DeviceMapper;
class DeviceObject;
class PresetDownload;
class PresetObject;
class PresetsSystemModel;
class UserPresetMimeData;

// The presets of the scenario library made for one scenario device's spec, for the device editor's
// library page: load a preset into the device (and push it to the mapped physical device), rename,
// delete, store the device's state as a new preset through a placeholder row, drag presets away and
// drop the physical device's presets, which are downloaded into the library.
class LocalPresetLibraryModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    enum Column { ColName = 0, ColBase = 1, ColInfo = 2, ColMenu = 3, NColumns };
    // The row's object as the store gives it, and the widget kit's cell kind, cell values and context
    // actions roles.
    enum Role { ObjectRole = Qt::UserRole + 1, EditorTypeRole = 512, ValueListRole = 513, ContextActionsRole = 517 };
    enum Action { Load = 0, LoadAndSync = 1, LoadSeparator = 2, Rename = 3, DeleteSeparator = 4, Delete = 5 };

    // The store's presets of one device spec (all of them while the spec is unset), never the
    // virtual-matrix preset.
    class FilterModel : public QSortFilterProxyModel
    {
    public:
        explicit FilterModel(PresetsSystemModel *presetsModel, QObject *parent = nullptr);
        void setDeviceSpec(const DeviceSpec &spec);

    protected:
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

    private:
        PresetsSystemModel *m_presetsModel;
        DeviceSpec m_spec;
    };

    struct RowData
    {
        QList<QAction *> actionList() const;
        // Texts with the preset's name; Load and Sync by the mapped device's state.
        void updateActions(const AbstractMappedDevice *mappedDevice);

        QPointer<PresetObject> preset;
        // In Action order; shared by the copies of a row, each released on the event loop.
        QVector<QSharedPointer<QAction>> actions;
        // The chosen device's verdict on the preset; empty when it accepts it.
        QString problem;
    };

    // Neither is owned; a null mapper maps nothing.
    LocalPresetLibraryModel(PresetsSystemModel *presetsModel, DeviceMapper *mapper, QObject *parent = nullptr);
    ~LocalPresetLibraryModel() override;

    void setDevice(DeviceObject *device);
    DeviceObject *device() const;

    // The placeholder row for a new preset: added once, its name cell returned.
    QModelIndex startInsertion();
    void endInsertion();
    bool refersToInsertion(const QModelIndex &index) const;
    QString presetNamingSuggestion() const;
    int rowForPreset(const PresetObject *preset) const;
    // Stores the device's state as a new library preset and links the device to it.
    void saveCurrentAsNewPreset(const QString &name);
    void updateAllActions();
    QList<QAction *> actionsForRow(int row) const;

    void copyUpmdToLib(const UserPresetMimeData *data);
    void abortDownload();

    QString infoText(const RowData &row) const;
    QString infoExplanation(const RowData &row) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex buddy(const QModelIndex &index) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    void presetRenameRequested(const Qel::PresetObject *preset);
    void downloadStarted(const QString &explanation);
    void downloadFinished();
    void downloadFailed(const QString &html);
    void loadingPresetFailed(const QString &presetName, const QString &message);

private:
    void updateRowDatasInternal();
    RowData buildRowDataForSrcIdx(const QModelIndex &sourceIndex);
    void onDeviceChanged(const QString &key);
    void load(PresetObject *preset, bool andSync);
    bool isPresetRow(int row) const { return row >= 0 && row < m_rowDatas.size(); }

    PresetsSystemModel *m_presetsModel;
    DeviceMapper *m_mapper;
    FilterModel *m_filterModel;
    QVector<RowData> m_rowDatas;
    QPointer<DeviceObject> m_device;
    QPointer<AbstractMappedDevice> m_mappedDevice;
    QVector<QMetaObject::Connection> m_deviceConnections;
    PresetDownload *m_download;
    bool m_inserting = false;
};

} // namespace Qel
