/*
 * Reads and changes preset trees through TreeItem's access by tag, keeping no state between calls.
 * The counting functions sum over items or children, the EQ functions convert a band to and from
 * filter parameters, and the subtree functions recurse through the child items. Writes go through
 * setData, so the item's description decides what is stored and each real change is notified on
 * its own. Reading a single child that an item lacks throws ChildNotFoundError.
 */
#include "zan/preset/treefunctions.h"

#include "zan/common/exception.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QStringBuilder>

#include <algorithm>

namespace Zan {

const std::array<Tag, 5> EqTags = {EqTypeTag, FrequencyTag, GainTag, QualityTag, ActiveTag};
const std::array<Tag, 5> FilterTags = {CharacteristicTag, FilterTypeTag, FrequencyTag, OrderTag, ActiveTag};

namespace {

// An item without an "active" child throws instead of counting as inactive, so this takes only
// items of kinds that have one.
bool isActive(const TreeItem *item)
{
    return item->childData(ActiveTag, 0).toBool();
}

int childInt(const TreeItem *item, const QString &tag)
{
    return item->childData(tag, 0).toInt();
}

template<typename Visit>
void visitPreOrder(const TreeItem *item, const Visit &visit)
{
    // The cast lets one walk serve both searches on a const tree and repairs that need a mutable
    // item.
    visit(const_cast<TreeItem *>(item));
    for (const TreeItem *child : item->childItems())
        visitPreOrder(child, visit);
}

// Which EQ types a band's quality and gain act on, indexed by Eqtype.
constexpr bool QualityMatters[] = {false, true, false, true, true, false, true, false, true, false, true};
// This table and the one above have 11 entries for the types 0 to 10. A new Eqtype needs an entry
// in both and a wider range check in eqTypeOfItem, which guards the index.
constexpr bool GainMatters[] = {false, false, false, false, true, true, true, true, true, false, false};

} // namespace

int countParallelResources(const QList<TreeItem *> &items, const QList<QSet<int>> &groups, const ItemCost &cost)
{
    int total = 0;
    for (const QSet<int> &group : groups) {
        // Starts at 0, so negative costs never lower the total. Costs 3, 5 and 2 with the groups
        // {0, 1} and {2} give 5 + 2 = 7; an index in two groups counts in both.
        int share = 0;
        for (const int index : group)
            share = std::max(share, cost(items.at(index)));
        total += share;
    }
    return total;
}

int nBiquadsForChannel(const TreeItem *channel)
{
    int count = 0;
    for (const TreeItem *band : channel->childrenByXmlTag(EqTag)) {
        if (isActive(band))
            ++count;
    }
    for (const TreeItem *filter : channel->childrenByXmlTag(FilterTag)) {
        // Integer division rounds an odd order up: order 3 gives 4 / 2 = 2 biquads, and order 4
        // gives 5 / 2 = 2 as well.
        if (isActive(filter))
            count += (childInt(filter, OrderTag) + 1) / 2;
    }
    return count;
}

int nActiveAutoEqsForChannel(const TreeItem *channel)
{
    const QList<TreeItem *> autoEqs = channel->childrenByXmlTag(AutoEqTag);
    return int(std::count_if(autoEqs.cbegin(), autoEqs.cend(), isActive));
}

int nTaps(const TreeItem *channel)
{
    int taps = 0;
    for (const TreeItem *fir : channel->childrenByXmlTag(CrossoverFirTag)) {
        if (isActive(fir))
            taps += childInt(fir, TapsTag);
    }
    return taps;
}

int countDelaySamples(const QList<TreeItem *> &items)
{
    int samples = 0;
    for (const TreeItem *item : items)
        samples += childInt(item, DelayTag);
    return samples;
}

bool noneActive(const QList<TreeItem *> &items)
{
    return std::none_of(items.cbegin(), items.cend(), isActive);
}

Eqtype eqTypeOfItem(const TreeItem *band, int position)
{
    const int type = band->childData(EqTypeTag, position).toInt();
    // isEqValueMeaningful indexes its tables with the result, so the range is checked before the
    // cast. Data that does not convert to a number reads as 0 and passes as type 0.
    if (type < EqLowPass6 || type > EqAllpass12)
        throw TreeItemDataOutOfRange(QString::number(type), EqTypeTag);
    return Eqtype(type);
}

BiquadParamExt toBiquadParamExt(const TreeItem *band)
{
    BiquadParam param;
    param.freq = band->childData(FrequencyTag, 0).toDouble();
    param.type = eqTypeOfItem(band, 0);
    param.q = band->childData(QualityTag, 0).toDouble();
    param.gain = band->childData(GainTag, 0).toDouble();
    return {param, isActive(band)};
}

QVector<BiquadParamExt> toBiquadParamExts(const TreeItem *channel)
{
    QVector<BiquadParamExt> params;
    for (const TreeItem *band : channel->childrenByXmlTag(EqTag))
        params.append(toBiquadParamExt(band));
    return params;
}

void writeBiquadParamExtToItem(const BiquadParamExt &param, TreeItem *band)
{
    // Between these calls a listener sees a mix of old and new values. "active" comes last, so a
    // band being switched on already has its new parameters.
    band->setChildData(EqTypeTag, int(param.first.type));
    band->setChildData(FrequencyTag, param.first.freq);
    band->setChildData(GainTag, param.first.gain);
    band->setChildData(QualityTag, param.first.q);
    band->setChildData(ActiveTag, param.second);
}

bool isEqValueMeaningful(const TreeItem *item)
{
    const QString tag = item->xmlTag();
    const bool isQuality = tag == Zan::QualityTag;
    if (!isQuality && tag != Zan::GainTag)
        return true;
    const TreeItem *band = item->parentItem();
    // Without an EQ band as parent there is no type to look up, so the value counts as meaningful.
    if (!band || band->xmlTag() != EqTag)
        return true;
    const Eqtype type = eqTypeOfItem(band, 0);
    return isQuality ? QualityMatters[type] : GainMatters[type];
}

bool areEqsIdentical(const TreeItem *a, const TreeItem *b)
{
    return std::all_of(EqTags.cbegin(), EqTags.cend(), [a, b](const Tag &tag) {
        // Compares binary values where the kind has them, so two gains that convert to the same
        // binary value are equal.
        return a->child(tag, 0)->valueEquals(b->child(tag, 0)->data());
    });
}

bool areValuesIdentical(const TreeItem *a, const TreeItem *b)
{
    // The walk follows a's description: children of b under tags unknown to it go unnoticed, and
    // swapping a and b can change the answer.
    const QVector<TreeItemConnection> &connections = a->description()->children();
    if (connections.isEmpty())
        return a->valueEquals(b->data());
    for (const TreeItemConnection &connection : connections) {
        const QString &tag = connection.child->xmlTag();
        const QList<TreeItem *> childrenA = a->childrenByXmlTag(tag);
        const QList<TreeItem *> childrenB = b->childrenByXmlTag(tag);
        // The loop below takes its length from childrenA, so unequal sizes must be ruled out
        // first.
        if (childrenA.size() != childrenB.size())
            return false;
        for (int i = 0; i < childrenA.size(); ++i) {
            if (!areValuesIdentical(childrenA.at(i), childrenB.at(i)))
                return false;
        }
    }
    return true;
}

QList<TreeItem *> filterSubtree(const TreeItem *root, const ItemPredicate &predicate)
{
    QList<TreeItem *> found;
    visitPreOrder(root, [&](TreeItem *item) {
        if (predicate(item))
            found.append(item);
    });
    return found;
}

void repairRangeViolations(TreeItem *root)
{
    // Repairs change values only, never the structure, so walking while repairing is safe.
    visitPreOrder(root, [](TreeItem *item) {
        // Cleaning comes first because setData converts kinds with a binary value directly,
        // without calling cleanData.
        if (!item->hasLegalValue())
            item->setData(item->description()->cleanData(item->data()));
    });
}

QString printTreeContent(const TreeItem *item)
{
    // An item that may have children but holds none is printed as a leaf too.
    if (item->childItems().isEmpty())
        return item->xmlTag() % QLatin1String(": ") % item->stringValue();
    QStringList texts;
    for (const TreeItem *child : item->childItems())
        texts.append(printTreeContent(child));
    return item->xmlTag() % QLatin1Char('(') % texts.join(QLatin1String(", ")) % QLatin1Char(')');
}

void setNActiveChildItems(TreeItem *item, const QString &tag, int n)
{
    const TreeItemConnection connection = item->description()->connectionTo(tag);
    if (n == 0 && connection.maxElements == 0)
        return;
    const bool hasActiveFlag = connection.child && connection.child->hasChild(ActiveTag);
    // With a minimum of 2 and n = 1, two children remain, the first active and the second
    // inactive. Without an "active" child the surplus could not be marked, so the call throws
    // before changing anything.
    if (n < connection.minElements) {
        if (!hasActiveFlag)
            throw IllegalChildArraySizeError(n, item->xmlTag(), tag, connection.minElements, connection.maxElements);
        item->resizeChildArray(tag, connection.minElements);
        const QList<TreeItem *> children = item->childrenByXmlTag(tag);
        for (int i = 0; i < children.size(); ++i)
            children.at(i)->setChildData(ActiveTag, i < n);
        return;
    }
    item->resizeChildArray(tag, n);
    if (hasActiveFlag) {
        // resizeChildArray keeps existing children, and an earlier call with a smaller n may have
        // left some of them inactive.
        for (TreeItem *child : item->childrenByXmlTag(tag))
            child->setChildData(ActiveTag, true);
    }
}

void copyChildValue(const TreeItem *a, TreeItem *b, const QString &tag)
{
    // b's description, not a's, decides how the value is stored.
    b->setChildData(tag, a->childData(tag, 0));
}

double roundToItemAccuracy(double value, const TreeItemDescription *description)
{
    // The same conversion to binary and back that TreeItem::setData applies to kinds with a binary
    // value.
    return description->variantFromBinaryValue(description->binaryValueFromVariant(value)).toDouble();
}

} // namespace Zan
