#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class QMetaMethod;

namespace Zan {

class TreeItemDescription;

// The kind of a tree structure change.
enum class ChangeType : int { Add = 0, Remove = 1, Other = 2 };

// One node of a preset tree: an item of a kind (its description), one value, and the children it
// owns in one ordered list. A child's index is its position among the siblings of its tag.
//
// Only the root of a tree emits: one connection to the root observes the whole tree. Items have
// no QObject parent; a parent deletes its children. Operations that take a child out of the tree
// detach it at once and delete it later (deleteLater), so pointers to it stay valid until control
// returns to the event loop.
class TreeItem : public QObject
{
    Q_OBJECT

public:
    // The value starts as the description's default value. The item does not add itself to
    // parent's children: the caller does.
    TreeItem(const TreeItemDescription *description, bool createDefaultChildren, TreeItem *parent = nullptr);
    // Leaves the parent's children and deletes its own at once; emits nothing.
    ~TreeItem() override;

    // A deep copy without parent; emits nothing.
    TreeItem *clone() const;

    const TreeItemDescription *description() const { return m_description; }
    TreeItem *parentItem() const { return m_parentItem; }
    const QList<TreeItem *> &childItems() const { return m_childItems; }

    // The description's tag itself: lookups compare it for every child, so it is not copied.
    const QString &xmlTag() const;
    QString descriptionName() const;
    // Throws ChildNotFoundError when there is no index-th child with that tag.
    TreeItem *child(const QString &tag, int index) const;
    TreeItem *childOrNull(const QString &tag, int index) const;
    bool hasChild(const QString &tag) const;
    QList<TreeItem *> childrenByXmlTag(const QString &tag) const;
    int childCountByXmlTag(const QString &tag) const;
    int childCountByItemDescription(const TreeItemDescription *description) const;
    // Index among the parent's children of this tag; -1 without parent.
    int position() const;
    TreeItem *rootItem() const;
    bool mayAdd(const TreeItemDescription *childDescription) const;
    bool mayAdd(const QString &childTag) const;
    bool mayRemove(const TreeItemDescription *childDescription) const;
    bool mayRemove(const QString &childTag) const;

    // Structure changes. The item handed to addChild, addChildInternal and insertChild must have
    // no parent; the *Internal forms emit nothing.
    TreeItem *createChild(const QString &childTag);
    TreeItem *createChild(const TreeItemDescription *childDescription);
    TreeItem *createChildInternal(const TreeItemDescription *childDescription);
    void addChild(TreeItem *item);
    void addChildInternal(TreeItem *item);
    // before: a child of this item, or null to append.
    void insertChild(TreeItem *item, TreeItem *before);
    void removeChild(TreeItem *child);
    void removeAllChildrenWithTag(const QString &tag);
    void replaceItemsOfTagWithCopiesOf(const QString &tag, const QList<TreeItem *> &items);
    void resetChild(const QString &tag, int index);
    void resizeChildArray(const QString &tag, int count);
    // order: a permutation of the indices of the tag's children; they move behind all others.
    void reorderChildrenOfTag(const QString &tag, const QVector<int> &order);
    // Puts replacement in child's place (taking it out of any tree it was in) and deletes child later.
    void replaceItemInternal(TreeItem *child, TreeItem *replacement);
    void detachFromTree();
    // Adds missing children up to each connection's minimum; too many are only logged.
    void correctStructure();
    void correctStructureRecursively();

    // Values.
    QVariant data() const { return m_value; }
    // Kinds with a binary value store the value through it, so the stored value is quantised and
    // typed by the kind. Returns whether the value changed.
    bool setData(const QVariant &value);
    bool setDataFromBinaryImported(int binary);
    // The value as device images code it; throws IllegalItemData when the value has none (always
    // for kinds without a binary value, such as nodes and texts).
    int binaryValue() const;
    QVariant childData(const QString &tag, int index) const;
    int childBinaryValue(const QString &tag, int index) const;
    bool setChildData(const QString &tag, const QVariant &value);
    bool setChildDataFromBinaryImported(const QString &tag, int binary);
    bool hasBinaryExportValue() const;
    bool hasLegalValue() const;
    bool valueEquals(const QVariant &value) const;
    QString stringValue() const;

    // Passes the chain (this item appended) up to the root, which emits itemChanged.
    void notifyChange(QList<Zan::TreeItem *> chain);
    void notifyStructureChange(Zan::TreeItem *parent, Zan::ChangeType type, const QString &tag, int index);

signals:
    // chain: the changed item first, then its ancestors up to and including the root.
    void itemChanged(const QList<Zan::TreeItem *> &chain);
    // index: the child concerned, or -1 when the whole set of that tag changed.
    void structureChanged(Zan::TreeItem *parent, Zan::ChangeType type, const QString &tag, int index);

private:
    // Whether the root has a receiver for the signal: without one, the chain, the addresses and the
    // positions a notification carries are not worth computing.
    bool rootHasReceiverFor(const QMetaMethod &signal) const;
    void addDefaultChildren();
    void takeOutAndDeleteLater(TreeItem *child);
    int indexOfTag(const TreeItem *child) const;

    const TreeItemDescription *m_description;
    TreeItem *m_parentItem;
    QList<TreeItem *> m_childItems;
    QVariant m_value;
};

} // namespace Zan

Q_DECLARE_METATYPE(Zan::ChangeType)
