/*
 * Reads the changelog of a preset library from JSON and replays it into the list of presets that
 * its newest version holds. The constructor parses the changesets first and then hands the whole
 * list to compress, which applies their entries in file order. A failure in either step leaves the
 * constructor as an exception, so a constructed object has at least one changeset and an index
 * that matches it. The remaining methods only read these two results.
 */
#include "qel/speakers/amp2presetlibmetaindex.h"

#include "qel/speakers/presetlibslots.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <algorithm>

namespace Qel {

namespace {

[[noreturn]] void failIndex(const QString &message)
{
    throw Zan::ConfigurationError(QStringLiteral("extra_preset_lib_index"), message);
}

// Gives the position of the first entry whose id matches exactly, or -1 when there is none.
// Callers must test for -1 before they use the result as a position.
int findId(const QVector<Amp2PresetLibMetaIndex::IndexEntry> &index, const QString &id)
{
    const auto it = std::find_if(index.cbegin(), index.cend(),
                                 [&id](const Amp2PresetLibMetaIndex::IndexEntry &e) { return e.id == id; });
    return it == index.cend() ? -1 : int(it - index.cbegin());
}

} // namespace

Amp2PresetLibMetaIndex::Amp2PresetLibMetaIndex(const Zan::JsonObjWithPath &json)
{
    for (const Zan::JsonObjWithPath &c : json.parseArray(QStringLiteral("changelog")).asObjVector())
        m_changelog.append(parseChangeset(c));
    // finalVersion takes the last changeset without a check of its own, which needs this list to
    // hold at least one.
    if (m_changelog.isEmpty())
        throw Zan::ConfigurationError(QStringLiteral("extra_preset_lib_index:changelog"),
                                      QStringLiteral("Empty changelog."));
    m_currentIndex = compress(m_changelog);
}

QStringList Amp2PresetLibMetaIndex::presetFnams() const
{
    QStringList fnams;
    for (const IndexEntry &e : m_currentIndex)
        fnams.append(e.fnam);
    return fnams;
}

// The last changeset carries the highest version, because compress has already refused a changelog
// whose versions don't rise.
int Amp2PresetLibMetaIndex::finalVersion() const
{
    return m_changelog.last().libVersion;
}

QMap<int, QStringList> Amp2PresetLibMetaIndex::changesPerVersion() const
{
    QMap<int, QStringList> changes;
    // Versions are unique after compress, so no insert overwrites the description of an earlier
    // changeset.
    for (const Changeset &c : m_changelog)
        changes.insert(c.libVersion, c.description);
    return changes;
}

Amp2PresetLibMetaIndex::Changeset Amp2PresetLibMetaIndex::parseChangeset(const Zan::JsonObjWithPath &json)
{
    Changeset changeset;
    if (json.object().contains(QStringLiteral("description")))
        changeset.description = json.parseStringList(QStringLiteral("description"));
    changeset.libVersion = json.parseInt(QStringLiteral("lib_version"));
    for (const Zan::JsonObjWithPath &e : json.parseArray(QStringLiteral("presets")).asObjVector()) {
        ChangeEntry entry;
        entry.fnam = e.parseString(QStringLiteral("fnam"));
        entry.changeType = parseEntryType(e, QStringLiteral("change"));
        entry.checksum = e.parseString(QStringLiteral("checksum"));
        entry.id = e.parseString(QStringLiteral("id"));
        // An empty newId stands for an absent one and tells compress to keep the id the preset
        // already has.
        entry.newId = e.tryParseString(QStringLiteral("new_id"), QString());
        changeset.entries.append(entry);
    }
    return changeset;
}

Amp2PresetLibMetaIndex::ChangeType Amp2PresetLibMetaIndex::parseEntryType(const Zan::JsonObjWithPath &json,
                                                                          const QString &key)
{
    // The position of a name in this list is cast to ChangeType below, so the order must match the
    // enum: "replace" is found at 2, which is Replace. Reordering either one alone would turn one
    // change into another.
    static const QStringList names{QStringLiteral("add"), QStringLiteral("remove"), QStringLiteral("replace")};
    const QString text = json.parseString(key);
    const int index = names.indexOf(text);
    if (index < 0)
        throw Zan::ConfigurationErrorJP(json.path().toString(), QStringLiteral("Unknown change type: %1").arg(text));
    return ChangeType(index);
}

// Example: version 1 adds a and b, version 2 removes a and replaces b with new_id c. The result is
// a single entry with the id c and the file name and checksum of the replace entry.
QVector<Amp2PresetLibMetaIndex::IndexEntry> Amp2PresetLibMetaIndex::compress(const QVector<Changeset> &changelog)
{
    QVector<IndexEntry> index;
    int previous = -1;
    for (const Changeset &changeset : changelog) {
        // Starting from -1 lets 0 pass as the first version. Gaps are fine, so 1, 3, 4 is
        // accepted, while 1, 1 fails because 1 <= 1.
        if (changeset.libVersion <= previous)
            failIndex(QStringLiteral("Versions in changelog need to be ascending and positive: %1 < %2")
                          .arg(changeset.libVersion)
                          .arg(previous));
        for (const ChangeEntry &e : changeset.entries) {
            switch (e.changeType) {
            case Add:
                // More than the reserved banks take could never be uploaded; an index of any length would
                // also be searched by every later entry.
                if (index.size() >= MaxPresetLibSlots)
                    failIndex(QStringLiteral("more than %1 presets, the most a device's preset library holds")
                                  .arg(MaxPresetLibSlots));
                index.append({e.fnam, e.checksum, e.id});
                break;
            case Remove: {
                const int at = findId(index, e.id);
                if (at < 0)
                    failIndex(QStringLiteral("remove refers to unknown preset: %1").arg(e.id));
                index.remove(at);
                break;
            }
            case Replace: {
                const int at = findId(index, e.id);
                if (at < 0)
                    failIndex(QStringLiteral("replace refers to unknown preset: %1").arg(e.id));
                // The entry is changed in place, so it keeps its position in the index. After a
                // new id is set, later changes have to refer to the preset by that id.
                index[at].checksum = e.checksum;
                index[at].fnam = e.fnam;
                if (!e.newId.isEmpty())
                    index[at].id = e.newId;
                break;
            }
            }
        }
        previous = changeset.libVersion;
    }
    return index;
}

} // namespace Qel
