/*
 * Builds lists of address patterns, from tags in code or from comma-separated text, and tests
 * concrete addresses against them. Both ways of building end in m_patterns, which keeps the order
 * of appending and may hold duplicates. The two queries walk that list until one pattern matches,
 * and differ in whether a pattern deeper than the address counts.
 */
#include "zan/preset/tibaddr.h"

#include "zan/common/exception.h"
#include "zan/preset/tiaddr_p.h"

#include <QHashFunctions>

#include <algorithm>

namespace Zan {

namespace {

// The pattern must reach at least as deep as the address (exactly as deep unless descendants
// count); on the address's levels the tags are equal and the index is the wildcard or equal.
bool matches(const TIAddr &pattern, const TIAddr &address, bool allowDescendants)
{
    if (allowDescendants ? pattern.level() < address.level() : pattern.level() != address.level())
        return false;
    // Reads as many pattern steps as the address has, so the level test must come first. With
    // descendants allowed, /device/output[*]/crossover-fir accepts /device/output[2], and the
    // empty address matches every pattern.
    return std::equal(address.begin(), address.end(), pattern.begin(),
                      [](const TIAddr::Step &step, const TIAddr::Step &patternStep) {
                          return step.first == patternStep.first
                                 && (patternStep.second == -1 || patternStep.second == step.second);
                      });
}

} // namespace

TIBAddr::TIBAddr(std::initializer_list<Part> parts)
{
    TIAddr pattern;
    for (const Part &part : parts) {
        if (const auto *address = std::get_if<TIAddr>(&part)) {
            pattern = pattern.descendant(*address);
        } else if (const auto *tag = std::get_if<Tag>(&part)) {
            pattern = pattern.child(*tag);
        } else {
            Q_ASSERT_X(!pattern.isEmpty(), "TIBAddr", "a wildcard or index part must follow a step");
            // Without assertions a leading index or wildcard is skipped, as an empty pattern has
            // no last step to change.
            if (!pattern.isEmpty()) {
                const auto *index = std::get_if<int>(&part);
                pattern = pattern.sibling(index ? *index : -1);
            }
        }
    }
    m_patterns.append(pattern);
}

TIBAddr TIBAddr::fromString(const QString &text)
{
    TIBAddr batch;
    // split keeps empty parts, so an empty text or a trailing comma throws below.
    for (const QString &rawPart : text.split(QLatin1Char(','))) {
        const QString part = rawPart.trimmed();
        if (!part.startsWith(QLatin1Char('/')))
            throw TreeItemAddressError(text, QStringLiteral("must start with a '/'"));
        batch << Detail::parseAddressSteps(part.mid(1), true, QStringLiteral("TIBA parse error"));
    }
    return batch;
}

TIBAddr &TIBAddr::operator<<(const TIBAddr &other)
{
    m_patterns += other.m_patterns;
    return *this;
}

TIBAddr &TIBAddr::operator<<(const TIAddr &pattern)
{
    m_patterns.append(pattern);
    return *this;
}

bool TIBAddr::contains(const TIAddr &address) const
{
    return std::any_of(begin(), end(), [&](const TIAddr &pattern) { return matches(pattern, address, false); });
}

bool TIBAddr::containsDescendant(const TIAddr &address) const
{
    return std::any_of(begin(), end(), [&](const TIAddr &pattern) { return matches(pattern, address, true); });
}

uint qHash(const TIBAddr &batch, uint seed)
{
    return qHashRange(batch.begin(), batch.end(), seed);
}

} // namespace Zan
