/*
 * Implements a node of a preset tree, which owns its children, holds one value and takes its rules
 * on tags, counts and values from its description. The parent's m_childItems and the child's
 * m_parentItem must agree, since destruction, addressing and notification rely on both. Signals
 * are emitted from the root, so a listener connects there. Structural changes are made first and
 * notified afterwards, while the internal helpers stay silent and leave that to their callers.
 * Children that are removed or replaced leave the list at once but are deleted later, so pointers
 * to them outlive the signal.
 */
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitem_p.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/firtaps.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitemdescription.h"

#include <QDebug>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace Zan {

using TreeItemDetail::hasTag;
using TreeItemDetail::NewItems;

namespace {

// So the signals can also be delivered queued.
void registerTreeItemMetaTypes()
{
    // The initialiser of a local static runs once, so every constructor can call this at little
    // cost.
    static const bool registered = [] {
        qRegisterMetaType<Zan::TreeItem *>();
        qRegisterMetaType<QList<Zan::TreeItem *>>();
        qRegisterMetaType<Zan::ChangeType>("Zan::ChangeType");
        return true;
    }();
    Q_UNUSED(registered)
}

const QMetaMethod &itemChangedSignal()
{
    // Kept in a static because notifyChange needs it for each changed value, and fromSignal has to
    // look the signal up.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&TreeItem::itemChanged);
    return signal;
}

const QMetaMethod &structureChangedSignal()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&TreeItem::structureChanged);
    return signal;
}

} // namespace

// Passing a parent sets only m_parentItem. The caller must also put the item into the parent's
// list, as createChildInternal and resetChild do; until then position() gives -1.
TreeItem::TreeItem(const TreeItemDescription *description, bool createDefaultChildren, TreeItem *parent)
    : m_description(description)
    , m_parentItem(parent)
{
    Q_ASSERT(description);
    registerTreeItemMetaTypes();
    const QVariant defaultValue = description->defaultValue();
    if (defaultValue.isValid())
        m_value = defaultValue;
    if (createDefaultChildren) {
        try {
            addDefaultChildren();
        } catch (...) {
            // The destructor does not run for a failed constructor.
            const QList<TreeItem *> children = std::exchange(m_childItems, {});
            for (TreeItem *child : children) {
                child->m_parentItem = nullptr;
                delete child;
            }
            throw;
        }
    }
}

// Detaching first keeps a directly deleted item from leaving a dangling pointer in its parent. The
// child list is emptied and each child loses its parent before it is deleted, so no child's
// destructor searches a list that is being walked. No structureChanged is emitted.
TreeItem::~TreeItem()
{
    detachFromTree();
    const QList<TreeItem *> children = std::exchange(m_childItems, {});
    for (TreeItem *child : children) {
        child->m_parentItem = nullptr;
        delete child;
    }
}

// Copies the value as it is, without cleaning or notifying, and the actual children instead of the
// default ones. The copy has no parent and belongs to the caller. Each child is linked as soon as
// it is cloned, so if a later one throws, the unique_ptr deletes the partial copy with all its
// children.
TreeItem *TreeItem::clone() const
{
    std::unique_ptr<TreeItem> copy(new TreeItem(m_description, false, nullptr));
    // For an invalid value the copy keeps the default its constructor has set.
    if (m_value.isValid())
        copy->m_value = m_value;
    for (const TreeItem *child : m_childItems) {
        TreeItem *childCopy = child->clone();
        childCopy->m_parentItem = copy.get();
        copy->m_childItems.append(childCopy);
    }
    return copy.release();
}

const QString &TreeItem::xmlTag() const
{
    return m_description->xmlTag();
}

QString TreeItem::descriptionName() const
{
    return m_description->name();
}

TreeItem *TreeItem::child(const QString &tag, int index) const
{
    TreeItem *found = childOrNull(tag, index);
    if (!found)
        throw ChildNotFoundError(descriptionName(), tag);
    return found;
}

TreeItem *TreeItem::childOrNull(const QString &tag, int index) const
{
    if (index < 0)
        return nullptr;
    for (TreeItem *item : m_childItems) {
        // The tag is tested first, so index counts down only on matches. For index 2 the first two
        // matches lower it to 1 and then 0, and the third is returned.
        if (hasTag(item, tag) && index-- == 0)
            return item;
    }
    return nullptr;
}

