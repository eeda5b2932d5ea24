/*
 * Keeps a preset as a tree of items, a routing matrix and an optional shared context, and serves
 * reads and writes by address. The first step of an address picks the store: the context, the
 * matrix or, failing both, the tree. Writes are handed to the description together with the
 * preset, and changes in the tree, the matrix or an attached context come back as signals carrying
 * addresses. The tree has to exist before the matrix can be sized, since the dimensions come from
 * the device item. The root is connected only once one of the three change signals has a listener,
 * and each newly built root has to be connected again.
 */
#include "zan/preset/dpreset.h"

#include "zan/common/exception.h"
#include "zan/preset/modelconfigrepo.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem_p.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QMetaMethod>
#include <QMetaType>

#include <cmath>

namespace Zan {

namespace {

// The root's address has no first step, so emptiness is tested before the step is read.
bool firstStepIs(const TIAddr &address, const QString &tag)
{
    return !address.isEmpty() && address.first().first == tag;
}

} // namespace

DPreset::DPreset(const PresetDescription *description, QObject *parent)
    : QObject(parent)
    , m_description(description)
    , m_routingMatrix(new RoutingMatrix(this))
{
    buildDefaultTree();
    initRoutingMatrix();
}

DPreset::DPreset(const PresetDescription *description, DeviceItem deviceItem)
    : QObject(nullptr)
    , m_description(description)
    , m_routingMatrix(new RoutingMatrix(this))
{
    // The dimensions taken from the bare device item are provisional: installDeviceItem sizes the
    // matrix again when the real one arrives.
    buildDefaultTree(deviceItem);
    initRoutingMatrix();
}

std::unique_ptr<DPreset> DPreset::createForReplacedDeviceItem(const PresetDescription *description)
{
    return std::unique_ptr<DPreset>(new DPreset(description, DeviceItem::Bare));
}

DPreset::DPreset(const PresetDescription *description, TreeItem *deviceItem, const RoutingMatrix *matrix,
                 std::shared_ptr<PresetContext> context, PresetTypeId presetTypeId, QObject *parent)
    : QObject(parent)
    , m_description(description)
    , m_routingMatrix(new RoutingMatrix(this))
    , m_context(std::move(context))
    , m_presetTypeId(presetTypeId)
{
    buildDefaultTree(DeviceItem::Bare);
    installDeviceItem(std::unique_ptr<TreeItem>(deviceItem->clone()));
    if (matrix)
        m_routingMatrix->copyStateFrom(matrix);
    // Sizing follows the copy, so the device item decides the dimensions whatever the copy brought
    // along. initRoutingMatrix then sizes once more, this time from the corrected clone in the
    // tree.
    m_routingMatrix->adaptDimensionsToDeviceItem(deviceItem);
    initRoutingMatrix();
}

DPreset::~DPreset() = default;

DPreset *DPreset::clone() const
{
    return new DPreset(m_description, deviceItem(), m_routingMatrix, m_context, m_presetTypeId, nullptr);
}

void DPreset::copyStateFrom(const DPreset *other, bool keepContext)
{
    // Copy first: other may be this preset.
    std::unique_ptr<TreeItem> device(other->deviceItem()->clone());
    const std::shared_ptr<PresetContext> otherContext = other->m_context;

    emit presetAboutToChange();
    if (other->m_description != m_description) {
        // Set before the rebuild, because buildDefaultTree reads m_description.
        m_description = other->m_description;
        buildDefaultTree(DeviceItem::Bare); // its device item is replaced below
    }
    // Unlike the cloning constructor, which only stores the context, this also connects to it, so
    // the preset re-emits its changes from here on.
    if (!keepContext)
        setContext(otherContext);
    m_presetTypeId = other->m_presetTypeId;
    // This already sizes the matrix to the new device item; the cells are copied afterwards, and
    // when other is this preset they are in place already.
    installDeviceItem(std::move(device));
    if (other != this)
        m_routingMatrix->copyStateFrom(other->m_routingMatrix);
    emit presetChanged();
}

void DPreset::switchPresetDescription(const PresetDescription *description, PresetTypeId presetTypeId)
{
    emit presetAboutToChange();
    m_presetTypeId = presetTypeId;
    m_description = description;
    // The old root is deleted here, so item pointers obtained before the switch must not be used
    // after it. The routing matrix object stays and is only resized.
    buildDefaultTree();
    initRoutingMatrix();
    emit presetChanged();
}

void DPreset::setContext(std::shared_ptr<PresetContext> context)
{
    // The context is shared and may live on in other presets; without the disconnect this preset
    // would keep emitting valueChanged for a context it no longer holds. Setting the same context
    // again ends with exactly one connection.
    if (m_context)
        disconnect(m_context.get(), nullptr, this, nullptr);
    m_context = std::move(context);
    if (m_context)
        connect(m_context.get(), &PresetContext::valueChanged, this, &DPreset::valueChanged);
}

TreeItem *DPreset::deviceItem() const
{
    return m_rootItem->child(DeviceTag, 0);
}

const TreeItemDescription *DPreset::itemDescriptionByTag(const QString &tag) const
{
    return m_description->itemDescriptionByXmlTag(tag);
}

const TreeItem *itemBelow(const TreeItem *root, const TIAddr &address)
{
    const TreeItem *item = root;
    for (const TIAddr::Step &step : address)
        item = item->child(step.first, step.second);
    return item;
}

// Widens a set of items step by step, starting from the root. With the pattern a[-1] / b[0] and
// three children a, one of them without a b, the set grows from the root to three items and
// shrinks to two. A pattern without steps yields the root, and an item matched by two patterns is
// listed twice.
QList<const TreeItem *> itemsBelow(const TreeItem *root, const TIBAddr &batch)
{
    QList<const TreeItem *> items;
    for (const TIAddr &pattern : batch) {
        QList<const TreeItem *> current{root};
        for (const TIAddr::Step &step : pattern) {
            QList<const TreeItem *> next;
            for (const TreeItem *item : qAsConst(current)) {
                // A negative index stands for all children with that tag.
                if (step.second < 0) {
                    for (const TreeItem *child : item->childrenByXmlTag(step.first))
                        next.append(child);
                } else if (const TreeItem *child = item->childOrNull(step.first, step.second)) {
                    next.append(child);
                }
            }
            current = next;
        }
        items += current;
    }
    return items;
}

// The preset's own tree is not const: the items found in it are handed out as such.
TreeItem *DPreset::itemForAddress(const TIAddr &address) const
{
    return const_cast<TreeItem *>(itemBelow(m_rootItem.get(), address));
}

TreeItem *DPreset::itemForAddressOrNull(const TIAddr &address) const
{
    TreeItem *item = m_rootItem.get();
    for (const TIAddr::Step &step : address) {
        item = item->childOrNull(step.first, step.second);
        if (!item)
            return nullptr;
    }
    return item;
}

// Climbs to the item that has no parent and prepends a step on the way, so the steps end up in
// order from the top. The parentless item adds no step, which is why the root gives the empty
// address; null gives it too.
TIAddr DPreset::addressForItem(const TreeItem *item) const
{
    TIAddr::Steps steps;
    for (; item && item->parentItem(); item = item->parentItem())
        steps.prepend({item->xmlTag(), item->position()});
    return Detail::addressOfSteps(std::move(steps));
}

// The same walk as itemsBelow, but each item carries its address along. Both must visit items in
// the same order, because callers may pair the results of itemsForAddress and compileAddrs by
// position.
QList<QPair<TreeItem *, TIAddr>> DPreset::matchItems(const TIBAddr &batch) const
{
    QList<QPair<TreeItem *, TIAddr>> result;
    for (const TIAddr &pattern : batch) {
        QList<QPair<TreeItem *, TIAddr>> current{{m_rootItem.get(), TIAddr()}};
        for (const TIAddr::Step &step : pattern) {
            QList<QPair<TreeItem *, TIAddr>> next;
            for (const auto &entry : qAsConst(current)) {
                if (step.second < 0) {
                    const QList<TreeItem *> children = entry.first->childrenByXmlTag(step.first);
                    // The wildcard is replaced by the real index: a step (a, -1) over three
                    // children yields a[0], a[1] and a[2]. This relies on childrenByXmlTag listing
                    // the children by position.
                    for (int i = 0; i < children.size(); ++i)
                        next.append({children.at(i), Detail::childOfStep(entry.second, {step.first, i})});
                } else if (TreeItem *child = entry.first->childOrNull(step.first, step.second)) {
                    next.append({child, Detail::childOfStep(entry.second, step)});
                }
            }
            current = next;
        }
        result += current;
    }
    return result;
}

QList<TreeItem *> DPreset::itemsForAddress(const TIBAddr &batch) const
{
    QList<TreeItem *> items;
    for (const TreeItem *item : itemsBelow(m_rootItem.get(), batch))
        items.append(const_cast<TreeItem *>(item));
    return items;
}

QList<TIAddr> DPreset::compileAddrs(const TIBAddr &batch) const
{
    QList<TIAddr> addresses;
    for (const auto &entry : matchItems(batch))
        addresses.append(entry.second);
    return addresses;
}

int DPreset::nItems(const TIBAddr &batch) const
{
    // Counts matches, not distinct items: an item that two patterns match counts twice.
    return itemsBelow(m_rootItem.get(), batch).size();
}

int DPreset::nChildren(const TIAddr &address, const QString &tag) const
{
    return itemForAddress(address)->childCountByXmlTag(tag);
}

void DPreset::setNChildren(const TIAddr &address, const QString &tag, int n)
{
    m_description->resizeChildArray(this, address, tag, n);
}

void DPreset::replaceDeviceItem(TreeItem *item)
{
    // Owned from the first line on, so item is freed if the lookup below throws.
    std::unique_ptr<TreeItem> owned(item);
    // Look the old device item up before announcing the change, so that a failure leaves no
    // unbalanced presetAboutToChange behind.
    deviceItem();
    emit presetAboutToChange();
    installDeviceItem(std::move(owned));
    emit presetChanged();
}

void DPreset::initRoutingMatrix()
{
    m_routingMatrix->adaptDimensionsToDeviceItem(deviceItem());
    // This runs again on every switch of the description; without the unique connection one
    // changed cell would then emit valueChanged several times.
    connect(m_routingMatrix, &RoutingMatrix::entryChanged, this, &DPreset::onRoutingEntryChanged,
            Qt::UniqueConnection);
}

bool DPreset::hasAddress(const TIAddr &address) const
{
    // The empty address counts as absent here, although itemForAddress resolves it to the root.
    if (address.isEmpty())
        return false;
    if (firstStepIs(address, ContextTag))
        return m_context && m_context->hasAddress(address);
    // The matrix object exists in every preset, so the description is asked whether its cells
    // count.
    if (firstStepIs(address, Zan::MatrixTag))
        return m_description->hasRoutingMatrix() && m_routingMatrix->hasAddress(address);
    return itemForAddressOrNull(address) != nullptr;
}

QVariant DPreset::readValue(const TIAddr &address) const
{
    if (firstStepIs(address, ContextTag))
        return m_context ? m_context->readValue(address) : QVariant();
    if (firstStepIs(address, Zan::MatrixTag))
        return m_routingMatrix->readValue(address); // invalid outside the matrix
    return itemForAddress(address)->data();
}

void DPreset::writeValue(const TIAddr &address, QVariant value, bool clean)
{
    // Only the last tag selects the description. An empty address or an undescribed tag skips the
    // cleaning, and the value goes on as it came.
    const TreeItemDescription *itemDescription =
        address.isEmpty() ? nullptr : m_description->itemDescriptionByXmlTag(address.last().first);
    if (clean && itemDescription && !itemDescription->isEnumeration()) {
        value = itemDescription->cleanData(value);
        if (itemDescription->qType() == QMetaType::Double) {
            const Range range = deviceSpecRange(address);
            const double x = value.toDouble();
            // NaN needs its own case: comparisons with it are false, so std::min would return
            // range.second and NaN would turn into the upper limit instead of the lower one. With
            // a range of -15 to 15, 20 becomes 15 and NaN becomes -15.
            value = std::isnan(x) ? range.first : std::max(range.first, std::min(range.second, x));
        } else if (itemDescription->qType() == QMetaType::QString) {
            QString text = value.toString();
            // Compared as doubles: the maximum of an unlimited text is far beyond any int.
            if (double(text.size()) > itemDescription->max()) {
                // The maximum is below the text's length here, so it fits an int. A maximum of 8.5
                // cuts a text of 9 characters to 8, and a negative one leaves an empty text.
                text.truncate(int(std::max(0.0, itemDescription->max())));
                value = text;
            }
        }
    }
    m_description->writeValue(this, address, value);
}

bool DPreset::writeValuesRaw(const TIBAddr &batch, const QVariant &value)
{
    bool changed = false;
    for (TreeItem *item : itemsForAddress(batch))
        changed = item->setData(value) || changed;
    return changed;
}

DPreset::Range DPreset::recommendedRange(const TIAddr &address) const
{
    return m_description->recommendedRange(this, address);
}

DPreset::Range DPreset::deviceSpecRange(const TIAddr &address) const
{
    Range range = m_description->hardRangeForTag(address.isEmpty() ? QString() : address.last().first);
    const ModelConfigRepo *repo = m_description->modelConfigRepo();
    if (repo && m_context) {
        const DeviceSpecMini spec = m_context->deviceSpecMini();
        // The vendor id of a default-constructed spec marks a device that is not known. Limits
        // found for a known one replace the hard range as a whole and are not intersected with it:
        // limits of 0 to 120 widen a hard range of 0 to 100.
        if (spec.vendorId != DeviceSpecMini().vendorId) {
            if (const auto limits = repo->limits(m_presetTypeId, spec, address))
                range = Range(limits->first, limits->second);
        }
    }
    return range;
}

QList<PresetErrorReport> DPreset::errorReports() const
{
    return m_description->buildErrorReports(this);
}

namespace {

const QMetaMethod &valueChangedSignal()
{
    // Looked up once and kept, because onItemChanged asks for it on each reported change.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&DPreset::valueChanged);
    return signal;
}

const QMetaMethod &rangeChangedSignal()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&DPreset::recommendedRangeChanged);
    return signal;
}

