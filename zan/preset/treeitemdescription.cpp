/*
 * Describes a kind of tree item: which values it accepts, how they turn into the integers a device
 * stores and back, and which children it may have. Setup comes first, and the default value and
 * the value list may be set in either order, because both setters resolve the enumeration default
 * again. The checks and conversions then look at the kind in a fixed order: enumeration, value
 * list, plain type. Enumerations hold a position in the list, other kinds with a list hold the
 * text. Refusals are worded here too, by functions that repeat the tests to find the reason.
 */
#include "zan/preset/treeitemdescription.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/preset/floatvector.h"

#include <QColor>
#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zan {

namespace {

// Every character outside the set XML 1.0 can carry (plus U+0085 and without the
// non-characters), so texts stay writable to preset files.
const QRegularExpression &illegalTextCharacters()
{
    // Compiled on the first call and then shared. The set is negated, so a match is one character
    // that must not be stored: tab and U+00E9 pass, U+0007 and U+007F match.
    static const QRegularExpression expression(
        QStringLiteral("[^\\x{0009}\\x{000A}\\x{000D}\\x{0020}-\\x{007E}\\x{0085}\\x{00A0}-\\x{D7FF}"
                       "\\x{E000}-\\x{FDCF}\\x{FDE0}-\\x{FFFD}\\x{10000}-\\x{1FFFD}\\x{20000}-\\x{2FFFD}"
                       "\\x{30000}-\\x{3FFFD}\\x{40000}-\\x{4FFFD}\\x{50000}-\\x{5FFFD}\\x{60000}-\\x{6FFFD}"
                       "\\x{70000}-\\x{7FFFD}\\x{80000}-\\x{8FFFD}\\x{90000}-\\x{9FFFD}\\x{A0000}-\\x{AFFFD}"
                       "\\x{B0000}-\\x{BFFFD}\\x{C0000}-\\x{CFFFD}\\x{D0000}-\\x{DFFFD}\\x{E0000}-\\x{EFFFD}"
                       "\\x{F0000}-\\x{FFFFD}\\x{100000}-\\x{10FFFD}]"),
        QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// Qt hands the text to PCRE without UTF-16 validation, so unpaired surrogates slip past the
// expression; they cannot be written to XML either. Replaces them with "?"; true when any was found.
bool replaceLoneSurrogates(QString &text)
{
    bool found = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A proper pair is stepped over as a whole, so its low half is not taken for a lone one. A
        // high surrogate followed by "a", or at the very end, becomes "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QLatin1Char('?');
            found = true;
        }
    }
    return found;
}

// Takes the text by value because replaceLoneSurrogates writes into it; the caller's string keeps
// its content.
bool hasIllegalCharacters(QString text)
{
    return replaceLoneSurrogates(text) || text.contains(illegalTextCharacters());
}

// A value in quotes; a long text by its start only: the whole of it made boxes as wide as the screen.
QString quoted(const QString &text)
{
    // The gap between the two lengths makes a cut worthwhile: 24 characters are shown whole, 25
    // become 20 and an ellipsis.
    constexpr int LongestQuotedValue = 24;
    constexpr int QuotedStart = 20;
    return QLatin1Char('"') + (text.size() <= LongestQuotedValue ? text : text.left(QuotedStart) + QChar(0x2026))
           + QLatin1Char('"');
}

// "A", "B" or "C"; a long list by its start and its length.
QString choicesText(const QStringList &choices)
{
    constexpr int MostNamed = 6;
    if (choices.isEmpty())
        return QStringLiteral("no value at all");
    QStringList named;
    for (int i = 0; i < std::min<int>(choices.size(), MostNamed); ++i)
        named.append(quoted(choices.at(i)));
    if (choices.size() > MostNamed)
        return QStringLiteral("%1, %2 (%3 choices)").arg(named.join(QLatin1String(", ")), QString(QChar(0x2026)))
            .arg(choices.size());
    // Taking the last name off leaves the list empty for a single choice, which is then returned
    // without "or".
    const QString last = named.takeLast();
    return named.isEmpty() ? last : QStringLiteral("%1 or %2").arg(named.join(QLatin1String(", ")), last);
}

// Nearest integer, halves upwards (2.5 -> 3, -2.5 -> -2); exact for every double, unlike
// floor(x + 0.5). Values that do not fit a 32-bit int have no binary value.
bool roundHalfUp(double x, int &result)
{
    if (!std::isfinite(x))
        return false;
    // Comparing the fraction avoids an addition that could itself round: 0.49999999999999994 + 0.5
    // gives 1.0 in double arithmetic, while here the fraction is below 0.5 and the result is 0.
    // For -2.5 the floor is -3, the fraction 0.5 and the result -2.
    double rounded = std::floor(x);
    if (x - rounded >= 0.5)
        rounded += 1.0;
    // Must precede the cast, since converting a double outside the int range is undefined
    // behaviour.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return false;
    result = static_cast<int>(rounded);
    return true;
}

} // namespace