bool TreeItem::hasChild(const QString &tag) const
{
    return childOrNull(tag, 0) != nullptr;
}

QList<TreeItem *> TreeItem::childrenByXmlTag(const QString &tag) const
{
    QList<TreeItem *> result;
    for (TreeItem *item : m_childItems) {
        if (hasTag(item, tag))
            result.append(item);
    }
    return result;
}

int TreeItem::childCountByXmlTag(const QString &tag) const
{
    return static_cast<int>(std::count_if(m_childItems.cbegin(), m_childItems.cend(),
                                          [&tag](const TreeItem *item) { return hasTag(item, tag); }));
}

int TreeItem::childCountByItemDescription(const TreeItemDescription *description) const
{
    return static_cast<int>(
        std::count_if(m_childItems.cbegin(), m_childItems.cend(),
                      [description](const TreeItem *item) { return item->m_description == description; }));
}

// Counts only siblings of the same tag: the second "output" has position 1 however many "input"
// items stand before it. An item without a parent gives -1.
int TreeItem::position() const
{
    return m_parentItem ? m_parentItem->indexOfTag(this) : -1;
}

// Counted by tag, the same way child() finds it, so that addresses round-trip even for an item
// copied in from a tree of another description family.
int TreeItem::indexOfTag(const TreeItem *child) const
{
    const QString &tag = child->xmlTag();
    int index = 0;
    for (const TreeItem *item : m_childItems) {
        if (item == child)
            return index;
        if (hasTag(item, tag))
            ++index;
    }
    return -1;
}

TreeItem *TreeItem::rootItem() const
{
    const TreeItem *item = this;
    while (item->m_parentItem)
        item = item->m_parentItem;
    return const_cast<TreeItem *>(item);
}

// Counts by description pointer, while the overload taking a tag counts by tag. The two can differ
// when the item holds a child copied in from another description family.
bool TreeItem::mayAdd(const TreeItemDescription *childDescription) const
{
    return childCountByItemDescription(childDescription)
           < m_description->connectionTo(childDescription).maxElements;
}

bool TreeItem::mayAdd(const QString &childTag) const
{
    const TreeItemConnection connection = m_description->connectionTo(childTag);
    // A connection without a child kind answers false, so its limits are not consulted.
    return connection.child && childCountByXmlTag(childTag) < connection.maxElements;
}

bool TreeItem::mayRemove(const TreeItemDescription *childDescription) const
{
    return childCountByItemDescription(childDescription)
           > m_description->connectionTo(childDescription).minElements;
}

bool TreeItem::mayRemove(const QString &childTag) const
{
    const TreeItemConnection connection = m_description->connectionTo(childTag);
    return connection.child && childCountByXmlTag(childTag) > connection.minElements;
}

TreeItem *TreeItem::createChild(const QString &childTag)
{
    const TreeItemDescription *kind = m_description->childDescriptionByXmlTag(childTag);
    if (!kind)
        throw FailedChildCreationError(descriptionName(), childTag, QStringLiteral("Child xml-tag not known."));
    return createChild(kind);
}

TreeItem *TreeItem::createChild(const TreeItemDescription *childDescription)
{
    TreeItem *item = createChildInternal(childDescription);
    // Asking for a receiver first saves the search for the position when nobody listens. The item
    // is in the list by now, which position() needs.
    if (rootHasReceiverFor(structureChangedSignal()))
        notifyStructureChange(this, ChangeType::Add, item->xmlTag(), item->position());
    return item;
}

TreeItem *TreeItem::createChildInternal(const TreeItemDescription *childDescription)
{
    Q_ASSERT(childDescription);
    if (!mayAdd(childDescription)) {
        qCWarning(Zan::lcPreset) << "Item xmlTag:" << xmlTag() << ", failed to add child:" << childDescription->xmlTag();
        throw FailedChildCreationError(descriptionName(), childDescription->xmlTag(),
                                       QStringLiteral("Add not allowed."));
    }
    // The item is built with all its defaults before it enters the list, so an exception leaves
    // the children unchanged.
    auto *item = new TreeItem(childDescription, true, this);
    m_childItems.append(item);
    return item;
}

