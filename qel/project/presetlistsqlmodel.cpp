#include "qel/project/presetlistsqlmodel.h"

#include "qel/logging.h"
#include "qel/preset/devrepair.h"
#include "qel/preset/presettypeids.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/resourcechecker.h"
#include "zan/common/exception.h"
#include "zan/common/poolwork.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/sql/transaction.h"

#include <QBuffer>
#include <QMap>
#include <QThread>
#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_map>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Qel {

namespace {

enum Column { IdColumn = 0, NameColumn = 1, XmlColumn = 2, PosColumn = 3 };

const Zan::TIAddr DeviceNameAddress{Zan::DeviceTag, Zan::NameTag};

} // namespace

struct PresetListSqlModel::Entry
{
    int id = -1;
    QString xml;
    std::unique_ptr<Zan::DPreset> preset;
    // What the read of the text told, kept with or without the tree: whether it loads, its type, its
    // crossover ids and, read without the tree, its catalogue record (or what building that threw).
    bool loads = false;
    bool treePending = false; // loads, and the tree is built when first asked for
    Zan::PresetTypeId presetTypeId = Zan::PresetTypeIdNotSet;
    std::optional<Zan::XoverPresetInfoProvider::FullId> crossoverId;
    std::optional<Zan::XoverPresetInfoProvider::Info> crossoverInfo;
    std::exception_ptr crossoverInfoError;
    QList<Zan::PresetErrorReport> reports;
    bool exceedsResources = false;
    bool duplicateId = false;
    // reports and exceedsResources are made, and made from the cached preset (checkPresetForRow may
    // store those of another).
    bool checked = false;
    bool checksOfCachedPreset = false;
};

namespace {

bool exceedsAny(const ResourceChecker &checker)
{
    for (const AbstractResource *resource :
         {&checker.delayMemory(), &checker.firTaps(), &checker.biquads(), &checker.inputs()}) {
        if (resource->usedAmount() > resource->totalAmount())
            return true;
    }
    return false;
}

// One stored text to build a preset from, and what came of it.
struct PresetBuild
{
    int row;
    QString xml; // shared with the row's entry; encoded by the build itself, so that only the texts
                 // being built are held twice
    bool keepTree = true; // else only what the entry keeps without a tree is read from it
    std::unique_ptr<Zan::DPreset> preset;
    bool failed = false; // the read gave no preset or threw, for the reason in failure
    QByteArray failure;
    std::exception_ptr error; // anything else it threw
    Zan::PresetTypeId presetTypeId = Zan::PresetTypeIdNotSet;
    std::optional<Zan::XoverPresetInfoProvider::FullId> crossoverId;
    std::optional<Zan::XoverPresetInfoProvider::Info> crossoverInfo;
    std::exception_ptr crossoverInfoError;
};

// Reads from the built tree what the entry keeps of it, on the thread that built it.
void summarise(PresetBuild &job)
{
    job.presetTypeId = job.preset->presetTypeId();
    job.crossoverId = crossoverIdentity(job.preset.get());
    if (job.keepTree || job.presetTypeId != Pti::CrossoverPreset)
        return;
    try {
        job.crossoverInfo = Amp2::buildPresetInfo(job.preset.get(), Amp2::Location(job.row));
    } catch (...) {
        job.crossoverInfoError = std::current_exception();
    }
}

// The same from a check of the text, whose root holds only the items the record is made of.
void summarise(PresetBuild &job, const Zan::PresetXmlReader::Check &check)
{
    job.presetTypeId = check.presetTypeId;
    if (job.presetTypeId != Pti::CrossoverPreset)
        return;
    // As crossoverIdentity finds the ids in a built preset.
    const Zan::TreeItem *device = check.root->childOrNull(Zan::DeviceTag, 0);
    if (const Zan::TreeItem *meta = device ? device->childOrNull(Zan::SpeakerMetaTag, 0) : nullptr)
        job.crossoverId = Amp2::readFullId(meta);
    try {
        job.crossoverInfo = Amp2::buildPresetInfo(check.root.get(), Amp2::Location(job.row));
    } catch (...) {
        job.crossoverInfoError = std::current_exception();
    }
}

// Hands the preset and every item of its tree to the thread: tree items have no QObject parent, so
// each moves on its own. Their deleteLater() and queued signals then go where the list lives.
void handToThread(Zan::DPreset *preset, QThread *thread)
{
    preset->moveToThread(thread);
    std::vector<Zan::TreeItem *> pending{preset->rootItem()};
    while (!pending.empty()) {
        Zan::TreeItem *item = pending.back();
        pending.pop_back();
        item->moveToThread(thread);
        pending.insert(pending.end(), item->childItems().cbegin(), item->childItems().cend());
    }
}

// Builds the presets of the texts, several on the pool's threads when there are several: opening a
// file of many presets was nearly all building, one after another. Each text is read as on its own;
// the presets belong to the calling thread when this returns.
void buildPresets(std::vector<PresetBuild> &builds, const Zan::DeviceConfigRepo *repository)
{
    QThread *home = QThread::currentThread();
    const QList<QStringList> recordItems = Amp2::presetInfoItems();
    const auto build = [repository, home, &recordItems](PresetBuild &job) {
        const QByteArray xml = job.xml.toUtf8();
        std::optional<Zan::PresetXmlReader::Check> checked;
        try {
            QString reason;
            if (!job.keepTree) {
                // A tree not kept is not built: the check reads the text with the same rules, and builds
                // only the items the catalogue record is made of.
                Zan::PresetXmlReader::Check check = Zan::PresetXmlReader::checkPreset(
                    xml, repository, Zan::PresetXmlReader::Source::StoredCopy, recordItems);
                reason = check.error;
                job.preset = std::move(check.preset); // built when only the whole read could tell
                if (check.loads && !job.preset)
                    checked = std::move(check);
            } else {
                QBuffer buffer;
                buffer.setData(xml);
                job.preset = Zan::PresetXmlReader::buildPresetUP(&buffer, repository,
                                                                 Zan::PresetXmlReader::Source::StoredCopy, &reason);
            }
            if (!job.preset && !checked) {
                job.failed = true;
                job.failure = reason.toUtf8();
            }
        } catch (const Zan::Exception &e) {
            job.failed = true;
            job.failure = e.what();
        } catch (...) {
            job.error = std::current_exception();
        }
        if (!job.preset && !checked)
            return;
        try {
            if (checked)
                summarise(job, *checked);
            else
                summarise(job);
        } catch (...) {
            job.error = std::current_exception();
        }
        // A tree not kept goes on the thread that made it: handing each item to the list's thread and
        // deleting them all there later is work a list read for its catalogue does not need.
        if (!job.keepTree)
            job.preset.reset();
        else if (QThread::currentThread() != home)
            handToThread(job.preset.get(), home);
    };
    // This thread builds too: it never waits for a pool busy with other work.
    Zan::runHereAndOnPool(builds.size(), [&builds, &build](std::size_t i) { build(builds[i]); });
}

} // namespace

