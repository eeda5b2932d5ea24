#pragma once

#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVector>

#include <initializer_list>

namespace Zan {

// The address of one item of a preset tree: the steps (tag, index) below the root item. The empty
// address names the root itself. An index of -1 is the wildcard inside batch patterns (TIBAddr).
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
        Part(const QString &tag);
        Part(const char *tag);
        Part(int index);

    private:
        friend class TIAddr;
        enum Kind { Address, Tag, Index };
        Kind m_kind;
        Steps m_steps;
        QString m_tag;
        int m_index = 0;
    };

    TIAddr() = default;
    TIAddr(std::initializer_list<Part> parts);

    static TIAddr fromString(const QString &text);
    QString toString() const;

    TIAddr child(const QString &tag, int index = 0) const;
    TIAddr go(const QString &relativeText) const;
    TIAddr descendant(const TIAddr &relative) const;
    TIAddr parent() const;
    TIAddr sibling(int index) const;
    TIAddr cousin(const QString &tag, int index) const;
    TIAddr relativeFromLevel(int n) const;
    TIAddr upToLevel(int n) const;

    bool isDescendantOf(const TIAddr &other) const;
    bool contains(const QString &tag) const;
    int positionOf(const QString &tag) const;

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
    Steps m_steps;
};

uint qHash(const TIAddr &address, uint seed = 0);

// Registers "Zan::TIAddr" with its equality and ordering as comparators. Runs automatically at
// application start-up; calling it again does nothing.
void registerTIAddrMetaType();

} // namespace Zan

Q_DECLARE_METATYPE(Zan::TIAddr)
