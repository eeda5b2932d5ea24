#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

// The index of a factory preset library: a changelog of versions, each adding, removing or
// replacing presets, and the current index it compresses to.
class Amp2PresetLibMetaIndex
{
public:
    enum ChangeType { Add = 0, Remove = 1, Replace = 2 };

    struct ChangeEntry
    {
        QString fnam;
        ChangeType changeType = Add;
        QString checksum;
        QString id;
        QString newId;
    };

    struct Changeset
    {
        int libVersion = 0;
        QVector<ChangeEntry> entries;
        QStringList description;
    };

    struct IndexEntry
    {
        QString fnam;
        QString checksum;
        QString id;
    };

    // Throws Zan::ConfigurationError (and subclasses) for a faulty or empty changelog.
    explicit Amp2PresetLibMetaIndex(const Zan::JsonObjWithPath &json);

    QStringList presetFnams() const;
    int finalVersion() const;
    QMap<int, QStringList> changesPerVersion() const;
    const QVector<IndexEntry> &currentIndex() const { return m_currentIndex; }
    const QVector<Changeset> &changelog() const { return m_changelog; }

    static Changeset parseChangeset(const Zan::JsonObjWithPath &json);
    static ChangeType parseEntryType(const Zan::JsonObjWithPath &json, const QString &key);
    // Applies the changesets in order; versions must rise strictly from -1 on.
    static QVector<IndexEntry> compress(const QVector<Changeset> &changelog);

private:
    QVector<Changeset> m_changelog;
    QVector<IndexEntry> m_currentIndex;
};

} // namespace Qel
