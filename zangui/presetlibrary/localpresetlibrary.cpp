/*
 * Keeps each preset in an XML file of its own in a "presets" folder and their order in index.json.
 * m_presets and m_fileNames run in parallel: one position means the same preset in both, so each
 * change of order or number must touch both. rescan() fills them from the index, or by file time
 * when the index cannot be read. Edits save the preset's file before they signal, and a failed
 * save throws with the old state in place.
 */
#include "zangui/presetlibrary/localpresetlibrary.h"

#include "zan/common/exception.h"
#include "zan/common/jsonshape.h"
#include "zan/common/savefile.h"
#include "zan/preset/devicenamerepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zangui/logging.h"
#include "zangui/presetlibrary/nameexists.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

#include <memory>

namespace ZanGui {

namespace {

// Raised for an index that cannot be used as a whole. rescan() catches it and falls back to file
// times, so a broken index costs the order and not the presets.
class IndexReadFailed : public Zan::Exception
{
public:
    explicit IndexReadFailed(const QString &reason)
        : Zan::Exception(QStringLiteral("Failed to read index: %1.").arg(reason))
    {
    }
};

const QString IndexFileName = QStringLiteral("index.json");
// An index of a thousand presets takes about 60 kB; anything far larger is not ours.
constexpr qint64 MaxIndexBytes = 1024 * 1024;
// The index needs 3 levels: the document, its list of presets, an entry.
constexpr int MaxIndexDepth = 8;

// Built at the first call, so it does not depend on the order in which static objects of different
// sources are set up.
const Zan::TIAddr &nameAddress()
{
    static const Zan::TIAddr address{Zan::DeviceTag, Zan::NameTag};
    return address;
}

QString nameOf(const Zan::DPreset *preset)
{
    return preset->readValue(nameAddress()).toString();
}

} // namespace

LocalPresetLibrary::LocalPresetLibrary(Zan::DeviceConfigRepo *repo, Zan::DeviceNameRepo *names,
                                       const QString &rootPath, QObject *parent)
    : AbstractPresetLibrary(parent), m_folder(rootPath), m_repo(repo), m_names(names)
{
    Q_ASSERT(repo && names);
    const QString sub = QStringLiteral("presets");
    // cd() moves m_folder into the presets folder, and the file paths below are relative to that.
    // If this fails, the library stays empty.
    if (!m_folder.mkpath(sub) || !m_folder.cd(sub)) {
        qCCritical(lcPresetLibrary) << "Failed to create presets library. Saving presets locally won't work.";
        return;
    }
    qCDebug(lcPresetLibrary) << "Local preset library will be stored in" << m_folder.absolutePath();
    // Comes before the connections, so the first load does not count as a change of the library.
    rescan();
    // One loop can take these three because they share the signature with a single int; the two
    // signals below differ and are connected on their own.
    for (auto signal : {&AbstractPresetLibrary::presetDeleted, &AbstractPresetLibrary::presetAdded,
                        &AbstractPresetLibrary::presetChanged})
        connect(this, signal, this, &LocalPresetLibrary::libraryChanged);
    connect(this, &AbstractPresetLibrary::presetsMoved, this, &LocalPresetLibrary::libraryChanged);
    connect(this, &AbstractPresetLibrary::libraryResetted, this, &LocalPresetLibrary::libraryChanged);
}

LocalPresetLibrary::~LocalPresetLibrary() = default;

void LocalPresetLibrary::rescan()
{
    m_fileNames.clear();
    // List models may hold these pointers in their actions until libraryResetted() makes them
    // rebuild, so the objects have to outlive this function.
    for (Zan::DPreset *preset : qAsConst(m_presets))
        preset->deleteLater();
    m_presets.clear();

    QStringList names;
    bool indexAsRead = false; // the index lists exactly these names, each once
    try {
        bool repeats = false;
        // A readable index decides alone what is loaded: an XML file it does not list stays out of
        // the library.
        names = readIndex(&repeats);
        indexAsRead = !repeats;
    } catch (const Zan::Exception &e) {
        qCWarning(lcPresetLibrary) << e.message() << "Ordering LocalPresetLibrary by mdate.";
        names = filenamesByModificationTime();
    }
    for (const QString &name : qAsConst(names)) {
        try {
            // Not announced one by one, since libraryResetted() at the end covers them all. A file
            // that fails is skipped and the rest still load.
            addPreset(name, false);
        } catch (const Zan::PresetLoadFailed &e) {
            qCWarning(lcPresetLibrary) << "Ignoring incomprehensible xml-file in library." << e.message();
        }
    }
    // An index that already lists what loaded is not written again (a synced write of the same list).
    if (!indexAsRead || m_fileNames != names)
        updateIndex();
    emit libraryResetted();
}

QStringList LocalPresetLibrary::filenamesByModificationTime() const
{
    // Time alone sorts the newest first; reversed, the oldest leads and the latest file comes
    // last, where newPreset() would append it.
    return m_folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Time | QDir::Reversed);
}

