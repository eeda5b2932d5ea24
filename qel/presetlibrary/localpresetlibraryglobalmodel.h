#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>

class QAction;

namespace Zan {
class Device;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {

class DeviceMapper;
class PresetDownload;
class PresetObject;
class PresetsSystemModel;
class ScenarioDbManager;
class UserPresetMimeData;
struct DeviceSpec;

// The scenario's preset library as one table over all devices, in the store's order: rename and
// delete presets, drag them away, and drop presets of a connected device on it, which downloads them
// into the library. Failures come as HTML reports.
class LocalPresetLibraryGlobalModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColName = 0, ColType = 1, ColMenu = 2, NColumns };
    // The row's object (read from the store, given as the row's preset) and the widget kit's cell
    // kind and cell values roles.
    enum Role { ObjectRole = Qt::UserRole + 1, EditorTypeRole = 512, ValueListRole = 513 };

    struct RowData
    {
        QList<QAction *> actionList() const;
        // Sets the texts that name the preset.
        void updateActions();

        QPointer<PresetObject> preset;
        // Rename, a separator, Delete; shared by the copies of a row, each released on the event loop.
        QVector<QSharedPointer<QAction>> actions;
    };

    // Neither is owned; the store is the manager's preset model. A null mapper maps nothing.
    LocalPresetLibraryGlobalModel(ScenarioDbManager *dbManager, const DeviceMapper *mapper, QObject *parent = nullptr);
    ~LocalPresetLibraryGlobalModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // Whether presets of a device of that identity could belong in the library.
    bool mightMatchDeviceSpec(const Zan::DeviceSpecMini &spec) const;
    // The first row of the preset; -1 when none.
    int rowForPreset(const PresetObject *preset) const;
    // Downloads the dragged device presets into the library.
    void copyUpmdToLib(const UserPresetMimeData *data);
    // Aborts every running download.
    void abortDownload();

    PresetObject *presetAt(int row) const;

signals:
    void presetRenameRequested(const Qel::PresetObject *preset);
    void downloadStarted(const QString &explanation);
    void downloadFinished();
    void downloadFailed(const QString &html);
    void presetSourceIdentificationFailed();

private:
    void reloadRowDatasInternal();
    RowData buildRowDataForSrcIdx(const QModelIndex &sourceIndex);
    QVector<DeviceSpec> matchPossibleSpecs(const Zan::Device *device, const Zan::DeviceSpecMini &spec) const;

    ScenarioDbManager *m_dbManager;
    const DeviceMapper *m_mapper;
    PresetsSystemModel *m_presetsModel;
    QVector<RowData> m_rowDatas;
    // The downloads of dropped device presets.
    PresetDownload *m_download;
};

} // namespace Qel
