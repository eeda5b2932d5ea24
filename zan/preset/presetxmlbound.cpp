#include "zan/preset/presetxmlbound.h"

#include "zan/preset/floatvector.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QHash>
#include <QMetaType>
#include <QString>

#include <algorithm>
#include <limits>

namespace Zan {

namespace {

constexpr qint64 IndentBytes = 4;
// A number, a colour or a flag as text; names and other texts are given the same room as a
// routing-connection holds.
constexpr qint64 ScalarTextBytes = 32;
constexpr qint64 StringTextBytes = 256;
// "-1.000000000e+00 ": the writer's text of one vector value.
constexpr qint64 FloatTextBytes = 17;
constexpr qint64 RoutingConnectionBytes = 512;
constexpr qint64 PrologueBytes = 256;
// Deeper than any description nests; a kind that could hold itself counts only this far.
constexpr int MaxDepth = 32;
constexpr qint64 Saturated = std::numeric_limits<qint64>::max() / 4;

qint64 saturatingAdd(qint64 a, qint64 b)
{
    return std::min(Saturated, a + b);
}

qint64 saturatingMul(qint64 count, qint64 bytes)
{
    return count > 0 && bytes > Saturated / count ? Saturated : count * bytes;
}

qint64 valueTextBytes(const TreeItemDescription *kind)
{
    if (kind->isEnumeration()) {
        qint64 longest = 0;
        for (const QString &text : kind->valueList())
            longest = std::max<qint64>(longest, text.toUtf8().size());
        return longest;
    }
    if (kind->qType() == QMetaType::Void)
        return 0;
    if (kind->qType() == QMetaType::QString)
        return StringTextBytes;
    if (kind->qType() == registerFloatVectorMetaType())
        return qint64(MaxFloatVectorValues) * FloatTextBytes;
    return ScalarTextBytes;
}

// The element of one item of that kind at that depth with all its children, as the writer lays it out:
// start and end tag on lines of their own, the value on one line between them.
qint64 elementBytes(const TreeItemDescription *kind, int depth)
{
    const qint64 indent = IndentBytes * depth;
    const qint64 tag = kind->xmlTag().toUtf8().size();
    qint64 bytes = indent + tag + 3 + indent + tag + 4;
    const qint64 value = valueTextBytes(kind);
    if (value > 0)
        bytes += indent + IndentBytes + value + 1;
    if (depth >= MaxDepth)
        return bytes;
    for (const TreeItemConnection &connection : kind->children()) {
        if (connection.child)
            bytes = saturatingAdd(bytes, saturatingMul(connection.maxElements, elementBytes(connection.child, depth + 1)));
    }
    return bytes;
}

qint64 largestOf(const PresetDescription *description)
{
    qint64 bytes = PrologueBytes;
    const TreeItemDescription *root = description->itemDescriptionByXmlTag(description->rootXmlTag());
    if (root) {
        // The document holds the root's children (the device item), not the root itself.
        for (const TreeItemConnection &connection : root->children()) {
            if (connection.child)
                bytes = saturatingAdd(bytes, saturatingMul(connection.maxElements, elementBytes(connection.child, 1)));
        }
    }
    if (description->hasRoutingMatrix()) {
        const qint64 inputs = description->nMaxChildren(DeviceTag, InputTag);
        const qint64 outputs = description->nMaxChildren(DeviceTag, OutputTag);
        bytes = saturatingAdd(bytes, saturatingMul(saturatingMul(inputs, outputs), RoutingConnectionBytes));
    }
    return bytes;
}

} // namespace

qint64 largestPresetXmlBytes(const PresetDescription *description)
{
    return largestOf(description);
}

qint64 presetXmlBoundBytes(const PresetDescription *description, qint64 minimumBytes)
{
    const qint64 largest = largestPresetXmlBytes(description);
    return std::max(minimumBytes, saturatingAdd(largest, largest / 2));
}

} // namespace Zan