// The limits start at the full range of finite doubles, so they restrict nothing until narrower
// ones are set. A negative type or Void leaves the stored default invalid, which setValueList uses
// as the sign to fill in its first entry.
TreeItemDescription::TreeItemDescription(const QString &name, const QString &xmlTag, int type)
    : m_qType(type)
    , m_name(name)
    , m_xmlTag(xmlTag)
    , m_min(std::numeric_limits<double>::lowest())
    , m_max(std::numeric_limits<double>::max())
{
    if (type == registerFloatVectorMetaType())
        m_storedDefault = variantFromFloatVector(FloatVector());
    else if (type >= 0 && type != QMetaType::Void)
        m_storedDefault = QVariant(type, nullptr);
}

// The value is stored unchecked. For an enumeration it is the text of a choice, and a default that
// is not in the list shows up when defaultValue() is called.
void TreeItemDescription::setDefaultValue(const QVariant &value)
{
    m_storedDefault = value;
    resolveEnumerationDefault();
}

void TreeItemDescription::setValueList(const QStringList &values, const QHash<QString, int> &alternatives)
{
    m_valueList = values;
    m_altValues = alternatives;
    if (!m_storedDefault.isValid() && !values.isEmpty())
        m_storedDefault = values.first();
    resolveEnumerationDefault();
}

// Caches the list position of the default. A failed lookup is not an error yet: a default set
// before its list cannot be found at first and is resolved when setValueList calls this again.
void TreeItemDescription::resolveEnumerationDefault()
{
    if (!isEnumeration())
        return;
    try {
        m_enumerationDefault = binaryValueFromValueListString(m_storedDefault.toString());
        m_hasEnumerationDefault = true;
    } catch (const IllegalItemData &) {
        m_hasEnumerationDefault = false; // defaultValue() throws, as the lookup did
    }
}

// Keeps m_firstWithSameTag parallel to m_children: each entry is the index of the first connection
// with the same child or tag, or its own index if there is none. Adding tags a, b, a gives 0, 1,
// 0. A null child refers to itself. Repeated tags are still appended, but the lookups by tag
// return the first.
void TreeItemDescription::addChildItem(const TreeItemDescription *child, int minElements, int maxElements)
{
    int first = m_children.size();
    for (int k = 0; child && k < m_children.size(); ++k) {
        const TreeItemDescription *other = m_children.at(k).child;
        if (other && (other == child || other->xmlTag() == child->xmlTag())) {
            first = k;
            break;
        }
    }
    m_children.append(TreeItemConnection{child, minElements, maxElements});
    m_firstWithSameTag.append(first);
}

// Repeats a child as often as its minimum asks, in connection order: minimums of 2, 0 and 1 for A,
// B and C give A, A, C.
QList<const TreeItemDescription *> TreeItemDescription::defaultChildren() const
{
    QList<const TreeItemDescription *> result;
    for (const TreeItemConnection &connection : m_children) {
        for (int i = 0; i < connection.minElements; ++i)
            result.append(connection.child);
    }
    return result;
}

const TreeItemDescription *TreeItemDescription::childDescriptionByXmlTag(const QString &tag) const
{
    for (const TreeItemConnection &connection : m_children) {
        if (connection.child && connection.child->xmlTag() == tag)
            return connection.child;
    }
    return nullptr;
}

bool TreeItemDescription::hasChild(const QString &tag) const
{
    return childDescriptionByXmlTag(tag) != nullptr;
}

// An unknown tag turns into a null description, for which the overload below returns a
// default-constructed connection.
TreeItemConnection TreeItemDescription::connectionTo(const QString &tag) const
{
    return connectionTo(childDescriptionByXmlTag(tag));
}