PresetListSqlModel::PresetListSqlModel(QSqlDatabase db, const Zan::DeviceConfigRepo *repository,
                                       std::shared_ptr<Zan::PresetContext> context, QObject *parent, Trees trees)
    : QSqlTableModel(parent, db), m_repository(repository), m_context(std::move(context)), m_trees(trees)
{
    setEditStrategy(OnManualSubmit);
    setTable(QStringLiteral("presets"));
    if (m_context)
        connect(m_context.get(), &Zan::PresetContext::valueChanged, this, [this] { m_checksCurrent = false; });
    select();
}

PresetListSqlModel::~PresetListSqlModel() = default;

QString PresetListSqlModel::orderByClause() const
{
    return QStringLiteral("ORDER BY pos, id");
}

bool PresetListSqlModel::select()
{
    return reselect(Recheck::EveryRow);
}

bool PresetListSqlModel::reselect(Recheck recheck)
{
    m_pendingNewRow = false;
    const bool ok = QSqlTableModel::select();
    // A select left fetching would block VACUUM INTO and writes of other connections.
    while (canFetchMore())
        fetchMore();
    // Building from XML is the costly part and every single-row change selects again: a row whose
    // stored text is unchanged keeps its preset. So does it keep its checks, when they were made from
    // that preset in the context as it is now: they depend on nothing else, and checking every row at
    // each single-row edit made filling a list quadratic. Other rows are checked when first asked.
    const Zan::DeviceSpecMini spec = m_context ? m_context->deviceSpecMini() : Zan::DeviceSpecMini();
    const bool keepChecks = recheck == Recheck::ChangedRows && m_checksCurrent && spec == m_checkedSpec;
    std::unordered_map<int, Entry> previous;
    for (Entry &entry : m_entries) {
        if (entry.loads)
            previous.emplace(entry.id, std::move(entry));
    }
    m_entries.clear();
    m_entries.resize(size_t(rowCount()));
    std::vector<PresetBuild> builds;
    for (int row = 0; row < rowCount(); ++row) {
        Entry &entry = m_entries[size_t(row)];
        const QSqlRecord stored = record(row);
        entry.id = stored.value(IdColumn).toInt();
        entry.xml = stored.value(XmlColumn).toString();
        // Without descriptions no preset can be built.
        if (!m_repository)
            continue;
        const auto kept = previous.find(entry.id);
        if (kept != previous.end() && kept->second.xml == entry.xml) {
            entry.preset = std::move(kept->second.preset);
            entry.loads = true;
            entry.treePending = kept->second.treePending;
            entry.presetTypeId = kept->second.presetTypeId;
            entry.crossoverId = std::move(kept->second.crossoverId);
            entry.crossoverInfo = std::move(kept->second.crossoverInfo);
            entry.crossoverInfoError = kept->second.crossoverInfoError;
            if (keepChecks && kept->second.checked && kept->second.checksOfCachedPreset) {
                entry.reports = std::move(kept->second.reports);
                entry.exceedsResources = kept->second.exceedsResources;
                entry.checked = true;
                entry.checksOfCachedPreset = true;
            }
        } else {
            PresetBuild build;
            build.row = row;
            build.xml = entry.xml;
            build.keepTree = m_trees == Trees::Kept;
            builds.push_back(std::move(build));
        }
    }
    buildPresets(builds, m_repository);
    for (PresetBuild &build : builds) {
        if (build.failed)
            qCWarning(lcProject) << "Preset" << record(build.row).value(NameColumn).toString()
                                 << "does not load:" << build.failure.constData();
        Entry &entry = m_entries[size_t(build.row)];
        entry.loads = !build.failed && !build.error;
        entry.treePending = entry.loads && !build.keepTree;
        entry.presetTypeId = build.presetTypeId;
        entry.crossoverId = std::move(build.crossoverId);
        entry.crossoverInfo = std::move(build.crossoverInfo);
        entry.crossoverInfoError = build.crossoverInfoError;
        entry.preset = std::move(build.preset);
        if (entry.preset)
            entry.preset->setContext(m_context);
    }
    for (const PresetBuild &build : builds) {
        if (build.error)
            std::rethrow_exception(build.error);
    }
    const std::vector<bool> duplicates = rowsWithDuplicateIds();
    for (size_t row = 0; row < m_entries.size(); ++row)
        m_entries[row].duplicateId = duplicates[row];
    m_checksCurrent = true;
    m_checkedSpec = spec;
    return ok;
}