// Saves the caller's preset and reads it back, so the library holds an object of its own built
// from the file. A failed save throws before anything is listed. The file name is a UUID,
// independent of the preset's name; its 36 hex digits and hyphens fit the pattern readIndex()
// demands.
int LocalPresetLibrary::newPreset(const Zan::DPreset *preset)
{
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".xml");
    preset->saveFile(m_folder.absoluteFilePath(name));
    addPreset(name, true);
    updateIndex();
    return m_presets.size() - 1;
}

void LocalPresetLibrary::addPreset(const QString &fileName, bool announce)
{
    // A missing file gives no preset either.
    Zan::DPreset *preset = Zan::PresetXmlReader::buildPreset(m_folder.absoluteFilePath(fileName), m_repo, this);
    // Thrown before either list grows, so the two stay in step. It is also the exception rescan()
    // skips a file on.
    if (!preset)
        throw Zan::PresetLoadFailed(fileName);
    m_fileNames.append(fileName);
    m_presets.append(preset);
    if (announce)
        emit presetAdded(m_presets.size() - 1);
}

// File name and position stay as they are, so the index needs no write. The copy taken beforehand
// serves only to undo the change when saving fails.
void LocalPresetLibrary::overwritePreset(int pos, const Zan::DPreset *source)
{
    Zan::DPreset *target = preset(pos);
    const std::unique_ptr<Zan::DPreset> before(target->clone());
    target->copyStateFrom(source, false);
    try {
        target->saveFile(presetFilePath(pos));
    } catch (const Zan::Exception &) {
        // Memory and file must keep telling the same story.
        target->copyStateFrom(before.get(), false);
        throw;
    }
    emit presetChanged(pos);
}

void LocalPresetLibrary::renamePreset(int pos, const QString &name)
{
    Zan::DPreset *target = preset(pos);
    // Names are unique within a type, while presets of different types may share one; positionOf()
    // builds on this. The preset's own present name is in the list too, so renaming to it also
    // throws.
    if (presetNamesOfType(target->presetTypeId()).contains(name))
        throw NameExists(name);
    const QString oldName = nameOf(target);
    target->writeValue(nameAddress(), name, false);
    try {
        target->saveFile(presetFilePath(pos));
    } catch (const Zan::Exception &) {
        target->writeValue(nameAddress(), oldName, false);
        throw;
    }
    emit presetChanged(pos);
}

void LocalPresetLibrary::movePreset(int from, int to)
{
    qCDebug(lcPresetLibrary) << "moving preset" << from << to;
    if (from == to)
        return;
    m_presets.move(from, to);
    m_fileNames.move(from, to);
    updateIndex();
    // "to" is the final position, but the signal counts in positions before the move. Moving 0 to
    // 2 in A B C D gives B C A D and is sent as destination 3, in front of D; moving 2 to 0 is
    // sent as 0. Without the + 1, moving 0 to 1 would be sent as 1, which beginMoveRows() refuses.
    emit presetsMoved(from, from, from < to ? to + 1 : to);
}

void LocalPresetLibrary::deletePreset(int pos)
{
    m_folder.remove(m_fileNames.takeAt(pos));
    // Deferred, because listeners may still hold the pointer until presetDeleted() below has
    // reached them.
    m_presets.takeAt(pos)->deleteLater();
    updateIndex();
    emit presetDeleted(pos);
}

// Takes the state from the preset's file again. No presetChanged() is emitted here, so lists are
// not told.
void LocalPresetLibrary::reloadPreset(int pos)
{
    preset(pos)->loadFile(presetFilePath(pos));
}

// Removes the listed presets' files and the index; other files in the folder stay. The lists in
// memory are left as they are until a rescan().
void LocalPresetLibrary::deleteAllFiles()
{
    for (const QString &name : qAsConst(m_fileNames))
        m_folder.remove(name);
    m_folder.remove(IndexFileName);
}

int LocalPresetLibrary::nPresets() const
{
    // Spares the base class's way of building all names just to count them.
    return m_presets.size();
}

QStringList LocalPresetLibrary::presetNames() const
{
    QStringList names;
    for (const Zan::DPreset *preset : m_presets)
        names << nameOf(preset);
    return names;
}

QStringList LocalPresetLibrary::presetNamesOfType(Zan::PresetTypeId typeId) const
{
    QStringList names;
    for (const Zan::DPreset *preset : m_presets)
        if (preset->presetTypeId() == typeId)
            names << nameOf(preset);
    return names;
}

