#pragma once

#include "zan/preset/treetags.h"

#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVector>

#include <initializer_list>

namespace Zan {

class TIAddr;
namespace Detail {
// The two ways around the typed parts, for tags that are already a tree's: the address of steps whose
// tags come from a tree's own items or from another address, and an address with one such step more.
TIAddr addressOfSteps(QVector<QPair<QString, int>> steps);
TIAddr childOfStep(const TIAddr &address, const QPair<QString, int> &step);
} // namespace Detail

// The address of one item of a preset tree: the steps (tag, index) below the root item. The empty
// address names the root itself. An index of -1 is the wildcard inside batch patterns (TIBAddr).
// It is built from the tags of zan/preset/treetags.h; a text becomes an address only through
// fromString, which refuses a tag the table does not know.
class TIAddr
{
public:
    using Step = QPair<QString, int>;
    using Steps = QVector<Step>;
    using const_iterator = Steps::const_iterator;

    // One element of the initializer list: an address contributes its steps, a tag appends
    // (tag, 0) and an index replaces the index of the last step appended so far.
    class Part
    {
    public:
        Part(const TIAddr &address);
        Part(const Tag &tag);
        Part(int index);

    private:
        friend class TIAddr;
        enum Kind { AddressPart, TagPart, IndexPart };
        Kind m_kind;
        Steps m_steps;
        QString m_tag;
        int m_index = 0;
    };

    TIAddr() = default;
    TIAddr(std::initializer_list<Part> parts);

    static TIAddr fromString(const QString &text);
    QString toString() const;

    TIAddr child(const Tag &tag, int index = 0) const;
    TIAddr descendant(const TIAddr &relative) const;
    TIAddr parent() const;
    TIAddr sibling(int index) const;
    TIAddr cousin(const Tag &tag, int index) const;
    TIAddr relativeFromLevel(int n) const;
    TIAddr upToLevel(int n) const;

    bool isDescendantOf(const TIAddr &other) const;
    bool contains(const Tag &tag) const;
    int positionOf(const Tag &tag) const;

    int level() const { return m_steps.size(); }
    bool isEmpty() const { return m_steps.isEmpty(); }
    const Step &at(int level) const { return m_steps.at(level); }
    const Step &first() const { return m_steps.first(); }
    const Step &last() const { return m_steps.last(); }
    const Steps &steps() const { return m_steps; }
    const_iterator begin() const { return m_steps.cbegin(); }
    const_iterator end() const { return m_steps.cend(); }

    friend bool operator==(const TIAddr &a, const TIAddr &b) { return a.m_steps == b.m_steps; }
    friend bool operator!=(const TIAddr &a, const TIAddr &b) { return !(a == b); }
    friend bool operator<(const TIAddr &a, const TIAddr &b);

private:
    friend TIAddr Detail::addressOfSteps(Steps steps);
    friend TIAddr Detail::childOfStep(const TIAddr &address, const Step &step);
    Steps m_steps;
};

uint qHash(const TIAddr &address, uint seed = 0);

// Registers "Zan::TIAddr" with its equality and ordering as comparators. Runs automatically at
// application start-up; calling it again does nothing.
void registerTIAddrMetaType();

} // namespace Zan

Q_DECLARE_METATYPE(Zan::TIAddr)