const PresetListSqlModel::Entry &PresetListSqlModel::checkedEntry(int row) const
{
    // Made when first asked for: opening a file for its catalogue or its state needs no checks.
    if (m_entries[size_t(row)].treePending)
        buildPendingTrees();
    Entry &entry = m_entries[size_t(row)];
    if (entry.preset && !entry.checked) {
        entry.reports = entry.preset->errorReports();
        entry.exceedsResources = exceedsAny(ResourceChecker(entry.preset.get(), nullptr, row));
        entry.checked = true;
        entry.checksOfCachedPreset = true;
    }
    return entry;
}

std::vector<bool> PresetListSqlModel::rowsWithDuplicateIds() const
{
    // Counting ids spares comparing every row with every other.
    QMap<Zan::XoverPresetInfoProvider::FullId, int> idCounts;
    std::vector<std::optional<Zan::XoverPresetInfoProvider::FullId>> ids(m_entries.size());
    for (size_t row = 0; row < m_entries.size(); ++row) {
        ids[row] = m_entries[row].crossoverId;
        if (ids[row])
            ++idCounts[*ids[row]];
    }
    std::vector<bool> duplicates(m_entries.size());
    for (size_t row = 0; row < m_entries.size(); ++row)
        duplicates[row] = ids[row] && idCounts.value(*ids[row]) > 1;
    return duplicates;
}

QVariant PresetListSqlModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ToolTipRole && rowIsCached(index.row())) {
        const Entry &entry = checkedEntry(index.row());
        if (!entry.preset)
            return tr("The preset does not load.");
        QStringList lines;
        if (!entry.reports.isEmpty()) {
            lines << tr("%n problem(s):", nullptr, entry.reports.size());
            for (const Zan::PresetErrorReport &report : entry.reports) {
                QStringList addresses;
                for (const Zan::TIAddr &address : report.addresses)
                    addresses << address.toString();
                lines << tr("kind %1 at %2").arg(report.kind).arg(addresses.join(QStringLiteral(", ")));
            }
        }
        if (entry.exceedsResources)
            lines << tr("The preset needs more DSP resources than the device has.");
        if (entry.duplicateId)
            lines << tr("Another preset of the list has the same ids.");
        if (!lines.isEmpty())
            return lines.join(QLatin1Char('\n'));
    }
    return QSqlTableModel::data(index, role);
}