const QMetaMethod &structureChangedSignal()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&DPreset::structureChanged);
    return signal;
}

} // namespace

void DPreset::connectNotify(const QMetaMethod &signal)
{
    // Qt calls this after the connection is made, so isSignalConnected already counts the new
    // listener.
    if (signal == valueChangedSignal() || signal == rangeChangedSignal() || signal == structureChangedSignal())
        followTreeChanges();
    QObject::connectNotify(signal);
}

// Imports, rules and presets built to be read back set thousands of values in a row: without a
// connection to the root, the tree does not even gather the chain of a change.
void DPreset::followTreeChanges()
{
    const bool listened = isSignalConnected(valueChangedSignal()) || isSignalConnected(rangeChangedSignal())
                          || isSignalConnected(structureChangedSignal());
    if (!m_rootItem || !listened)
        return;
    // Reached for each new listener and after each rebuild of the root, hence the unique
    // connections. They are not undone when the last listener leaves, so the handlers check again
    // for themselves.
    connect(m_rootItem.get(), &TreeItem::itemChanged, this, &DPreset::onItemChanged, Qt::UniqueConnection);
    connect(m_rootItem.get(), &TreeItem::structureChanged, this, &DPreset::onStructureChanged, Qt::UniqueConnection);
}

// The chain runs from the changed item up to the root, which is its last entry and gets no step.
// For a chain of three, the loop takes index 1 and then index 0, giving a two-step address from
// the top down; a chain of the root alone gives the empty address.
void DPreset::onItemChanged(const QList<TreeItem *> &chain)
{
    // The addresses are only built for someone who listens.
    const bool rangeObserved = isSignalConnected(rangeChangedSignal());
    if (!rangeObserved && !isSignalConnected(valueChangedSignal()))
        return;
    TIAddr::Steps steps;
    steps.reserve(chain.size() - 1);
    for (int i = chain.size() - 2; i >= 0; --i)
        steps.append({chain.at(i)->xmlTag(), chain.at(i)->position()});
    const TIAddr address = Detail::addressOfSteps(std::move(steps));
    emit valueChanged(address);
    if (!rangeObserved)
        return;
    // affectedRanges answers with patterns; compileAddrs turns them into addresses of items that
    // exist now, so listeners get no wildcards.
    for (const TIAddr &affected : compileAddrs(m_description->affectedRanges(address)))
        emit recommendedRangeChanged(affected);
}