void TreeItem::addChild(TreeItem *item)
{
    addChildInternal(item);
    if (rootHasReceiverFor(structureChangedSignal()))
        notifyStructureChange(this, ChangeType::Add, item->xmlTag(), item->position());
}

// Takes ownership of an item that must have no parent. Neither its tag nor the allowed count is
// checked, so callers that must keep the limits test them beforehand, as resizeChildArray does.
void TreeItem::addChildInternal(TreeItem *item)
{
    Q_ASSERT(item && !item->m_parentItem);
    item->m_parentItem = this;
    m_childItems.append(item);
}

void TreeItem::insertChild(TreeItem *item, TreeItem *before)
{
    Q_ASSERT(item && !item->m_parentItem);
    // This is a place in the list of all children, whereas the index notified below counts the
    // item's own tag. A null before, or one that is not a child here, appends.
    const int at = before ? m_childItems.indexOf(before) : -1;
    item->m_parentItem = this;
    if (at < 0)
        m_childItems.append(item);
    else
        m_childItems.insert(at, item);
    if (rootHasReceiverFor(structureChangedSignal()))
        notifyStructureChange(this, ChangeType::Other, item->xmlTag(), item->position());
}

void TreeItem::removeChild(TreeItem *child)
{
    Q_ASSERT(child && child->m_parentItem == this);
    if (!child || child->m_parentItem != this)
        return;
    const QString tag = child->xmlTag();
    const TreeItemConnection connection = m_description->connectionTo(tag);
    const int count = childCountByXmlTag(tag);
    // With a minimum of 1 and one child left, this throws and reports the refused size 0; the tree
    // is unchanged.
    if (count <= connection.minElements)
        throw IllegalChildArraySizeError(count - 1, xmlTag(), tag, connection.minElements, connection.maxElements);
    // Must be read before the child is taken out, since position() is -1 without a parent.
    const int index = child->position();
    takeOutAndDeleteLater(child);
    notifyStructureChange(this, ChangeType::Remove, tag, index);
}

// The list is corrected at once, but the object lives until the event loop handles the deferred
// deletion, so receivers of the signal that follows can still use the pointer. With the parent
// cleared, its destructor has no list to leave.
void TreeItem::takeOutAndDeleteLater(TreeItem *child)
{
    m_childItems.removeOne(child);
    child->m_parentItem = nullptr;
    child->deleteLater();
}

// Ignores the minimum and sends no signal, so the caller must restore a legal count and notify.
// The loop runs over a separate list, which removal does not disturb.
void TreeItem::removeAllChildrenWithTag(const QString &tag)
{
    for (TreeItem *item : childrenByXmlTag(tag))
        takeOutAndDeleteLater(item);
}

void TreeItem::replaceItemsOfTagWithCopiesOf(const QString &tag, const QList<TreeItem *> &items)
{
    // Copies first: the items may be the very children being replaced (they are only deleted
    // later, but a failed copy must leave the tree as it was).
    NewItems copies;
    for (const TreeItem *item : items)
        copies.emplace_back(item->clone());
    removeAllChildrenWithTag(tag);
    // The copies go behind all other children. Addresses count by tag, so the first copy still has
    // index 0. The number of items is not held against the connection's limits.
    for (auto &copy : copies)
        addChildInternal(copy.release());
    notifyStructureChange(this, ChangeType::Other, tag, -1);
}

void TreeItem::resetChild(const QString &tag, int index)
{
    TreeItem *old = child(tag, index);
    // Built before the old child is touched, so an exception leaves that one in place. Taking over
    // its slot in the list keeps the indices of all siblings.
    auto *fresh = new TreeItem(old->m_description, true, this);
    m_childItems[m_childItems.indexOf(old)] = fresh;
    old->m_parentItem = nullptr;
    old->deleteLater();
    notifyStructureChange(this, ChangeType::Other, tag, index);
}

