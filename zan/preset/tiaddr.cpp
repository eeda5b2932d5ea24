/*
 * Represents a place in a preset tree as a list of steps, each a tag name and an index, with the
 * empty list as the root. Text becomes steps through parseAddressSteps, which throws
 * TreeItemAddressError on bad input, while code builds addresses from Tag objects and numbers. The
 * navigation methods leave their object alone and return a changed copy. Misuse of them asserts in
 * debug builds and otherwise falls back to a harmless result. The type is registered with Qt's
 * meta-type system at application start.
 */
#include "zan/preset/tiaddr.h"

#include "zan/common/exception.h"
#include "zan/preset/tiaddr_p.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>

namespace Zan {

namespace {

// Explicit ASCII classes: \w and \d would follow Unicode or locale tables, and anchoredPattern()
// keeps "$" from accepting a trailing newline.
const QRegularExpression &compiledStepPattern(bool allowWildcard)
{
    static const auto compile = [](const char *pattern) {
        QRegularExpression re(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
        re.optimize(); // compile now, so concurrent parsers only ever read the object
        return re;
    };
    // Function-local statics are initialised once, safely against concurrent first calls.
    static const QRegularExpression plain = compile(R"(([A-Za-z0-9_-]+)(?:\[([0-9]+)\])?)");
    // Differs from plain only in accepting "*" as an index. In both, group 1 is the tag and group
    // 2 the index, because anchoredPattern adds no capturing group of its own.
    static const QRegularExpression withWildcard = compile(R"(([A-Za-z0-9_-]+)(?:\[([0-9]+|\*)\])?)");
    return allowWildcard ? withWildcard : plain;
}

} // namespace

namespace Detail {

// Expects text without the leading slash. "input[2]/output" gives the steps (input, 2) and
// (output, 0), since a missing index means 0. Empty text is one empty piece, which matches no
// pattern, so it is refused and never yields the root.
TIAddr parseAddressSteps(const QString &text, bool allowWildcard, const QString &parseErrorReason)
{
    // The message shows the start of a long text: a refused megabyte would otherwise fill the log.
    const auto refuse = [&text](const QString &reason) {
        constexpr int ShownChars = 120;
        const QString shown = text.size() > ShownChars ? text.left(ShownChars) + QStringLiteral("...") : text;
        return TreeItemAddressError(shown, reason);
    };
    // n slashes make n + 1 steps, hence >= and not >. Counting before the split keeps an overlong
    // text from being matched piece by piece.
    if (text.count(QLatin1Char('/')) >= MaxAddressSteps)
        throw refuse(QStringLiteral("more than %1 steps, deeper than any device's tree").arg(MaxAddressSteps));
    const QRegularExpression &re = compiledStepPattern(allowWildcard);
    TIAddr::Steps steps;
    // Empty pieces are kept by the split, so a doubled or trailing slash is refused by the pattern
    // below.
    for (const QStringRef &piece : text.splitRef(QLatin1Char('/'))) {
        const QRegularExpressionMatch match = re.match(piece);
        if (!match.hasMatch())
            throw refuse(parseErrorReason);
        const QStringRef indexText = match.capturedRef(2);
        int index = 0;
        if (indexText == QLatin1String("*")) {
            // A wildcard is stored as index -1, which no parsed number can produce because the
            // pattern takes no minus sign.
            index = -1;
        } else if (!indexText.isEmpty()) {
            bool ok = false;
            // Fails above 2147483647, for example for "[3000000000]", although the pattern accepts
            // any number of digits.
            index = indexText.toInt(&ok);
            // An index that does not fit would otherwise silently address item 0.
            if (!ok)
                throw refuse(QStringLiteral("index out of range"));
        }
        // The table's tag, not the text: the step then shares the table's string.
        const Tag *tag = Tag::find(match.captured(1));
        if (!tag)
            throw refuse(QStringLiteral("no preset tree has the tag \"%1\"").arg(match.captured(1)));
        steps.append(TIAddr::Step(tag->name(), index));
    }
    return addressOfSteps(std::move(steps));
}

TIAddr addressOfSteps(TIAddr::Steps steps)
{
    TIAddr address;
    address.m_steps = std::move(steps);
    return address;
}

// Takes a ready pair and, unlike the parser, does not look its tag up in the table.
TIAddr childOfStep(const TIAddr &address, const TIAddr::Step &step)
{
    TIAddr result(address);
    result.m_steps.append(step);
    return result;
}

} // namespace Detail

TIAddr::Part::Part(const TIAddr &address) : m_kind(AddressPart), m_steps(address.m_steps) {}
TIAddr::Part::Part(const Tag &tag) : m_kind(TagPart), m_tag(tag.name()) {}
TIAddr::Part::Part(int index) : m_kind(IndexPart), m_index(index) {}

// Parts are applied from left to right, and an index overwrites that of the last step so far, even
// one that came from an address part. {a, InputTag, 2, OutputTag} gives the steps of a, then
// input[2] and output[0]. An index with no step before it is ignored when asserts are off.
TIAddr::TIAddr(std::initializer_list<Part> parts)
{
    for (const Part &part : parts) {
        switch (part.m_kind) {
        case Part::AddressPart:
            m_steps += part.m_steps;
            break;
        case Part::TagPart:
            m_steps.append(Step(part.m_tag, 0));
            break;
        case Part::IndexPart:
            Q_ASSERT_X(!m_steps.isEmpty(), "TIAddr", "an index part must follow a step");
            if (!m_steps.isEmpty())
                m_steps.last().second = part.m_index;
            break;
        }
    }
}

TIAddr TIAddr::fromString(const QString &text)
{
    if (!text.startsWith(QLatin1Char('/')))
        throw TreeItemAddressError(text, QStringLiteral("must begin with '/'"));
    return Detail::parseAddressSteps(text.mid(1), false, QStringLiteral("TIA parse error"));
}

// Writes every index, so "/input" read by fromString comes back as "/input[0]". The root gives an
// empty string, which fromString refuses.
QString TIAddr::toString() const
{
    QString text;
    for (const Step &step : m_steps)
        text += QLatin1Char('/') + step.first + QLatin1Char('[') + QString::number(step.second) + QLatin1Char(']');
    return text;
}

TIAddr TIAddr::child(const Tag &tag, int index) const
{
    TIAddr result(*this);
    result.m_steps.append(Step(tag.name(), index));
    return result;
}

TIAddr TIAddr::descendant(const TIAddr &relative) const
{
    TIAddr result(*this);
    result.m_steps += relative.m_steps;
    return result;
}

// With asserts off, the parent of the root is the root.
TIAddr TIAddr::parent() const
{
    Q_ASSERT_X(!isEmpty(), "TIAddr::parent", "the root has no parent");
    TIAddr result(*this);
    if (!result.m_steps.isEmpty())
        result.m_steps.removeLast();
    return result;
}

TIAddr TIAddr::sibling(int index) const
{
    Q_ASSERT_X(!isEmpty(), "TIAddr::sibling", "the root has no siblings");
    TIAddr result(*this);
    if (!result.m_steps.isEmpty())
        result.m_steps.last().second = index;
    return result;
}

// Changes the index of the first step with this tag and keeps the steps below it: for input and 3,
// /matrix[0]/input[1]/output[2]/matrix[0] becomes /matrix[0]/input[3]/output[2]/matrix[0]. Without
// such a step the copy is returned unchanged when asserts are off.
TIAddr TIAddr::cousin(const Tag &tag, int index) const
{
    const int level = positionOf(tag);
    Q_ASSERT_X(level >= 0, "TIAddr::cousin", "tag not in address");
    TIAddr result(*this);
    if (level >= 0)
        result.m_steps[level].second = index;
    return result;
}

// The counterpart of upToLevel: for n from 0 to level(), upToLevel(n) followed by these steps
// gives the whole address again.
TIAddr TIAddr::relativeFromLevel(int n) const
{
    Q_ASSERT(n >= 0 && n <= level());
    TIAddr result;
    result.m_steps = m_steps.mid(std::clamp(n, 0, level()));
    return result;
}

TIAddr TIAddr::upToLevel(int n) const
{
    Q_ASSERT(n >= 0);
    if (n >= level())
        return *this;
    TIAddr result;
    result.m_steps = m_steps.mid(0, std::max(n, 0));
    return result;
}

// An address counts as its own descendant, and everything descends from the root. The level test
// must come first, because std::equal reads as many steps here as other has.
bool TIAddr::isDescendantOf(const TIAddr &other) const
{
    return other.level() <= level() && std::equal(other.begin(), other.end(), begin());
}

bool TIAddr::contains(const Tag &tag) const
{
    return positionOf(tag) >= 0;
}

int TIAddr::positionOf(const Tag &tag) const
{
    const auto it = std::find_if(begin(), end(), [&tag](const Step &step) { return step.first == tag.name(); });
    return it == end() ? -1 : int(it - begin());
}

// Indices compare as numbers, so /input[2] sorts before /input[10].
bool operator<(const TIAddr &a, const TIAddr &b)
{
    // QPair orders by tag, then index; a proper prefix sorts first.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

uint qHash(const TIAddr &address, uint seed)
{
    return qHashRange(address.begin(), address.end(), seed);
}

// May be called repeatedly and from several threads. The once_flag matters because Qt warns when
// comparators are registered twice for a type.
void registerTIAddrMetaType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<TIAddr>("Zan::TIAddr");
        QMetaType::registerComparators<TIAddr>();
    });
}

} // namespace Zan

namespace {
// Registered before any queued signal or QVariant comparison can need it.
void registerTIAddrMetaTypeAtStartup()
{
    Zan::registerTIAddrMetaType();
}
} // namespace

// Runs when the QCoreApplication is constructed; code that needs the registration earlier must
// call registerTIAddrMetaType itself. The macro forms a new identifier from its argument, so it
// needs the unqualified name that the wrapper provides.
Q_COREAPP_STARTUP_FUNCTION(registerTIAddrMetaTypeAtStartup)