TreeItemConnection TreeItemDescription::connectionTo(const TreeItemDescription *child) const
{
    if (child) {
        for (const TreeItemConnection &connection : m_children) {
            // Compares the description's identity, not its tag: another description object with
            // the same tag is not found.
            if (connection.child == child)
                return connection;
        }
    }
    return {};
}

// Enumeration values are positions, so their type is int whatever type the description was made
// with.
int TreeItemDescription::internalQType() const
{
    return isEnumeration() ? int(QMetaType::Int) : m_qType;
}

bool TreeItemDescription::isNumeric() const
{
    return m_qType == QMetaType::Int || m_qType == QMetaType::Double;
}

// Gives an enumeration's position, not its text: with choices "Off" and "On" and a stored default
// "on", the result is 1, as the lookup ignores case.
QVariant TreeItemDescription::defaultValue() const
{
    if (isEnumeration()) {
        if (!m_hasEnumerationDefault)
            throw IllegalItemData(QStringLiteral("%1 cannot start from %2; it takes %3.")
                                      .arg(quotedName(), quoted(m_storedDefault.toString()), choicesText(m_valueList)));
        return m_enumerationDefault;
    }
    return m_storedDefault;
}

bool TreeItemDescription::isLegalValue(const QVariant &value) const
{
    // A null value is what a kind of type Void holds, so it is accepted before the conversion
    // test.
    if (value.isNull() && m_qType == QMetaType::Void)
        return true;
    // canConvert looks at the types and not the content: the text "abc" passes for a number, which
    // is why the conversions below check ok again.
    if (!value.canConvert(internalQType())) {
        qCDebug(Zan::lcPreset) << "Wrong type:" << m_xmlTag << "(expected" << QMetaType::typeName(internalQType())
                               << ")";
        return false;
    }
    if (isEnumeration()) {
        bool ok = false;
        const int position = value.toInt(&ok);
        return ok && position >= 0 && position < m_valueList.size();
    }
    // The match is exact, including case, and alternatives do not count. An old text therefore has
    // to go through cleanData before it is legal, although binaryValueFromValueListString would
    // already find it.
    if (hasValueList() && !m_valueList.contains(value.toString())) {
        qCDebug(Zan::lcPreset) << "Missing value:" << m_xmlTag;
        return false;
    }
    if (isNumeric()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // NaN passes every comparison with the limits, yet has no binary value.
        if (!ok || std::isnan(number)) {
            qCDebug(Zan::lcPreset) << value << "is not a number (in" << m_xmlTag << ")";
            return false;
        }
        // Both limits are themselves legal values.
        if (number > m_max || number < m_min) {
            qCDebug(Zan::lcPreset) << "Out of range:" << m_xmlTag;
            return false;
        }
        return true;
    }
    if (m_qType == QMetaType::QString) {
        const QString text = value.toString();
        if (hasIllegalCharacters(text)) {
            qCDebug(Zan::lcPreset) << "Illegal characters in" << m_xmlTag << ":" << text;
            return false;
        }
        // For texts m_max is the greatest length, counted in UTF-16 units, so a character outside
        // the basic plane counts as two.
        if (text.size() > m_max) {
            qCDebug(Zan::lcPreset) << "String too long for" << m_xmlTag << ":" << text.size() << ">" << m_max;
            return false;
        }
    }
    return true;
}

QString TreeItemDescription::quotedName() const
{
    return QLatin1Char('"') + (m_name.isEmpty() ? m_xmlTag : m_name) + QLatin1Char('"');
}