void TreeItem::resizeChildArray(const QString &tag, int count)
{
    const TreeItemConnection connection = m_description->connectionTo(tag);
    if (count < connection.minElements || count > connection.maxElements)
        throw IllegalChildArraySizeError(count, xmlTag(), tag, connection.minElements, connection.maxElements);
    const QList<TreeItem *> current = childrenByXmlTag(tag);
    const int n = current.size();
    if (n < count) {
        // All new items are built before the first is linked: going from 2 to 5 children, a
        // failure at the third new one still leaves 2.
        NewItems added;
        for (int i = n; i < count; ++i)
            added.emplace_back(new TreeItem(connection.child, true, nullptr));
        for (auto &item : added)
            addChildInternal(item.release());
    }
    // Removing from the end keeps the remaining children and their indices: going from 5 to 3
    // drops indices 4 and 3. After growing, n - 1 is below count and the loop does not run.
    for (int i = n - 1; i >= count; --i)
        takeOutAndDeleteLater(current.at(i));
    // One signal with index -1 stands for the whole array, and an unchanged size sends none.
    if (n != count)
        notifyStructureChange(this, ChangeType::Other, tag, -1);
}

// Each entry of order is the old index of the child that moves to that place: a, b, c with the
// order 2, 0, 1 become c, a, b. The children of the tag end up behind all others, which leaves the
// other tags' indices as they were.
void TreeItem::reorderChildrenOfTag(const QString &tag, const QVector<int> &order)
{
    const QList<TreeItem *> current = childrenByXmlTag(tag);
    // A wrong order would lose or duplicate children; refuse it before touching the tree.
    QVector<bool> seen(current.size(), false);
    // Equal size, indices in range and no repeats together mean that each child is named exactly
    // once.
    bool isPermutation = order.size() == current.size();
    for (int k = 0; isPermutation && k < order.size(); ++k) {
        const int from = order.at(k);
        isPermutation = from >= 0 && from < current.size() && !seen.at(from);
        if (isPermutation)
            seen[from] = true;
    }
    if (!isPermutation) {
        qCWarning(Zan::lcPreset) << "reorderChildrenOfTag: not a permutation of the children" << tag << order;
        return;
    }
    // The others keep their order; one pass instead of a search per child of the tag (a read
    // reorders every channel's EQs and limiters).
    QList<TreeItem *> reordered;
    reordered.reserve(m_childItems.size());
    for (TreeItem *item : qAsConst(m_childItems)) {
        if (!hasTag(item, tag))
            reordered.append(item);
    }
    for (const int from : order)
        reordered.append(current.at(from));
    m_childItems = reordered;
    notifyStructureChange(this, ChangeType::Other, tag, -1);
}

// Puts the replacement into the child's slot, taking it out of its previous parent if it has one.
// Nothing is notified, neither here nor in the tree it came from, so the caller has to do that.
void TreeItem::replaceItemInternal(TreeItem *child, TreeItem *replacement)
{
    const int at = m_childItems.indexOf(child);
    Q_ASSERT(at >= 0);
    // Replacing an item with itself would take it out of the list, and the second search below
    // would then give -1.
    if (at < 0 || replacement == child)
        return;
    // The replacement must know its parent: otherwise it would not leave the list when deleted
    // (a dangling pointer) and its changes would not reach the root.
    replacement->detachFromTree();
    replacement->m_parentItem = this;
    // Searched again because the replacement may have come from this same list and shifted the
    // positions: when item 1 replaces item 3, the child is at 2 by now.
    m_childItems[m_childItems.indexOf(child)] = replacement;
    child->m_parentItem = nullptr;
    child->deleteLater();
}

void TreeItem::detachFromTree()
{
    if (m_parentItem) {
        m_parentItem->m_childItems.removeOne(this);
        m_parentItem = nullptr;
    }
}

bool TreeItem::setData(const QVariant &value)
{
    // Kinds with a binary value are stored by way of it, so the stored value is the one the binary
    // form gives back, and a change too small to alter the binary value returns false. Other kinds
    // are cleaned and compared as variants.
    if (hasBinaryExportValue())
        return setDataFromBinaryImported(m_description->binaryValueFromVariant(value));
    const QVariant cleaned = m_description->cleanData(value);
    if (cleaned == m_value)
        return false;
    m_value = cleaned;
    notifyChange({});
    return true;
}