bool PresetListSqlModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || !rowIsCached(row) || !rowIsCached(row + count - 1))
        return false;
    QVariantList ids;
    for (int r = row; r < row + count; ++r)
        ids << presetId(r);
    const bool ok = Zan::inTransaction(database(), [&] {
        return std::all_of(ids.begin(), ids.end(), [&](const QVariant &id) {
            return execBound(QStringLiteral("DELETE FROM presets WHERE id = ?"), {id});
        });
    });
    reselect(Recheck::ChangedRows);
    return ok;
}

bool PresetListSqlModel::rowIsCached(int row) const
{
    return row >= 0 && size_t(row) < m_entries.size();
}

QString PresetListSqlModel::presetName(int row) const
{
    return rowIsCached(row) ? record(row).value(NameColumn).toString() : QString();
}

// From the rows' entries, which the select fills with the stored ids: a record per row made every
// lookup of an import quadratic in the list.
int PresetListSqlModel::presetId(int row) const
{
    return rowIsCached(row) ? m_entries[size_t(row)].id : -1;
}

int PresetListSqlModel::rowById(int id) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(), [id](const Entry &entry) { return entry.id == id; });
    return found == m_entries.cend() ? -1 : int(found - m_entries.cbegin());
}

const Zan::DPreset *PresetListSqlModel::presetRef(int row) const
{
    if (!rowIsCached(row))
        return nullptr;
    if (m_entries[size_t(row)].treePending)
        buildPendingTrees();
    return m_entries[size_t(row)].preset.get();
}

void PresetListSqlModel::buildPendingTrees() const
{
    // All at once, on the pool as at a select: whoever asks for one tree of a list read for its
    // catalogue mostly goes on through the others.
    std::vector<PresetBuild> builds;
    for (size_t row = 0; row < m_entries.size(); ++row) {
        Entry &entry = m_entries[row];
        if (!entry.treePending)
            continue;
        entry.treePending = false;
        PresetBuild build;
        build.row = int(row);
        build.xml = entry.xml;
        builds.push_back(std::move(build));
    }
    buildPresets(builds, m_repository);
    for (PresetBuild &build : builds) {
        Entry &entry = m_entries[size_t(build.row)];
        if (build.failed)
            qCWarning(lcProject) << "Preset" << presetName(build.row) << "does not load:" << build.failure.constData();
        entry.preset = std::move(build.preset);
        entry.loads = entry.preset != nullptr;
        if (entry.preset)
            entry.preset->setContext(m_context);
    }
    for (const PresetBuild &build : builds) {
        if (build.error)
            std::rethrow_exception(build.error);
    }
}

bool PresetListSqlModel::presetLoads(int row) const
{
    return rowIsCached(row) && m_entries[size_t(row)].loads;
}

Zan::PresetTypeId PresetListSqlModel::loadedPresetTypeId(int row) const
{
    return presetLoads(row) ? m_entries[size_t(row)].presetTypeId : Zan::PresetTypeIdNotSet;
}

Zan::XoverPresetInfoProvider::Info PresetListSqlModel::crossoverInfo(int row) const
{
    if (!presetLoads(row))
        throw Zan::PresetLoadFailed(QStringLiteral("row %1 of the preset list").arg(row));
    const Entry &entry = m_entries[size_t(row)];
    if (entry.preset)
        return Amp2::buildPresetInfo(entry.preset.get(), Amp2::Location(row));
    if (entry.crossoverInfoError)
        std::rethrow_exception(entry.crossoverInfoError);
    if (!entry.crossoverInfo)
        return Amp2::buildPresetInfo(presetRef(row), Amp2::Location(row)); // another type: from its tree
    Zan::XoverPresetInfoProvider::Info info = *entry.crossoverInfo;
    info.location = row;
    return info;
}

std::unique_ptr<Zan::DPreset> PresetListSqlModel::preset(int row, bool withName) const
{
    const Zan::DPreset *cached = presetRef(row);
    if (!cached)
        throw Zan::PresetLoadFailed(QStringLiteral("row %1 of the preset list").arg(row));
    std::unique_ptr<Zan::DPreset> copy(cached->clone());
    if (withName)
        copy->writeValue(DeviceNameAddress, presetName(row), true);
    return copy;
}

