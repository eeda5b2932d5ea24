#pragma once

#include "zan/common/presettypeid.h"
#include "zan/device/xoverpresetinfoprovider.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/preseterrorreport.h"

#include <QList>
#include <QMultiMap>
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QPair>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace Zan {
class DeviceConfigRepo;
class DPreset;
class PresetContext;
} // namespace Zan

namespace Qel {

// The presets of a project database ("presets": id, name, xml, pos), in stored order; column 1 is
// the name. Each row's preset is built with the project's context when its stored text changes (the
// presets of many rows on the pool's threads; every preset belongs to the list's thread). Its
// checks are made when first asked for after a select, which drops them all; the list's own edits drop
// only those of the rows they change, and all when the context has announced a change (or names another
// device) since the last select.
// Rows whose preset does not load or has error reports show a tool tip that says why. Without a
// repository no preset loads.
// A list that is only read for its catalogue and its state (Trees::OnDemand) keeps of each preset only
// what those need; the presets are built again, all at once, when one is first asked for.
class PresetListSqlModel : public QSqlTableModel
{
    Q_OBJECT

public:
    enum class Trees { Kept, OnDemand };

    PresetListSqlModel(QSqlDatabase db, const Zan::DeviceConfigRepo *repository,
                       std::shared_ptr<Zan::PresetContext> context, QObject *parent = nullptr,
                       Trees trees = Trees::Kept);
    ~PresetListSqlModel() override;

    // Reads the rows again, ordered by position, rebuilds the cached presets whose stored text changed
    // and checks every row again (when its checks are first asked for).
    bool select() override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Deletes the stored rows at once, all or none.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    QString presetName(int row) const;
    // -1 for a row out of range.
    int presetId(int row) const;
    // -1 when no row has the id.
    int rowById(int id) const;
    // The cached preset, owned by the list; null for a row out of range or one that does not load.
    const Zan::DPreset *presetRef(int row) const;
    // Whether the row's preset loads, and its type (PresetTypeIdNotSet when it does not), known without
    // its tree.
    bool presetLoads(int row) const;
    Zan::PresetTypeId loadedPresetTypeId(int row) const;
    // The catalogue record of the row's crossover preset, located by its row; throws as
    // Amp2::buildPresetInfo does, and Zan::PresetLoadFailed for a row that does not load.
    Zan::XoverPresetInfoProvider::Info crossoverInfo(int row) const;
    // A copy the caller owns; with withName, the row's name is written to /device/name. Throws
    // Zan::PresetLoadFailed for a row out of range or one that does not load.
    std::unique_ptr<Zan::DPreset> preset(int row, bool withName) const;
    std::unique_ptr<Zan::DPreset> presetById(int id, bool withName) const;

    // An uncommitted row at the end for a preset still being made.
    void addNewRow();
    void cancelNewRow() { m_pendingNewRow = false; }
    bool hasPendingNewRow() const { return m_pendingNewRow; }
    // Stores the pending row behind the last position; false when the database refused it.
    bool savePresetToNewRow(const QString &name, const Zan::DPreset *preset);
    // Stores the presets behind the last position in their order, all or none, with one commit and
    // one select for them all: the saves of one action (an import, a library made at once). The
    // pending row, if any, goes. False, with the reason in lastError(), when the database refused one.
    bool savePresetsToNewRows(const QVector<QPair<QString, const Zan::DPreset *>> &presets);
    // Each false on failure, with the reason in lastError().
    bool savePresetToRow(int row, const Zan::DPreset *preset);
    // Stores the preset into the row's record in the database only: the list, its cached presets and
    // checks stay as they were read, so views keep their selection. For keeping edits on disk between
    // the saves proper, which store the preset again and read the list anew.
    bool storePresetOnDisk(int row, const Zan::DPreset *preset);
    bool renamePresetInRow(int row, const QString &name);
    bool swapPresets(int rowA, int rowB);

    // Records the preset's error reports, whether it needs more resources than the device has and
    // whether another row has its crossover ids; true, with dataChanged, when any of it changed.
    bool checkPresetForRow(const Zan::DPreset *preset, int row);
    void recheckCachedPresets();
    // No row fails to load or has error reports.
    bool allPresetsOkay() const;
    QList<Zan::PresetErrorReport> errorReportsForRow(int row) const;
    bool exceedsResources(int row) const;
    bool hasDuplicateId(int row) const;
    // Repairs every row with error reports as far as the reports allow and stores the rows that
    // changed; answers, by preset id, the reports whose repair changed a stored preset. A row the
    // database refuses is logged and left out.
    QMultiMap<int, Zan::PresetErrorReport> tryRepairListedPresetErrors();

private:
    struct Entry;
    enum class Recheck { EveryRow, ChangedRows };

    // Reads the rows again and builds the presets whose stored text changed; recheck says whether rows
    // with an unchanged preset keep their checks.
    bool reselect(Recheck recheck);
    // Runs a bound statement; false, with lastError set, when it fails.
    bool execBound(const QString &statement, const QVariantList &values);
    bool rowIsCached(int row) const;
    // Builds the trees of the rows that load but were read without one.
    void buildPendingTrees() const;
    // The cached row with its checks, made now when they are not yet.
    const Entry &checkedEntry(int row) const;
    // Per cached row: another row has its crossover ids.
    std::vector<bool> rowsWithDuplicateIds() const;
    // Records the row's checks; true, with dataChanged, when any of them changed.
    bool storeChecks(int row, const QList<Zan::PresetErrorReport> &reports, bool exceeds, bool duplicateId);

protected:
    QString orderByClause() const override;

private:

    const Zan::DeviceConfigRepo *m_repository;
    std::shared_ptr<Zan::PresetContext> m_context;
    Trees m_trees;
    mutable std::vector<Entry> m_entries; // checks are filled in when asked for
    bool m_pendingNewRow = false;
    // Whether the checks of the cached rows were made in the context as it is now.
    bool m_checksCurrent = false;
    Zan::DeviceSpecMini m_checkedSpec;
};

} // namespace Qel
