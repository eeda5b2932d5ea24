/*
 * Merges the presets of the own list and of the library lists into a tree of product lines,
 * components and presets. The setters store a list and rebuild the whole tree inside a model
 * reset; a preset found in both sources becomes one entry with both flags set. An index carries
 * the positions of its ancestors in its internal id, and position() decodes them for nearly all
 * other methods. Indexes and Preset pointers are therefore good only until the next rebuild.
 */
#include "qel/project/xoverpresetlistmodel.h"

#include "qel/project/abstractpresetdb.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/xoverpresetmimedata.h"


#include <algorithm>

namespace Qel {

namespace {

// Index ids: 0 for a product line; the product line's position + 1 for a component; for a preset
// additionally the component's position + 1 in the upper half.
constexpr int ComponentShift = 32;

// The 1 added keeps 0 free to mark a product line; otherwise components of the first line would
// look like product lines.
quintptr componentParentId(int line)
{
    return quintptr(line + 1);
}

quintptr presetParentId(int line, int component)
{
    return (quintptr(component + 1) << ComponentShift) | quintptr(line + 1);
}

// Position of the first item with this id, or -1. Also used by add() to decide whether a new entry
// is needed.
template <typename Items, typename Id>
int find(const Items &items, const Id &id)
{
    const auto it = std::find_if(items.begin(), items.end(), [&](const auto &item) { return item.id == id; });
    return it == items.end() ? -1 : int(it - items.begin());
}

} // namespace

XoverPresetListModel::XoverPresetListModel(QObject *parent) : QAbstractItemModel(parent)
{
    // With a narrower type the shift by ComponentShift would push the component out of the id.
    static_assert(sizeof(quintptr) >= 8, "index ids need 64 bits");
}

XoverPresetListModel::~XoverPresetListModel() = default;

void XoverPresetListModel::setXoverPresetList(Zan::XoverPresetInfoList list)
{
    // The tree is replaced as a whole, so views must drop their old indexes; the reset tells them
    // to.
    beginResetModel();
    m_ownList = std::move(list);
    rebuild();
    endResetModel();
}

void XoverPresetListModel::setXoverPresetListLib(QMap<DefinitionId, Zan::XoverPresetInfoList> lists)
{
    beginResetModel();
    m_libraryLists = std::move(lists);
    rebuild();
    endResetModel();
}

void XoverPresetListModel::setSourceDbManager(std::shared_ptr<const AbstractPresetDb> db)
{
    m_sourceDb = std::move(db);
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_lines.size()) - 1, 0)); // drag flags changed
}

// The own list goes first on purpose: add() keeps the Info of the first entry it sees, so a preset
// in both sources keeps its own location, which mimeData needs as a row of the source database.
void XoverPresetListModel::rebuild()
{
    m_lines.clear();
    for (const Info &info : m_ownList.infos())
        add(info, true);
    for (const Zan::XoverPresetInfoList &list : qAsConst(m_libraryLists)) {
        for (const Info &info : list.infos())
            add(info, false);
    }
}

void XoverPresetListModel::add(const Info &info, bool own)
{
    int l = find(m_lines, info.productLineId);
    if (l < 0) {
        m_lines.append({info.productLineId, info.productLineName, {}});
        l = int(m_lines.size()) - 1;
    }
    // Taken after the append above, which may move the lines in memory and would leave an earlier
    // reference dangling.
    ProductLine &line = m_lines[l];
    int c = find(line.components, info.componentId);
    if (c < 0) {
        line.components.append({info.componentId, info.componentName, {}});
        c = int(line.components.size()) - 1;
    }
    QVector<Preset> &presets = line.components[c].presets;
    auto it = std::find_if(presets.begin(), presets.end(), [&](const Preset &p) { return p.info.matchesId(info); });
    // An entry that exists keeps its name and location, and just gains the flag of the second
    // source. A new one is looked up again after the append, since that invalidates the iterator.
    if (it == presets.end()) {
        presets.append({info, false, false});
        it = presets.end() - 1;
    }
    (own ? it->onDevice : it->inLibrary) = true;
}

Zan::XoverPresetInfoProvider::Info XoverPresetListModel::infoById(const FullId &id) const
{
    // An empty presetId means not found, so the loop ends at the first library that knows the id.
    // The own list wins over the libraries, which are tried in key order.
    Info info = m_ownList.infoById(id);
    for (auto it = m_libraryLists.cbegin(); it != m_libraryLists.cend() && info.presetId.isEmpty(); ++it)
        info = it->infoById(id);
    return info;
}