QStringList LocalPresetLibrary::presetTypes() const
{
    QStringList types;
    for (const Zan::DPreset *preset : m_presets)
        types << m_names->presetTypeName(preset->presetTypeId(), Zan::TreeItemAddressHelper::nUnits(preset));
    return types;
}

Zan::DPreset *LocalPresetLibrary::preset(int pos) const
{
    // Checked in debug builds only, so a caller must sort out the -1 of positionOf() first.
    Q_ASSERT(pos >= 0 && pos < m_presets.size());
    return m_presets.at(pos);
}

// Compares type and name, not the pointer, so a copy of a preset finds its counterpart here. The
// first match wins; -1 if there is none.
int LocalPresetLibrary::positionOf(const Zan::DPreset *preset) const
{
    const QString name = nameOf(preset);
    for (int i = 0; i < m_presets.size(); ++i)
        if (m_presets.at(i)->presetTypeId() == preset->presetTypeId() && nameOf(m_presets.at(i)) == name)
            return i;
    return -1;
}

QString LocalPresetLibrary::presetFilePath(int pos) const
{
    return m_folder.absoluteFilePath(m_fileNames.at(pos));
}

QString LocalPresetLibrary::indexFilePath() const
{
    return m_folder.absoluteFilePath(IndexFileName);
}

QString LocalPresetLibrary::presetDir() const
{
    return m_folder.absolutePath();
}

void LocalPresetLibrary::updateIndex()
{
    QJsonArray entries;
    // Entries carry no extension: "ab-12.xml" is written as "ab-12", and readIndex() puts ".xml"
    // back.
    for (const QString &name : qAsConst(m_fileNames))
        entries.append(QJsonObject{{QStringLiteral("fnam"), name.section(QLatin1Char('.'), 0, 0)}});
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("presets"), entries}}).toJson(QJsonDocument::Indented);
    // Through a save file: a failed write keeps the previous order.
    QSaveFile file(indexFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCCritical(lcPresetLibrary) << "index.json couldn't be opened for writing.";
        return;
    }
    file.write(json);
    if (!Zan::commitSaveFile(file))
        qCCritical(lcPresetLibrary) << "Failed to write index.json.";
}

QStringList LocalPresetLibrary::filenamesFromIndex() const
{
    return readIndex(nullptr);
}

// Gives the complete list or throws; a single bad entry refuses the whole index. *repeats is only
// ever set to true, so the caller starts it at false, or passes null if it does not matter.
QStringList LocalPresetLibrary::readIndex(bool *repeats) const
{
    QFile file(indexFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw IndexReadFailed(QStringLiteral("index.json couldn't be opened."));
    // One byte beyond the limit is enough to tell: 1048576 bytes pass, 1048577 are refused, and a
    // huge file is never read in full.
    const QByteArray data = file.read(MaxIndexBytes + 1);
    if (data.size() > MaxIndexBytes)
        throw IndexReadFailed(QStringLiteral("index.json is larger than 1 MiB."));
    // The index is one level of entries: deeper nesting is refused, and so is a repeated key, on which
    // Qt's parser leaks.
    const QString refusal = Zan::jsonShapeRefusal(data, MaxIndexDepth, Zan::JsonKeys::Unique);
    if (!refusal.isEmpty())
        throw IndexReadFailed(QStringLiteral("index.json is refused: ") + refusal);
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // Also catches text that does not parse, for which Qt returns a null document.
    if (!document.isObject())
        throw IndexReadFailed(QStringLiteral("index.json is no valid JSON object."));
    // Neither dots nor slashes match, so an entry like "../x" is refused and the names stay within
    // the folder. A fnam that is no string reads as empty and fails on the length.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-zA-Z_\\-]{1,100}$"));
    QStringList names;
    QSet<QString> seen;
    const QJsonArray entries = document.object().value(QStringLiteral("presets")).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        if (!object.contains(QStringLiteral("fnam")))
            throw IndexReadFailed(QStringLiteral("index.json contains entry without fnam."));
        const QString fnam = object.value(QStringLiteral("fnam")).toString();
        if (!pattern.match(fnam).hasMatch())
            throw IndexReadFailed(QStringLiteral("Invalid fnam: ") + fnam);
        // One file listed twice would load twice, and deleting one entry would take the other's file.
        if (seen.contains(fnam)) {
            qCWarning(lcPresetLibrary) << "index.json lists" << fnam << "more than once; the repeat is skipped.";
            // For a, b, a the result is a.xml and b.xml. That equals what loads, so only this flag
            // makes rescan() write the index without the repeat.
            if (repeats)
                *repeats = true;
            continue;
        }
        seen.insert(fnam);
        names << fnam + QStringLiteral(".xml");
    }
    return names;
}

} // namespace ZanGui