bool TreeItem::setDataFromBinaryImported(int binary)
{
    if (!hasBinaryExportValue())
        throw IllegalItemData(m_description->noBinaryValueText(binary));
    // A binary value outside the value list has no value; storing the resulting invalid value
    // would make the item unwritable, since its current value must convert back.
    if ((m_description->isEnumeration() || m_description->hasValueList())
        && (binary < 0 || binary >= m_description->valueList().size()))
        throw IllegalItemData(m_description->binaryOutsideChoicesText(binary));
    bool currentConverts = true;
    int current = 0;
    try {
        current = binaryValue();
    } catch (const IllegalItemData &) {
        // A value without binary value (a default outside the value list) must stay replaceable.
        currentConverts = false;
    }
    // An equal binary value sends no signal, so a listener that writes the same value back does
    // not start an endless round.
    if (currentConverts && current == binary)
        return false;
    m_value = m_description->variantFromBinaryValue(binary);
    notifyChange({});
    return true;
}

int TreeItem::binaryValue() const
{
    return m_description->binaryValueFromVariant(m_value);
}

QVariant TreeItem::childData(const QString &tag, int index) const
{
    return child(tag, index)->data();
}

int TreeItem::childBinaryValue(const QString &tag, int index) const
{
    return child(tag, index)->binaryValue();
}

bool TreeItem::setChildData(const QString &tag, const QVariant &value)
{
    return child(tag, 0)->setData(value);
}

bool TreeItem::setChildDataFromBinaryImported(const QString &tag, int binary)
{
    return child(tag, 0)->setDataFromBinaryImported(binary);
}

bool TreeItem::hasBinaryExportValue() const
{
    // With a value list the binary value is a position in that list, so such a kind has one
    // whatever its type.
    if (m_description->hasValueList())
        return true;
    switch (m_description->qType()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::QColor:
        return true;
    default:
        return false;
    }
}

bool TreeItem::hasLegalValue() const
{
    if (!m_description->isLegalValue(m_value))
        return false;
    // Writes take such values (a tap list is compared and copied as it is), but a NaN or infinite tap has
    // no binary value and a tap count no FIR takes has no design: the range check counts them, so that a
    // stored copy holding one is repaired.
    return firValueProblem(m_description, m_value).isEmpty();
}

bool TreeItem::valueEquals(const QVariant &value) const
{
    // Both sides go through the same conversion, so differences below the binary resolution do not
    // count. A current value without a binary value throws IllegalItemData here.
    if (hasBinaryExportValue())
        return binaryValue() == m_description->binaryValueFromVariant(value);
    return m_value == value;
}

QString TreeItem::stringValue() const
{
    const int type = m_description->qType();
    if (type == QMetaType::Bool)
        return m_value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // The type's id is known only at run time, so it is compared here and not in a switch.
    if (type == registerFloatVectorMetaType()) {
        QString text;
        // Nine decimals in exponent form are ten significant digits, enough to read a float back
        // exactly. A blank follows each element, the last one included.
        for (const float element : variantToFloatVector(m_value))
            text += QString::number(double(element), 'e', 9) + QLatin1Char(' ');
        return text;
    }
    if (m_description->isEnumeration()) {
        const int position = m_value.toInt();
        const QStringList &values = m_description->valueList();
        // A position outside the list is printed as a number: with three values, 1 gives the
        // second text and 7 gives "7".
        return position >= 0 && position < values.size() ? values.at(position) : QString::number(position);
    }
    return m_value.toString();
}

void TreeItem::notifyChange(QList<Zan::TreeItem *> chain)
{
    // A tree being built on its own (an import) changes every value once; nobody listens yet.
    if (!rootHasReceiverFor(itemChangedSignal()))
        return;
    TreeItem *root = this;
    // The chain runs from the changed item up to the root: for /device/output[1]/delay it holds
    // delay, output, device and the root. The loop stops before the root, which is appended after
    // it.
    for (; root->m_parentItem; root = root->m_parentItem)
        chain.append(root);
    chain.append(root);
    emit root->itemChanged(chain);
}

void TreeItem::notifyStructureChange(Zan::TreeItem *parent, Zan::ChangeType type, const QString &tag, int index)
{
    // Directly connected receivers run inside this call, so the child lists must already be in
    // their final state.
    emit rootItem()->structureChanged(parent, type, tag, index);
}

bool TreeItem::rootHasReceiverFor(const QMetaMethod &signal) const
{
    // Asks the root because both signals are emitted from there; connections to a lower item do
    // not count.
    return rootItem()->isSignalConnected(signal);
}

} // namespace Zan
