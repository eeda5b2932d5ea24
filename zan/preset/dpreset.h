#pragma once

#include "zan/common/presettypeid.h"
#include "zan/preset/preseterrorreport.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

class QIODevice;

namespace Zan {

class PresetContext;
class PresetDescription;
class RoutingMatrix;
class TreeItemDescription;

// An in-memory DSP preset: a tree of items built from a preset description, a routing matrix,
// an optional shared context that answers the addresses under "context", and a preset type id.
// Everything is read and written by address; the rules (legality, resizing, error reports,
// recommended ranges) are asked of the description.
//
// Address spaces: the empty address names the root; a first step "context" names a context
// value; a first step "matrix" names a routing cell (matrix / input[i] / output[o] / matrix).
//
// Belongs to the GUI thread and takes no locks.
// The item at the address below root (the empty address gives root; a missing step throws
// ChildNotFoundError), and the existing items a batch address matches below root, pattern by pattern:
// DPreset's lookups on a tree of their own, such as one a check of a text built in part.
const TreeItem *itemBelow(const TreeItem *root, const TIAddr &address);
QList<const TreeItem *> itemsBelow(const TreeItem *root, const TIBAddr &batch);

class DPreset : public QObject
{
    Q_OBJECT

public:
    using Range = QPair<double, double>;

    // The default tree of the description, an empty routing matrix sized to it, no context,
    // preset type id -3. The description must outlive the preset.
    explicit DPreset(const PresetDescription *description, QObject *parent = nullptr);
    // The default tree with its device item replaced by a deep copy of deviceItem (the caller
    // keeps deviceItem), a copy of matrix sized to deviceItem's inputs and outputs, and the
    // context stored but not listened to until it is attached with setContext.
    DPreset(const PresetDescription *description, TreeItem *deviceItem, const RoutingMatrix *matrix,
            std::shared_ptr<PresetContext> context, PresetTypeId presetTypeId, QObject *parent = nullptr);
    ~DPreset() override;
    // As the first constructor, but with a bare device item (no children) that the caller replaces
    // at once through replaceDeviceItem, as a read does: the default device tree would be thrown
    // away unseen. The routing matrix is sized when the device item is replaced.
    static std::unique_ptr<DPreset> createForReplacedDeviceItem(const PresetDescription *description);

    // Preset XML files; these are defined with the preset XML reader and writer.
    // Builds the default preset, then loads the file (a failed load throws out of the constructor).
    DPreset(const PresetDescription *description, const QString &fileName, QObject *parent = nullptr);
    void loadFile(const QString &fileName);
    void readDataFromBuffer(QIODevice *device);
    void saveFile(const QString &fileName) const;

    // Same description, tree, routing cells, context (shared, not listened to) and type id;
    // without parent, owned by the caller.
    DPreset *clone() const;
    // Takes over other's description, device item, routing cells, type id and, unless
    // keepContext, its context. Bracketed by presetAboutToChange and presetChanged.
    void copyStateFrom(const DPreset *other, bool keepContext);
    // Rebuilds the tree with the defaults of another description; routing cells inside the new
    // dimensions and the context stay.
    void switchPresetDescription(const PresetDescription *description, PresetTypeId presetTypeId);
    // Attaches (or, with null, detaches) the context whose changes this preset re-emits.
    void setContext(std::shared_ptr<PresetContext> context);
    void setPresetTypeId(PresetTypeId presetTypeId) { m_presetTypeId = presetTypeId; }

    PresetTypeId presetTypeId() const { return m_presetTypeId; }
    RoutingMatrix *routingMatrix() const { return m_routingMatrix; }
    const std::shared_ptr<PresetContext> &context() const { return m_context; }

    // Tree access.
    const PresetDescription *presetDescription() const { return m_description; }
    TreeItem *rootItem() const { return m_rootItem.get(); }
    // The root's child "device"; throws ChildNotFoundError when it is missing.
    TreeItem *deviceItem() const;
    const TreeItemDescription *itemDescriptionByTag(const QString &tag) const;
    // The empty address gives the root; a missing step throws ChildNotFoundError.
    TreeItem *itemForAddress(const TIAddr &address) const;
    TreeItem *itemForAddressOrNull(const TIAddr &address) const;
    // The address of an item of this preset; empty for the root.
    TIAddr addressForItem(const TreeItem *item) const;
    // The existing items a batch address matches, pattern by pattern; missing items are skipped.
    QList<TreeItem *> itemsForAddress(const TIBAddr &batch) const;
    // The addresses of itemsForAddress, in the same order.
    QList<TIAddr> compileAddrs(const TIBAddr &batch) const;
    int nItems(const TIBAddr &batch) const;
    int nChildren(const TIAddr &address, const QString &tag) const;
    // Resizes through the description's rules.
    void setNChildren(const TIAddr &address, const QString &tag, int n);
    // Takes ownership of item (also when this throws) and makes it the device item, corrects
    // its structure and sizes the routing matrix to it.
    void replaceDeviceItem(TreeItem *item);
    // Sizes the routing matrix to the device item and connects its changes (once).
    void initRoutingMatrix();

    // Values.
    bool hasAddress(const TIAddr &address) const;
    // Context values from the context, routing cells as RoutingItem, else a copy of the item's
    // value. Addresses that name nothing give an invalid QVariant, except that a missing tree
    // item throws ChildNotFoundError.
    QVariant readValue(const TIAddr &address) const;
    // With clean, the value is first cleaned by its item description: doubles clamped to
    // deviceSpecRange, texts cut to the item's maximum length; enumerations pass uncleaned.
    // The description then writes it (its errors pass through).
    void writeValue(const TIAddr &address, QVariant value, bool clean);
    // setData on every matched item, no further cleaning; true when at least one item changed.
    bool writeValuesRaw(const TIBAddr &batch, const QVariant &value);
    Range recommendedRange(const TIAddr &address) const;
    // The hard range of the address's last tag, replaced by the model configuration's limits
    // when a context reports a known device.
    Range deviceSpecRange(const TIAddr &address) const;
    QList<PresetErrorReport> errorReports() const;

    // The longest preset name the devices accept.
    static int maximumNameLength() { return 22; }

signals:
    void presetAboutToChange();
    void presetChanged();
    // parent: the item whose children changed; child: one step (tag, index), index -1 when the
    // whole set of that tag changed.
    void structureChanged(const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child);
    void valueChanged(const Zan::TIAddr &address);
    void recommendedRangeChanged(const Zan::TIAddr &address);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    // Connects to the root's changes if someone listens to the preset's signals for them.
    void followTreeChanges();
    void onItemChanged(const QList<Zan::TreeItem *> &chain);
    void onStructureChanged(Zan::TreeItem *parent, Zan::ChangeType change, const QString &tag, int index);
    void onRoutingEntryChanged(int input, int output);

    // With a bare device item, the root's other default children are built as always.
    enum class DeviceItem { Default, Bare };
    DPreset(const PresetDescription *description, DeviceItem deviceItem);
    void buildDefaultTree(DeviceItem deviceItem = DeviceItem::Default);
    // Puts item in place of the device item without brackets and sizes the matrix to it.
    void installDeviceItem(std::unique_ptr<TreeItem> item);
    QList<QPair<TreeItem *, TIAddr>> matchItems(const TIBAddr &batch) const;

    const PresetDescription *m_description;
    std::unique_ptr<TreeItem> m_rootItem;
    RoutingMatrix *m_routingMatrix;
    std::shared_ptr<PresetContext> m_context;
    PresetTypeId m_presetTypeId = PresetTypeIdNotSet;
};

} // namespace Zan