void DPreset::onStructureChanged(TreeItem *parent, ChangeType change, const QString &tag, int index)
{
    // The root may be connected only on behalf of a value or range listener, and then the climb
    // for the address is saved.
    if (!isSignalConnected(structureChangedSignal()))
        return;
    emit structureChanged(addressForItem(parent), change, Detail::addressOfSteps({{tag, index}}));
}

void DPreset::onRoutingEntryChanged(int input, int output)
{
    emit valueChanged(RoutingMatrix::addressForItem(input, output));
}

void DPreset::buildDefaultTree(DeviceItem deviceItem)
{
    const TreeItemDescription *rootDescription = m_description->itemDescriptionByXmlTag(ConfigurationTag);
    // Thrown before m_rootItem is touched, so an existing tree is still there afterwards.
    if (!rootDescription)
        throw PresetDescriptionError(m_description->name(), QStringLiteral("No item %1 described").arg(ConfigurationTag));
    if (deviceItem == DeviceItem::Default) {
        m_rootItem = std::make_unique<TreeItem>(rootDescription, true);
    } else {
        // The root's default children one by one, as its constructor adds them (refusals included),
        // with the first device item bare. A description whose default device tree refuses a child
        // is built in full, so that it fails as it always did.
        m_rootItem = std::make_unique<TreeItem>(rootDescription, false);
        // Only the first device item is left bare; if the description asks for two, the second is
        // built with its default children.
        bool bare = false;
        for (const TreeItemConnection &connection : rootDescription->children()) {
            for (int i = 0; i < connection.minElements; ++i) {
                if (!bare && connection.child->xmlTag() == DeviceTag && m_rootItem->mayAdd(connection.child)
                    && !TreeItemDetail::defaultChildrenRefused(connection.child)) {
                    m_rootItem->addChildInternal(new TreeItem(connection.child, false));
                    bare = true;
                } else {
                    m_rootItem->createChildInternal(connection.child);
                }
            }
        }
    }
    // A new root starts without connections, so existing listeners of the preset would hear
    // nothing from it without this call.
    followTreeChanges();
}

// Needs a device item already in the tree, since deviceItem() throws without one; that is why the
// bare default tree still contains one.
void DPreset::installDeviceItem(std::unique_ptr<TreeItem> item)
{
    TreeItem *device = item.release();
    TreeItem *old = deviceItem();
    if (old != device) { // handing back the device item itself only corrects it
        // The old item goes first, so that the new one becomes device item 0, the one deviceItem()
        // returns. Pointers to the old item are invalid from here on.
        delete old;
        m_rootItem->addChildInternal(device);
    }
    m_rootItem->correctStructureRecursively();
    // Sized after the correction, so that the matrix fits the structure the device item ends up
    // with.
    m_routingMatrix->adaptDimensionsToDeviceItem(device);
}

} // namespace Zan
