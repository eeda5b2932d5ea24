/*
 * Fills preset trees with values off their defaults and lists where two trees differ. perturb()
 * walks a subtree and takes each new value from offDefault(), with a running salt that makes
 * neighbouring items differ. After a round trip, compareTrees() walks both trees in step and
 * judges each pair of values with sameValue().
 */
#include "support/testtrees.h"

#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <cmath>

namespace TestTrees {

QVariant offDefault(const Zan::TreeItemDescription *d, int salt)
{
    const QVariant def = d->defaultValue();
    if (d->qType() == QMetaType::Bool)
        return !def.toBool();
    if (d->hasValueList()) {
        const int n = d->valueList().size();
        const int defIndex = d->isEnumeration() ? def.toInt() : d->valueList().indexOf(def.toString());
        // The step from the default is 1 to n - 1, so with two or more entries the index never
        // lands on the default again. With n = 4, default 1 and salt 5 it is (1 + 1 + 5 % 3) % 4 =
        // 0. A default missing from the list counts as index 0.
        const int index = (qMax(defIndex, 0) + 1 + salt % qMax(n - 1, 1)) % n;
        if (d->isEnumeration())
            return index;
        QVariant v(d->valueList().at(index));
        v.convert(d->internalQType());
        return v;
    }
    if (d->qType() == QMetaType::QString)
        return QStringLiteral("x%1").arg(salt);
    if (d->qType() == QMetaType::Int || d->qType() == QMetaType::UInt) {
        int v = int(d->min()) + 3 + salt % 5;
        if (v == def.toInt())
            ++v;
        return qMin(v, int(d->max()));
    }
    // Small steps above the minimum keep every code inside its 16-bit field, whatever the factor's sign.
    const double factor = std::abs(d->transformFactor());
    // With factor 10, minimum -20 and salt 1 this gives -20 + 4 / 10 = -19.6; if that is the
    // default, one more step of 0.1 moves off it.
    double v = d->min() + (3 + salt % 5) / factor;
    if (std::abs(v - def.toDouble()) < 1e-9)
        v += 1 / factor;
    return v;
}

void perturb(Zan::TreeItem *item, int &salt, const QSet<QString> &keep)
{
    for (Zan::TreeItem *child : item->childItems()) {
        if (keep.contains(child->xmlTag()))
            continue;
        const Zan::TreeItemDescription *d = child->description();
        // Only valued items without children are set; float vectors keep their contents, so a test
        // fills those itself, for instance with ramp(). The salt advances only when a value is
        // set.
        if (d->qType() != QMetaType::Void && d->qType() != QMetaType::UnknownType && child->childItems().isEmpty()
            && d->qType() != qMetaTypeId<FloatVector>())
            child->setData(offDefault(d, salt++));
        perturb(child, salt, keep);
    }
}

void setChild(Zan::TreeItem *item, const QString &tag, const QVariant &value, int index)
{
    item->child(tag, index)->setData(value);
}

FloatVector ramp(int n, float first, float step)
{
    FloatVector v(n);
    for (int i = 0; i < n; ++i)
        v[i] = first + step * float(i);
    return v;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.userType() == qMetaTypeId<FloatVector>() || b.userType() == qMetaTypeId<FloatVector>())
        return Zan::variantToFloatVector(a) == Zan::variantToFloatVector(b);
    if (a.userType() == QMetaType::Double || b.userType() == QMetaType::Double)
        return std::abs(a.toDouble() - b.toDouble()) < 1e-6;
    return a == b;
}

void compareTrees(const Zan::TreeItem *a, const Zan::TreeItem *b, const QString &path, const QSet<QString> &lost,
                  QStringList &differences)
{
    if (!sameValue(a->data(), b->data()))
        differences << QStringLiteral("%1: %2 != %3").arg(path, a->data().toString(), b->data().toString());
    QStringList tags;
    // Tags are gathered from both sides, so one that exists only in b is reported too, as 0
    // children against its count.
    for (const Zan::TreeItem *c : a->childItems() + b->childItems()) {
        if (!tags.contains(c->xmlTag()))
            tags << c->xmlTag();
    }
    for (const QString &tag : qAsConst(tags)) {
        if (lost.contains(tag))
            continue;
        const QList<Zan::TreeItem *> ca = a->childrenByXmlTag(tag);
        const QList<Zan::TreeItem *> cb = b->childrenByXmlTag(tag);
        if (ca.size() != cb.size()) {
            differences << QStringLiteral("%1/%2: %3 children != %4").arg(path, tag).arg(ca.size()).arg(cb.size());
            // With unequal counts the children cannot be paired by index, so their subtrees are
            // not compared.
            continue;
        }
        for (int i = 0; i < ca.size(); ++i)
            compareTrees(ca.at(i), cb.at(i), QStringLiteral("%1/%2[%3]").arg(path, tag).arg(i), lost, differences);
    }
}

} // namespace TestTrees
