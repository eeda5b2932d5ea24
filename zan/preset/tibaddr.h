#pragma once

#include "zan/preset/tiaddr.h"

#include <QList>

#include <initializer_list>
#include <variant>

namespace Zan {

// A batch address: a list of address patterns whose indices may be -1, the wildcard [*].
// An empty batch address matches nothing.
class TIBAddr
{
public:
    // Stands for [*] in the initializer list.
    struct Wildcard {};

    // An address contributes its steps, a tag appends (tag, 0), a wildcard or an index replaces
    // the index of the last step appended so far.
    using Part = std::variant<TIAddr, Tag, Wildcard, int>;
    using const_iterator = QList<TIAddr>::const_iterator;

    TIBAddr() = default;
    // Builds exactly one pattern.
    TIBAddr(std::initializer_list<Part> parts);

    static TIBAddr fromString(const QString &text);

    TIBAddr &operator<<(const TIBAddr &other);
    TIBAddr &operator<<(const TIAddr &pattern);

    bool contains(const TIAddr &address) const;
    bool containsDescendant(const TIAddr &address) const;

    int count() const { return m_patterns.size(); }
    int size() const { return m_patterns.size(); }
    bool isEmpty() const { return m_patterns.isEmpty(); }
    const TIAddr &at(int i) const { return m_patterns.at(i); }
    const QList<TIAddr> &patterns() const { return m_patterns; }
    const_iterator begin() const { return m_patterns.cbegin(); }
    const_iterator end() const { return m_patterns.cend(); }

    friend bool operator==(const TIBAddr &a, const TIBAddr &b) { return a.m_patterns == b.m_patterns; }
    friend bool operator!=(const TIBAddr &a, const TIBAddr &b) { return !(a == b); }

private:
    QList<TIAddr> m_patterns;
};

uint qHash(const TIBAddr &batch, uint seed = 0);

} // namespace Zan
