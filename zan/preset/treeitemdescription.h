#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Zan {

class TreeItemDescription;

// An allowed parent-to-child relation. A null child with both counts 0 means "no connection".
struct TreeItemConnection
{
    const TreeItemDescription *child = nullptr; // not owned
    int minElements = 0;
    int maxElements = 0;
};

// The kind of a tree item: XML tag, value type, unit, limits, default, value list, the linear
// transform to the binary value of device images, and the allowed child kinds.
// Descriptions do not own the descriptions their connections point to; the preset description
// owns them all and keeps them alive longer than every tree built from them.
class TreeItemDescription
{
public:
    // qType for an enumeration: the value is a position in the value list.
    static constexpr int EnumerationType = -2;

    TreeItemDescription(const QString &name, const QString &xmlTag, int type);

    void setUnit(const QString &unit) { m_unit = unit; }
    void setDefaultValue(const QVariant &value);
    void setTransformFactor(double factor) { m_transformFactor = factor; }
    void setTransformOffset(double offset) { m_transformOffset = offset; }
    void setMin(double min) { m_min = min; }
    void setMax(double max) { m_max = max; }
    // values must not be empty when no default is set yet: the first value becomes the default.
    void setValueList(const QStringList &values, const QHash<QString, int> &alternatives);

    // Appends a connection; adding the same child twice gives two connections.
    void addChildItem(const TreeItemDescription *child, int minElements, int maxElements);
    // Each connection's child repeated minElements times, connections in order.
    QList<const TreeItemDescription *> defaultChildren() const;
    const TreeItemDescription *childDescriptionByXmlTag(const QString &tag) const;
    bool hasChild(const QString &tag) const;
    // The first connection to that child, or the no-connection value.
    TreeItemConnection connectionTo(const QString &tag) const;
    TreeItemConnection connectionTo(const TreeItemDescription *child) const;

    const QVector<TreeItemConnection> &children() const { return m_children; }
    // The first connection whose child has the same tag as the connection-th one's child (itself
    // when none comes before it): children are counted per tag, and such connections share a count.
    int firstConnectionWithSameTag(int connection) const { return m_firstWithSameTag.at(connection); }
    int qType() const { return m_qType; }
    // The type tree items hold: int for an enumeration, else qType().
    int internalQType() const;
    bool isEnumeration() const { return m_qType == EnumerationType; }
    bool isNumeric() const;
    bool hasValueList() const { return !m_valueList.isEmpty(); }
    const QString &name() const { return m_name; }
    const QString &xmlTag() const { return m_xmlTag; }
    const QString &unit() const { return m_unit; }
    const QStringList &valueList() const { return m_valueList; }
    const QHash<QString, int> &altValues() const { return m_altValues; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    double transformFactor() const { return m_transformFactor; }
    double transformOffset() const { return m_transformOffset; }

    // For an enumeration the position of the default text (throws IllegalItemData when the text
    // is not a value), else the stored default.
    QVariant defaultValue() const;

    // Checks log why a value fails and never throw.
    bool isLegalValue(const QVariant &value) const;
    // Why the value is refused, in the user's words: the item's name, the allowed range or length; the
    // value itself only when it is short. For a value isLegalValue refuses.
    QString illegalValueText(const QVariant &value) const;
    // The name a user knows the item by (its tag when it has none), in quotes.
    QString quotedName() const;
    // Why the value has no binary value, in the same words.
    QString noBinaryValueText(const QVariant &value) const;
    // For a binary value that names none of the choices (a device image's, say).
    QString binaryOutsideChoicesText(int binary) const;

    // The numbers a numeric item takes from outside (files): its limits, narrowed to those whose
    // binary value a device stores. Both NaN for an item that takes no number.
    struct NumberRange
    {
        double min;
        double max;
    };
    NumberRange acceptedRange() const;
    // The numbers whose binary value a device stores, whatever the limits.
    NumberRange storableRange() const;
    // Empty when the number lies in acceptedRange(), else the user's message naming the value (what,
    // as the door calls it; the item's quoted name when empty), the number and the range, in the unit.
    QString numberRefusal(double number, const QString &what = QString()) const;
    // A value safe to store: alternative texts patched, doubles clamped, texts stripped of
    // characters XML cannot carry. Never throws.
    QVariant cleanData(const QVariant &value) const;

    // Binary values are the 32-bit signed ints of device images. These throw IllegalItemData for
    // a value that has no binary value.
    int binaryValueFromValueListString(const QString &text) const;
    int binaryValueFromVariant(const QVariant &value) const;
    // Invalid QVariant (after a log line) when the binary value has no value.
    QVariant variantFromBinaryValue(int binary) const;

private:
    // Every tree item starts from the default: an enumeration's default text is looked up once.
    void resolveEnumerationDefault();

    QVector<TreeItemConnection> m_children;
    QVector<int> m_firstWithSameTag; // one per connection
    int m_qType;
    QString m_name;
    QString m_xmlTag;
    QString m_unit;
    QStringList m_valueList;
    QHash<QString, int> m_altValues;
    QVariant m_storedDefault;
    double m_min;
    double m_max;
    double m_transformFactor = 1.0;
    double m_transformOffset = 0.0;
    int m_enumerationDefault = 0;
    bool m_hasEnumerationDefault = false; // whether the default text is one of the values
};

} // namespace Zan