std::unique_ptr<Zan::DPreset> PresetListSqlModel::presetById(int id, bool withName) const
{
    return preset(rowById(id), withName);
}

void PresetListSqlModel::addNewRow()
{
    insertRow(rowCount());
    m_pendingNewRow = true;
}

bool PresetListSqlModel::execBound(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(database());
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    qCWarning(lcProject) << "Preset list statement failed:" << statement << "->" << query.lastError().text();
    setLastError(query.lastError());
    return false;
}

bool PresetListSqlModel::savePresetToNewRow(const QString &name, const Zan::DPreset *preset)
{
    // The placeholder row goes; the stored one comes with the select.
    revertAll();
    m_pendingNewRow = false;
    const QString xml = QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset));
    const bool ok = execBound(QStringLiteral("INSERT INTO presets (name, xml, pos) "
                                             "VALUES (?, ?, (SELECT coalesce(max(pos), -1) + 1 FROM presets))"),
                              {name, xml});
    const QSqlError error = lastError();
    reselect(Recheck::ChangedRows);
    if (!ok)
        setLastError(error);
    return ok;
}

bool PresetListSqlModel::savePresetsToNewRows(const QVector<QPair<QString, const Zan::DPreset *>> &presets)
{
    revertAll();
    m_pendingNewRow = false;
    // The texts are made before the transaction, which then only writes; each preset is only read, so
    // several are written on the pool's threads.
    QVector<QString> xmls(presets.size());
    Zan::runHereAndOnPool(size_t(presets.size()), [&presets, &xmls](std::size_t i) {
        xmls[int(i)] = QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(presets.at(int(i)).second));
    });
    // One commit makes them durable together: a commit per preset waited for the disk each time. The
    // last position is read once: "pos" follows the texts in each record, so reading it for every insert
    // read every stored text again.
    const bool ok = Zan::inTransaction(database(), [&] {
        QSqlQuery last(database());
        if (!last.exec(QStringLiteral("SELECT coalesce(max(pos), -1) FROM presets")) || !last.next()) {
            setLastError(last.lastError());
            return false;
        }
        const qlonglong firstPos = last.value(0).toLongLong() + 1;
        QSqlQuery insert(database());
        if (!insert.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)"))) {
            setLastError(insert.lastError());
            return false;
        }
        for (int i = 0; i < presets.size(); ++i) {
            insert.bindValue(0, presets.at(i).first);
            insert.bindValue(1, xmls.at(i));
            insert.bindValue(2, firstPos + i);
            if (!insert.exec()) {
                qCWarning(lcProject) << "Cannot store the preset" << presets.at(i).first << ":" << insert.lastError().text();
                setLastError(insert.lastError());
                return false;
            }
        }
        return true;
    });
    const QSqlError error = lastError();
    reselect(Recheck::ChangedRows);
    if (!ok)
        setLastError(error.isValid() ? error : database().lastError());
    return ok;
}

bool PresetListSqlModel::savePresetToRow(int row, const Zan::DPreset *preset)
{
    if (!rowIsCached(row))
        return false;
    const QString xml = QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset));
    if (!execBound(QStringLiteral("UPDATE presets SET xml = ? WHERE id = ?"), {xml, presetId(row)}))
        return false;
    reselect(Recheck::ChangedRows);
    return true;
}

bool PresetListSqlModel::storePresetOnDisk(int row, const Zan::DPreset *preset)
{
    if (!rowIsCached(row))
        return false;
    const QString xml = QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset));
    return execBound(QStringLiteral("UPDATE presets SET xml = ? WHERE id = ?"), {xml, presetId(row)});
}

bool PresetListSqlModel::renamePresetInRow(int row, const QString &name)
{
    if (!rowIsCached(row) || !execBound(QStringLiteral("UPDATE presets SET name = ? WHERE id = ?"), {name, presetId(row)}))
        return false;
    reselect(Recheck::ChangedRows);
    return true;
}

bool PresetListSqlModel::swapPresets(int rowA, int rowB)
{
    if (!rowIsCached(rowA) || !rowIsCached(rowB))
        return false;
    const QVariant posA = record(rowA).value(PosColumn);
    const QVariant posB = record(rowB).value(PosColumn);
    const bool ok = Zan::inTransaction(database(), [&] {
        return execBound(QStringLiteral("UPDATE presets SET pos = ? WHERE id = ?"), {posB, presetId(rowA)})
            && execBound(QStringLiteral("UPDATE presets SET pos = ? WHERE id = ?"), {posA, presetId(rowB)});
    });
    reselect(Recheck::ChangedRows);
    return ok;
}

