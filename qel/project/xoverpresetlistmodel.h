#pragma once

#include "qel/preset/dsdoriginsource.h"
#include "zan/device/dsdid.h"
#include "zan/device/xoverpresetinfolist.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QPair>
#include <QVector>

#include <memory>
#include <optional>

namespace Qel {

class AbstractPresetDb;

// The crossover-preset catalogue as a tree of product lines, their components (speakers) and
// the components' presets: the union, by full id, of the model's own catalogue (a device's or a
// project's) and the catalogues of the speaker definitions of a library.
class XoverPresetListModel : public QAbstractItemModel, public Zan::XoverPresetInfoProvider, public DsdOriginSource
{
    Q_OBJECT

public:
    using DefinitionId = DsdOriginSource::DsdId;
    using FullComponentId = ::DsdId::IdType<::DsdId::ComponentPhantom>;

    enum Role {
        NameRole = Qt::UserRole + 4,      // the item's name at its level
        OnDeviceRole = Qt::UserRole + 6,  // bool: the preset is in the own catalogue
        InLibraryRole = Qt::UserRole + 7, // bool: the preset is in some definition's catalogue
    };
    enum IdxType {
        ProductLineIdx = 0,
        ComponentIdx = 1,
        PresetIdx = 2,
        InvalidIdx = 3,
    };

    explicit XoverPresetListModel(QObject *parent = nullptr);
    ~XoverPresetListModel() override;

    void setXoverPresetList(Zan::XoverPresetInfoList list);
    void setXoverPresetListLib(QMap<DefinitionId, Zan::XoverPresetInfoList> lists);
    // Where the presets of the own catalogue are read from; items can be dragged once it is set.
    void setSourceDbManager(std::shared_ptr<const AbstractPresetDb> db);
    const std::shared_ptr<const AbstractPresetDb> &sourceDbManager() const { return m_sourceDb; }

    // The own catalogue's entry first, then the first definition's (in ascending id); empty when none.
    Info infoById(const FullId &id) const override;
    // The definition a preset comes from, with its row in that definition's preset list (definitions
    // in ascending id). A preset of the own catalogue comes from no definition; with
    // includeOwnSource it is answered as an empty definition id and its row in the own source.
    std::optional<QPair<DefinitionId, int>> findDsdOrigin(const FullId &id, bool includeOwnSource) const override;

    // Empty parts for the levels below the index's own.
    FullId fullId(const QModelIndex &index) const;
    // The product line id, ".", and the component's short id; empty above the component level.
    FullComponentId fullComponentId(const QModelIndex &index) const;
    // The preset's index, or that of the deepest item the id names; invalid when nothing matches.
    QModelIndex idxForId(const FullId &id) const;
    IdxType idxType(const QModelIndex &index) const;
    // Presets under the indexes (a preset counts itself; overlapping indexes count once).
    int countPresetsBelow(const QModelIndexList &indexes) const;
    QVector<Zan::SpeakerChannelCategory> categories(const QModelIndex &index) const;
    quint8 samplerate(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // A Qel::XoverPresetMimeData with the source database and the stored ids of every preset under
    // the indexes that has one; null without a source database. The caller owns it.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

private:
    struct Preset
    {
        Info info;
        bool onDevice = false;
        bool inLibrary = false;
    };
    struct Component
    {
        ComponentId id;
        QString name;
        QVector<Preset> presets;
    };
    struct ProductLine
    {
        ProductLineId id;
        QString name;
        QVector<Component> components;
    };
    struct Position
    {
        int line = -1;
        int component = -1;
        int preset = -1;
    };

    void rebuild();
    void add(const Info &info, bool own);
    Position position(const QModelIndex &index) const;
    const Preset *presetAt(const QModelIndex &index) const;
    // Each preset once, in tree order.
    void collectPresets(const QModelIndex &index, QVector<const Preset *> &presets) const;
    QVector<const Preset *> presetsUnder(const QModelIndexList &indexes) const;

    Zan::XoverPresetInfoList m_ownList;
    QMap<DefinitionId, Zan::XoverPresetInfoList> m_libraryLists;
    std::shared_ptr<const AbstractPresetDb> m_sourceDb;
    QVector<ProductLine> m_lines;
};

} // namespace Qel