// Expects a value that isLegalValue has refused and repeats its tests to name the reason; a new
// rule there needs its text here. A legal number passed in would be reported as out of range.
QString TreeItemDescription::illegalValueText(const QVariant &value) const
{
    const QString name = quotedName();
    const QString text = value.toString();
    // The unit brings its own leading space, so a kind without a unit leaves no gap in the
    // sentence.
    const QString unit = m_unit.isEmpty() ? QString() : QLatin1Char(' ') + m_unit;
    if (isEnumeration()) {
        bool ok = false;
        const int position = value.toInt(&ok);
        // Anything that converts to an int is reported as a position, even the text "7"; other
        // texts are quoted below.
        if (ok)
            return binaryOutsideChoicesText(position);
    }
    if (isEnumeration() || hasValueList())
        return QStringLiteral("%1 cannot be %2; it takes %3.").arg(name, quoted(text), choicesText(m_valueList));
    if (isNumeric()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || std::isnan(number))
            return QStringLiteral("%1 takes a number, not %2.").arg(name, quoted(text));
        return QStringLiteral("%1 must lie between %2 and %3%4; %5 is outside that range.")
            .arg(name, QString::number(m_min), QString::number(m_max), unit, QString::number(number));
    }
    if (m_qType == QMetaType::QString) {
        if (hasIllegalCharacters(text))
            return QStringLiteral("%1 holds characters that cannot be stored.").arg(name);
        if (text.size() > m_max)
            return QStringLiteral("%1 may hold at most %2 characters; %3 has %4.")
                .arg(name, QString::number(m_max), quoted(text), QString::number(text.size()));
    }
    return QStringLiteral("%1 cannot be %2.").arg(name, quoted(text));
}

QString TreeItemDescription::noBinaryValueText(const QVariant &value) const
{
    if (isEnumeration() || hasValueList())
        return illegalValueText(value);
    // The limits play no part here: a finite number arrives because its transformed value does not
    // fit a 32-bit int. Infinity is reported as not being a number.
    if (isNumeric()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return QStringLiteral("%1 takes a number, not %2.").arg(quotedName(), quoted(value.toString()));
        return QStringLiteral("%1 cannot be %2: that is beyond what a device stores.")
            .arg(quotedName(), QString::number(number));
    }
    return QStringLiteral("%1 is not a setting a device stores as a number.").arg(quotedName());
}

QString TreeItemDescription::binaryOutsideChoicesText(int binary) const
{
    return QStringLiteral("%1 has no choice number %2; it takes %3.")
        .arg(quotedName(), QString::number(binary), choicesText(m_valueList));
}

// The numbers whose transformed and rounded value fits a 32-bit int, or a NaN pair for kinds that
// take no free number. With factor 10 and offset 0 the upper end is 2147483646 / 10 = 214748364.6.
TreeItemDescription::NumberRange TreeItemDescription::storableRange() const
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    if (!isNumeric() || hasValueList())
        return {NaN, NaN};
    // A factor of 0 maps every finite number to the offset, and dividing by it below would give no
    // usable limits.
    if (m_transformFactor == 0.0)
        return {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};
    // One step inside the ends of a 32-bit int keeps the rounding of the end numbers inside as well.
    const double low = (double(std::numeric_limits<int>::min()) + 1.0 - m_transformOffset) / m_transformFactor;
    const double high = (double(std::numeric_limits<int>::max()) - 1.0 - m_transformOffset) / m_transformFactor;
    // A negative factor swaps the ends, so they are put in order again.
    return {std::min(low, high), std::max(low, high)};
}

TreeItemDescription::NumberRange TreeItemDescription::acceptedRange() const
{
    const NumberRange storable = storableRange();
    // Needed before the intersection: std::max(m_min, NaN) returns m_min, so the mark for "no
    // number" would turn into an ordinary range.
    if (std::isnan(storable.min))
        return storable;
    return {std::max(m_min, storable.min), std::min(m_max, storable.max)};
}

QString TreeItemDescription::numberRefusal(double number, const QString &what) const
{
    const NumberRange range = acceptedRange();
    // Written as a test for being inside, because a comparison with NaN is false: a NaN number and
    // a NaN range both fall through to a refusal. An empty text means the number is accepted.
    if (number >= range.min && number <= range.max)
        return {};
    const QString name = what.isEmpty() ? quotedName() : what;
    if (std::isnan(range.min))
        return QStringLiteral("%1 takes no number.").arg(name);
    const QString unit = m_unit.isEmpty() ? QString() : QLatin1Char(' ') + m_unit;
    // Twelve digits keep large limits readable: the default of six would show 214748364.6 as
    // 2.14748e+08.
    const QString limits = QStringLiteral("between %1 and %2%3")
                               .arg(QString::number(range.min, 'g', 12), QString::number(range.max, 'g', 12), unit);
    if (std::isnan(number))
        return QStringLiteral("%1 is not a number: it must lie %2.").arg(name, limits);
    return QStringLiteral("%1 cannot be %2%3: it must lie %4.").arg(name, QString::number(number, 'g', 12), unit, limits);
}