std::optional<QPair<XoverPresetListModel::DefinitionId, int>>
XoverPresetListModel::findDsdOrigin(const FullId &id, bool includeOwnSource) const
{
    const Info own = m_ownList.infoById(id);
    if (!own.presetId.isEmpty()) {
        // A preset of the own list ends the search even if a library holds it too: without
        // includeOwnSource the answer is nothing, not the library.
        if (!includeOwnSource)
            return std::nullopt;
        const int *row = std::get_if<int>(&own.location);
        // A default DefinitionId stands for the own source. The row is -1 when the location holds
        // something other than a row number.
        return qMakePair(DefinitionId(), row ? *row : -1);
    }
    for (auto it = m_libraryLists.cbegin(); it != m_libraryLists.cend(); ++it) {
        const Info info = it->infoById(id);
        if (info.presetId.isEmpty())
            continue;
        const int *row = std::get_if<int>(&info.location);
        return qMakePair(it.key(), row ? *row : -1);
    }
    return std::nullopt;
}

XoverPresetListModel::Position XoverPresetListModel::position(const QModelIndex &index) const
{
    // Indexes of another model, such as a proxy, carry ids that mean nothing here.
    if (!index.isValid() || index.model() != this)
        return {};
    const quintptr id = index.internalId();
    if (id == 0)
        return {index.row(), -1, -1};
    const int line = int(id & 0xFFFFFFFFu) - 1;
    const int component = int(id >> ComponentShift) - 1;
    if (component < 0)
        return {line, index.row(), -1};
    return {line, component, index.row()};
}

// The pointer leads into m_lines, so do not keep it across a call of either list setter.
const XoverPresetListModel::Preset *XoverPresetListModel::presetAt(const QModelIndex &index) const
{
    const Position p = position(index);
    if (p.preset < 0)
        return nullptr;
    return &m_lines.at(p.line).components.at(p.component).presets.at(p.preset);
}

XoverPresetListModel::IdxType XoverPresetListModel::idxType(const QModelIndex &index) const
{
    const Position p = position(index);
    if (p.line < 0)
        return InvalidIdx;
    return p.component < 0 ? ProductLineIdx : p.preset < 0 ? ComponentIdx : PresetIdx;
}

// Fills in as much as the index knows: a product line sets the first part, a component the first
// two, a preset all three.
XoverPresetListModel::FullId XoverPresetListModel::fullId(const QModelIndex &index) const
{
    const Position p = position(index);
    FullId id;
    if (p.line < 0)
        return id;
    const ProductLine &line = m_lines.at(p.line);
    std::get<0>(id) = line.id;
    if (p.component >= 0) {
        const Component &component = line.components.at(p.component);
        std::get<1>(id) = component.id;
        if (p.preset >= 0)
            std::get<2>(id) = component.presets.at(p.preset).info.presetId;
    }
    return id;
}

XoverPresetListModel::FullComponentId XoverPresetListModel::fullComponentId(const QModelIndex &index) const
{
    const FullId id = fullId(index);
    // A product line has no component part, so it yields an empty id rather than one that ends in
    // a dot.
    if (std::get<1>(id).isEmpty())
        return {};
    return FullComponentId(std::get<0>(id).toString() + QLatin1Char('.') + std::get<1>(id).toString());
}

// Falls back to the deepest level that matches: an unknown preset gives its component, an unknown
// component its product line, an unknown line an invalid index.
QModelIndex XoverPresetListModel::idxForId(const FullId &id) const
{
    const int l = find(m_lines, std::get<0>(id));
    if (l < 0)
        return {};
    const QModelIndex lineIndex = index(l, 0);
    const int c = find(m_lines.at(l).components, std::get<1>(id));
    if (c < 0)
        return lineIndex;
    const QModelIndex componentIndex = index(c, 0, lineIndex);
    const QVector<Preset> &presets = m_lines.at(l).components.at(c).presets;
    for (int p = 0; p < presets.size(); ++p) {
        if (presets.at(p).info.presetId == std::get<2>(id))
            return index(p, 0, componentIndex);
    }
    return componentIndex;
}

void XoverPresetListModel::collectPresets(const QModelIndex &index, QVector<const Preset *> &presets) const
{
    if (const Preset *preset = presetAt(index)) {
        // Compares pointers, so a preset selected both directly and through its component is taken
        // once. The order of first appearance is kept.
        if (!presets.contains(preset))
            presets << preset;
        return;
    }
    for (int row = 0; row < rowCount(index); ++row)
        collectPresets(this->index(row, 0, index), presets);
}