bool PresetListSqlModel::checkPresetForRow(const Zan::DPreset *preset, int row)
{
    if (!rowIsCached(row))
        return false;
    const QList<Zan::PresetErrorReport> reports = preset ? preset->errorReports() : QList<Zan::PresetErrorReport>();
    const ResourceChecker checker(preset, this, row);
    const bool changed = storeChecks(row, reports, exceedsAny(checker), checker.hasDuplicateId());
    // The checks of another preset than the cached one are made again at the next edit of the list.
    m_entries[size_t(row)].checksOfCachedPreset = preset && preset == presetRef(row);
    return changed;
}

bool PresetListSqlModel::storeChecks(int row, const QList<Zan::PresetErrorReport> &reports, bool exceeds,
                                     bool duplicateId)
{
    checkedEntry(row); // what was shown before
    Entry &entry = m_entries[size_t(row)];
    if (reports == entry.reports && exceeds == entry.exceedsResources && duplicateId == entry.duplicateId)
        return false;
    entry.reports = reports;
    entry.exceedsResources = exceeds;
    entry.duplicateId = duplicateId;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void PresetListSqlModel::recheckCachedPresets()
{
    // The cached presets are the list, so their ids are counted once instead of per row.
    const std::vector<bool> duplicates = rowsWithDuplicateIds();
    for (int row = 0; rowIsCached(row); ++row) {
        const Zan::DPreset *cached = presetRef(row);
        if (!cached)
            continue;
        if (!m_entries[size_t(row)].checked) {
            // Not asked for since the select: made now, and only the ids can have changed.
            const Entry &entry = checkedEntry(row);
            storeChecks(row, entry.reports, entry.exceedsResources, duplicates[size_t(row)]);
            continue;
        }
        const QList<Zan::PresetErrorReport> reports = cached->errorReports();
        const bool exceeds = exceedsAny(ResourceChecker(cached, nullptr, row));
        storeChecks(row, reports, exceeds, duplicates[size_t(row)]);
        m_entries[size_t(row)].checksOfCachedPreset = true;
    }
}

bool PresetListSqlModel::allPresetsOkay() const
{
    for (int row = 0; rowIsCached(row); ++row) {
        if (!presetRef(row) || !checkedEntry(row).reports.isEmpty())
            return false;
    }
    return true;
}

QMultiMap<int, Zan::PresetErrorReport> PresetListSqlModel::tryRepairListedPresetErrors()
{
    QMultiMap<int, Zan::PresetErrorReport> repaired;
    // One commit for every repaired row (a commit each waited for the disk each time); a row the
    // database refuses leaves the others in.
    const bool committed = Zan::inTransaction(database(), [&] {
        for (int row = 0; rowIsCached(row); ++row) {
            const Entry &entry = checkedEntry(row);
            if (!entry.preset || entry.reports.isEmpty())
                continue;
            const std::unique_ptr<Zan::DPreset> copy(entry.preset->clone());
            const QList<Zan::PresetErrorReport> handled = Dev::repairPreset(copy.get(), entry.reports);
            if (handled.isEmpty())
                continue;
            const int id = presetId(row);
            const QString xml = QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(copy.get()));
            if (!execBound(QStringLiteral("UPDATE presets SET xml = ? WHERE id = ?"), {xml, id})) {
                qCWarning(lcProject) << "Cannot store the repaired preset" << presetName(row) << ":" << lastError().text();
                continue;
            }
            for (const Zan::PresetErrorReport &report : handled)
                repaired.insert(id, report);
        }
        return true;
    });
    if (!committed) {
        qCWarning(lcProject) << "Cannot store the repaired presets:" << database().lastError().text();
        repaired.clear();
    }
    if (!repaired.isEmpty())
        reselect(Recheck::ChangedRows); // builds and checks the stored presets again
    return repaired;
}

bool PresetListSqlModel::exceedsResources(int row) const
{
    return rowIsCached(row) && checkedEntry(row).exceedsResources;
}

bool PresetListSqlModel::hasDuplicateId(int row) const
{
    return rowIsCached(row) && m_entries[size_t(row)].duplicateId;
}

QList<Zan::PresetErrorReport> PresetListSqlModel::errorReportsForRow(int row) const
{
    return rowIsCached(row) ? checkedEntry(row).reports : QList<Zan::PresetErrorReport>();
}

} // namespace Qel
