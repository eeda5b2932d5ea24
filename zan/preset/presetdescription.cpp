/*
 * Builds and queries the grammar of presets and applies it to preset trees. Building fills a map
 * from XML tag to shared item description and then links descriptions as parent and child, so both
 * ends of a connection must be created or inherited first. The lookups follow these links from a
 * tag or from the root, while the operations on presets find an item by its address and leave the
 * legality check to its description. Building errors throw PresetDescriptionError; lookups of
 * undescribed tags do not throw.
 */
#include "zan/preset/presetdescription.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <limits>

namespace Zan {

namespace {

// lowest() is the most negative double; min() would be the smallest positive normal one and shut
// out zero and all negative values.
const PresetDescription::Range WholeRange(std::numeric_limits<double>::lowest(),
                                          std::numeric_limits<double>::max());

void appendErrorReports(const DPreset *preset, const TreeItem *item, QList<PresetErrorReport> &reports)
{
    if (!item->hasLegalValue())
        reports.append({PresetErrorReport::IllegalValue, {preset->addressForItem(item)}});
    for (const TreeItem *child : item->childItems())
        appendErrorReports(preset, child, reports);
}

} // namespace

// Without Unicode properties the POSIX classes cover ASCII only; \xc0-\xff adds the Latin-1
// letters the devices can show.
const QRegularExpression PresetDescription::DefaultPresetNameRegExp(
    QStringLiteral("[[:graph:]\\xc0-\\xff](?:[[:print:]\\xc0-\\xff]{0,20}[[:graph:]\\xc0-\\xff])?"));

PresetDescription::PresetDescription(const ModelConfigRepo *modelConfigRepo)
    : m_modelConfigRepo(modelConfigRepo)
{
}

PresetDescription::~PresetDescription() = default;

bool PresetDescription::writeValue(DPreset *preset, const TIAddr &address, const QVariant &value) const
{
    TreeItem *item = preset->itemForAddress(address);
    // The check comes before setData, so an illegal value throws with the item unchanged.
    if (!item->description()->isLegalValue(value))
        throw IllegalItemData(item->description()->illegalValueText(value));
    return item->setData(value);
}

void PresetDescription::resizeChildArray(DPreset *preset, const TIAddr &address, const QString &tag,
                                         int count) const
{
    TreeItem *item = preset->itemForAddress(address);
    item->resizeChildArray(tag, count);
    static const TIAddr DeviceAddress{DeviceTag};
    // The matrix is adapted after the resize because it takes its dimensions from the device item.
    // Other parents and other tags are resized without touching the matrix.
    if (m_hasRoutingMatrix && address == DeviceAddress
        && (tag == Zan::OutputTag || tag == Zan::InputTag))
        preset->routingMatrix()->adaptDimensionsToDeviceItem(item);
}

QList<PresetErrorReport> PresetDescription::buildErrorReports(const DPreset *preset) const
{
    QList<PresetErrorReport> reports;
    appendErrorReports(preset, preset->rootItem(), reports);
    return reports;
}

PresetDescription::Range PresetDescription::recommendedRange(const DPreset *, const TIAddr &address) const
{
    return address.isEmpty() ? WholeRange : hardRangeForTag(address.last().first);
}

TIBAddr PresetDescription::affectedRanges(const TIAddr &) const
{
    return {};
}

TreeItemDescription *PresetDescription::createTreeItemDescription(const QString &name, const QString &xmlTag,
                                                                  int type)
{
    if (m_itemDescriptions.contains(xmlTag))
        throw PresetDescriptionError(m_name, QStringLiteral("Duplicate definition of %1").arg(xmlTag));
    auto description = std::make_shared<TreeItemDescription>(name, xmlTag, type);
    m_itemDescriptions.insert(xmlTag, description);
    // The map keeps ownership; the caller must not delete the description.
    return description.get();
}

void PresetDescription::connectTreeItemProperties(const QString &parentTag, const QString &childTag,
                                                  int minCount, int maxCount)
{
    if (parentTag == childTag)
        throw PresetDescriptionError(m_name, QStringLiteral("Can't connect %1 to itself").arg(parentTag));
    const auto parent = m_itemDescriptions.value(parentTag);
    const auto child = m_itemDescriptions.value(childTag);
    if (!parent || !child)
        throw PresetDescriptionError(
            m_name, QStringLiteral("Can't add <child> %1 to <parent> %2.").arg(childTag, parentTag));
    // The parent gets a bare pointer, and the map's shared pointer keeps the child alive. An
    // inherited parent is the very object the base holds, so a connection added to it shows there
    // too.
    parent->addChildItem(child.get(), minCount, maxCount);
}

void PresetDescription::inheritFrom(const PresetDescription *base)
{
    // The assignment below replaces the whole map, so descriptions created earlier would be lost.
    // A root tag or routing flag set earlier is overwritten as well, while the name and the model
    // configuration stay this description's own.
    if (!m_itemDescriptions.isEmpty())
        throw PresetDescriptionError(
            m_name, QStringLiteral("inheritFrom can't be called after descriptions are assigned"));
    m_itemDescriptions = base->m_itemDescriptions;
    m_rootXmlTag = base->m_rootXmlTag;
    m_hasRoutingMatrix = base->m_hasRoutingMatrix;
}

const TreeItemDescription *PresetDescription::itemDescriptionByXmlTag(const QString &tag) const
{
    const auto it = m_itemDescriptions.constFind(tag);
    return it == m_itemDescriptions.cend() ? nullptr : it.value().get();
}

TreeItemConnection PresetDescription::itemConnection(const QString &parentTag, const QString &childTag) const
{
    const TreeItemDescription *parent = itemDescriptionByXmlTag(parentTag);
    return parent ? parent->connectionTo(childTag) : TreeItemConnection();
}

int PresetDescription::nMaxChildren(const QString &parentTag, const QString &childTag) const
{
    return itemConnection(parentTag, childTag).maxElements;
}

PresetDescription::Range PresetDescription::hardRangeForTag(const QString &tag) const
{
    const TreeItemDescription *description = itemDescriptionByXmlTag(tag);
    return description ? Range(description->min(), description->max()) : WholeRange;
}

// Walks the grammar from the root kind, one connection per step, so an empty address fits as soon
// as the root is described. With a maximum of 2, the indices 0 and 1 pass and 2 fails.
bool PresetDescription::hasAddress(const TIAddr &address) const
{
    const TreeItemDescription *kind = itemDescriptionByXmlTag(m_rootXmlTag);
    if (!kind)
        return false;
    for (const TIAddr::Step &step : address) {
        const TreeItemConnection connection = kind->connectionTo(step.first);
        if (step.second >= connection.maxElements)
            return false;
        kind = connection.child;
        // Catches what the count test lets through: for a tag with no connection the maximum is 0,
        // and the wildcard -1 is below that too.
        if (!kind)
            return false;
    }
    return true;
}

} // namespace Zan