QVector<const XoverPresetListModel::Preset *> XoverPresetListModel::presetsUnder(const QModelIndexList &indexes) const
{
    QVector<const Preset *> presets;
    for (const QModelIndex &index : indexes) {
        // An invalid index is the root to rowCount, so without this check one would collect the
        // whole tree.
        if (index.isValid())
            collectPresets(index, presets);
    }
    return presets;
}

int XoverPresetListModel::countPresetsBelow(const QModelIndexList &indexes) const
{
    return int(presetsUnder(indexes).size());
}

QVector<Zan::SpeakerChannelCategory> XoverPresetListModel::categories(const QModelIndex &index) const
{
    const Preset *preset = presetAt(index);
    return preset ? preset->info.channelCategories : QVector<Zan::SpeakerChannelCategory>();
}

quint8 XoverPresetListModel::samplerate(const QModelIndex &index) const
{
    const Preset *preset = presetAt(index);
    return preset ? preset->info.samplerate : 0;
}

// The new index takes its id from the parent's position, never from its own row; this is what
// position() relies on.
QModelIndex XoverPresetListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    const Position p = position(parent);
    if (p.line < 0)
        return createIndex(row, column, quintptr(0));
    if (p.component < 0)
        return createIndex(row, column, componentParentId(p.line));
    return createIndex(row, column, presetParentId(p.line, p.component));
}

// The parent's row is read from the child's id. The id given here must equal the one index()
// creates for the same item, or the two indexes would not compare equal.
QModelIndex XoverPresetListModel::parent(const QModelIndex &child) const
{
    const Position p = position(child);
    if (p.component < 0)
        return {};
    if (p.preset < 0)
        return createIndex(p.line, 0, quintptr(0));
    return createIndex(p.component, 0, componentParentId(p.line));
}

int XoverPresetListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const Position p = position(parent);
    // A negative line covers two cases: the root, which has the product lines as rows, and an
    // index of another model, which has none.
    if (p.line < 0)
        return parent.isValid() ? 0 : int(m_lines.size());
    if (p.component < 0)
        return int(m_lines.at(p.line).components.size());
    if (p.preset < 0)
        return int(m_lines.at(p.line).components.at(p.component).presets.size());
    return 0;
}

int XoverPresetListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant XoverPresetListModel::data(const QModelIndex &index, int role) const
{
    const Position p = position(index);
    if (p.line < 0)
        return {};
    const ProductLine &line = m_lines.at(p.line);
    if (p.component < 0) {
        if (role == NameRole)
            return line.name;
        // The second line of the text counts the direct children, so a product line with three
        // components shows 3. NameRole gives the name alone.
        if (role == Qt::DisplayRole)
            return line.name + QLatin1Char('\n') + tr("%n Speaker(s)", nullptr, int(line.components.size()));
        return {};
    }
    const Component &component = line.components.at(p.component);
    if (p.preset < 0) {
        if (role == NameRole)
            return component.name;
        if (role == Qt::DisplayRole)
            return component.name + QLatin1Char('\n') + tr("%n Preset(s)", nullptr, int(component.presets.size()));
        return {};
    }
    const Preset &preset = component.presets.at(p.preset);
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return preset.info.presetDisplayName;
    case OnDeviceRole:
        return preset.onDevice;
    case InLibraryRole:
        return preset.inLibrary;
    default:
        return {};
    }
}

Qt::ItemFlags XoverPresetListModel::flags(const QModelIndex &index) const
{
    if (idxType(index) == InvalidIdx)
        return Qt::NoItemFlags;
    // Items of all three levels can be dragged once a source is set; dragging a line or component
    // stands for the presets below it.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_sourceDb)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList XoverPresetListModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *XoverPresetListModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_sourceDb)
        return nullptr;
    const PresetListSqlModel *list = m_sourceDb->presetListModel();
    QVector<int> ids;
    // A selected component or line is expanded to its presets, without repeats.
    for (const Preset *preset : presetsUnder(indexes)) {
        // Only presets of the own catalogue are rows of the source database.
        const int *row = std::get_if<int>(&preset->info.location);
        // The location is a row number, which the list turns into the preset's id. Without a row
        // or a list the result is -1 and the preset is left out, so a selection of library presets
        // gives an object with no ids.
        const int id = preset->onDevice && row && list ? list->presetId(*row) : -1;
        if (id >= 0)
            ids << id;
    }
    // Following Qt's rule for mimeData, the caller owns the new object.
    return new XoverPresetMimeData(m_sourceDb, ids);
}

} // namespace Qel