// Repairs what it can and returns the rest unchanged, so the result may still be illegal:
// enumeration positions, unknown list texts and numbers of type Int are not corrected.
QVariant TreeItemDescription::cleanData(const QVariant &value) const
{
    if (isEnumeration())
        return value;
    if (hasValueList()) {
        const QString text = value.toString();
        if (!m_valueList.contains(text)) {
            const auto alternative = m_altValues.constFind(text);
            // An alternative is used only if its position lies in the list: with choices "A" and
            // "B", an old text mapped to 1 becomes "B", while one mapped to 5 is returned as it
            // came.
            if (alternative != m_altValues.constEnd() && alternative.value() >= 0
                && alternative.value() < m_valueList.size()) {
                const QString patched = m_valueList.at(alternative.value());
                qCDebug(Zan::lcPreset) << "Patching old value" << text << "->" << patched;
                return patched;
            }
            return value;
        }
    }
    if (m_qType == QMetaType::Double) {
        // A text that does not convert counts as 0 and is then clamped, giving 1 for limits of 1
        // to 10. NaN cannot be clamped by comparisons and becomes the lower limit.
        const double number = value.toDouble();
        if (std::isnan(number))
            return m_min;
        return qBound(m_min, number, m_max);
    }
    if (m_qType == QMetaType::QString) {
        QString text = value.toString();
        // Comes before the expression, which does not catch lone surrogates. The length limit is
        // not applied, so a text that is too long stays so.
        replaceLoneSurrogates(text);
        return text.replace(illegalTextCharacters(), QStringLiteral("?"));
    }
    return value;
}

// The list is searched first and without regard to case; an alternative must match exactly and is
// tried only when no choice does.
int TreeItemDescription::binaryValueFromValueListString(const QString &text) const
{
    for (int i = 0; i < m_valueList.size(); ++i) {
        if (m_valueList.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    const auto alternative = m_altValues.constFind(text);
    if (alternative != m_altValues.constEnd())
        return alternative.value();
    throw IllegalItemData(illegalValueText(text));
}

// Throws IllegalItemData when there is no integer for the value. Apart from enumerations, legality
// is not tested: a number beyond m_min or m_max is still converted if the result fits an int.
int TreeItemDescription::binaryValueFromVariant(const QVariant &value) const
{
    if (isEnumeration()) {
        if (!isLegalValue(value))
            throw IllegalItemData(illegalValueText(value));
        return value.toInt();
    }
    if (hasValueList())
        return binaryValueFromValueListString(value.toString());
    switch (m_qType) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::Double: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        int binary = 0;
        // With factor 10 and offset 5, the number 1.25 gives 17.5 and is stored as 18.
        if (!ok || !roundHalfUp(number * m_transformFactor + m_transformOffset, binary))
            throw IllegalItemData(noBinaryValueText(value));
        return binary;
    }
    case QMetaType::QColor:
        // The alpha byte is forced to opaque, so a colour's transparency is not kept; opaque red
        // gives 0xFFFF0000, a negative int.
        return static_cast<int>(value.value<QColor>().rgba() | 0xFF000000u);
    default:
        throw IllegalItemData(noBinaryValueText(value));
    }
}

// The way back from binaryValueFromVariant. It does not throw: a list position out of range or an
// unsupported type is logged and gives an invalid variant, and an enumeration position is returned
// unchecked.
QVariant TreeItemDescription::variantFromBinaryValue(int binary) const
{
    if (isEnumeration())
        return binary;
    if (hasValueList()) {
        if (binary >= 0 && binary < m_valueList.size())
            return m_valueList.at(binary);
        qCCritical(Zan::lcPreset) << "binaryValue" << binary << "not in list for" << m_xmlTag;
        return {};
    }
    switch (m_qType) {
    case QMetaType::Bool:
        return binary != 0;
    case QMetaType::Int:
    case QMetaType::Double:
        // Undoes the transform but not the rounding: with factor 10 and offset 5, the 18 stored
        // for 1.25 comes back as 1.3.
        return (binary - m_transformOffset) / m_transformFactor;
    case QMetaType::QColor:
        return QColor::fromRgba(static_cast<QRgb>(binary));
    default:
        qCWarning(Zan::lcPreset) << "variantFromBinaryValue: Unsupported qtype:" << m_qType;
        return {};
    }
}

} // namespace Zan
