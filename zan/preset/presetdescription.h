#pragma once

#include "zan/preset/preseterrorreport.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemdescription.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

#include <memory>

namespace Zan {

class DPreset;
class ModelConfigRepo;

// The grammar of one family of DSP presets: the item kinds by XML tag, which kinds may be
// children of which and how many, the root kind, and whether presets carry a routing matrix.
//
// Item descriptions are shared: a description that inherits from a base holds the base's very
// objects, so each lives as long as the last preset description holding it. A description is
// filled once and then only read; it must outlive every preset and tree built from it.
//
// The operations on presets are virtual so that the rules of derived families can override them;
// the behaviour here is what they fall back to.
class PresetDescription
{
public:
    using ItemDescriptions = QMap<QString, std::shared_ptr<TreeItemDescription>>;
    using Range = QPair<double, double>;

    // The rule for preset names where no device gives its own: 1 to 22 characters, visible ASCII
    // or U+00C0..U+00FF at both ends, printable ASCII or U+00C0..U+00FF in between. Match it
    // against the whole name.
    static const QRegularExpression DefaultPresetNameRegExp;

    explicit PresetDescription(const ModelConfigRepo *modelConfigRepo = nullptr);
    virtual ~PresetDescription();

    PresetDescription(const PresetDescription &) = delete;
    PresetDescription &operator=(const PresetDescription &) = delete;

    // Operations on presets.

    // Sets the value when the item's description finds it legal and returns whether it changed;
    // otherwise throws IllegalItemData. A missing item throws ChildNotFoundError.
    virtual bool writeValue(DPreset *preset, const TIAddr &address, const QVariant &value) const;
    // Resizes the children of a tag under the addressed item and keeps the routing matrix in step
    // when /device[0] gains or loses inputs or outputs.
    virtual void resizeChildArray(DPreset *preset, const TIAddr &address, const QString &tag, int count) const;
    // One report of kind IllegalValue per item with an illegal value, in depth-first pre-order.
    virtual QList<PresetErrorReport> buildErrorReports(const DPreset *preset) const;
    // The hard range of the address's last tag; the preset is not consulted here.
    virtual Range recommendedRange(const DPreset *preset, const TIAddr &address) const;
    // The items whose recommended ranges depend on the value at the address: none here.
    virtual TIBAddr affectedRanges(const TIAddr &address) const;

    // Building, done by the description file reader.

    // type: a QMetaType type id, or TreeItemDescription::EnumerationType. A tag that is already
    // described (also by inheritance) throws PresetDescriptionError.
    TreeItemDescription *createTreeItemDescription(const QString &name, const QString &xmlTag, int type);
    void connectTreeItemProperties(const QString &parentTag, const QString &childTag, int minCount, int maxCount);
    // Shares the base's item descriptions and takes its root tag and routing flag; only allowed
    // while this description has no item descriptions.
    void inheritFrom(const PresetDescription *base);

    void setName(const QString &name) { m_name = name; }
    void setRootXmlTag(const QString &tag) { m_rootXmlTag = tag; }
    void setHasRoutingMatrix(bool hasRoutingMatrix) { m_hasRoutingMatrix = hasRoutingMatrix; }

    // Lookups.

    const QString &name() const { return m_name; }
    const ModelConfigRepo *modelConfigRepo() const { return m_modelConfigRepo; }
    const ItemDescriptions &itemDescriptions() const { return m_itemDescriptions; }
    const QString &rootXmlTag() const { return m_rootXmlTag; }
    bool hasRoutingMatrix() const { return m_hasRoutingMatrix; }

    const TreeItemDescription *itemDescriptionByXmlTag(const QString &tag) const;
    // The no-connection value when the parent tag is not described.
    TreeItemConnection itemConnection(const QString &parentTag, const QString &childTag) const;
    // 0 when the parent or the connection is missing.
    int nMaxChildren(const QString &parentTag, const QString &childTag) const;
    // (min, max) of the tag's description; the whole double range for a tag not described.
    Range hardRangeForTag(const QString &tag) const;
    // Whether the address fits the grammar: every step's index is below the maximum count of its
    // connection (the wildcard -1 fits any connection). Existing items are not asked.
    bool hasAddress(const TIAddr &address) const;

private:
    QString m_name;
    const ModelConfigRepo *m_modelConfigRepo;
    ItemDescriptions m_itemDescriptions;
    QString m_rootXmlTag;
    bool m_hasRoutingMatrix = true;
};

} // namespace Zan
