/*
 * Loads a preset library from an archive, all of it in the constructor: the JSON gives the model
 * ids and the index file, the index names the preset files, and each of these is read under size
 * limits and parsed. Any fault throws, so an object that exists holds every preset its index
 * listed. verifyHashes is a separate step that reads the files from the archive again and compares
 * them with the checksums in the index.
 */
#include "qel/speakers/amp2globalpresetlib.h"

#include "qel/logging.h"
#include "qel/speakers/amp2presetlibmetaindex.h"
#include "qel/speakers/dsdarchivesession_p.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <cmath>
#include <istream>

namespace Qel {

Amp2GlobalPresetLib::Amp2GlobalPresetLib(const Zan::JsonObjWithPath &json, const QString &dsdFnam,
                                         const Zan::DeviceConfigRepo *repository)
    : dspTypeId(json.parseInt(QStringLiteral("dsp_type_id")))
    , m_dsdFnam(dsdFnam)
{
    const Zan::JsonArrWithPath ids = json.parseArray(QStringLiteral("model_ids"));
    for (int i = 0; i < ids.array().size(); ++i) {
        const double value = ids.array().at(i).toDouble(); // a non-number reads as 0
        // A fraction reads as 0 too: 12.0 stays 12, but 12.5 becomes 0, passes the range test and
        // enters modelIds as 0.
        const double whole = value == std::floor(value) ? value : 0.0;
        // A model id out of 16 bits is a fault of the file, not another model.
        if (whole < 0.0 || whole > 65535.0)
            throw Zan::ConfigurationErrorJP(ids.path().at(i).toString(),
                                            QStringLiteral("Value %1 outside allowed range.").arg(whole));
        modelIds.insert(quint16(whole));
    }

    const QString indexFile = json.parseString(QStringLiteral("index_file"));
    // The presets are looked up beside the index: "lib/index.json" gives the folder "lib", a plain
    // "index.json" gives ".".
    const int slash = indexFile.lastIndexOf(QLatin1Char('/'));
    m_indexDir = QDir(slash < 0 ? QStringLiteral(".") : indexFile.left(slash));
    const QByteArray indexData = SpeakerLibrary::dataFromZip(dsdFnam, indexFile, SpeakerLibrary::MaxSmallMemberBytes);
    m_metaIndex = std::make_unique<Amp2PresetLibMetaIndex>(Zan::JsonObjWithPath::fromData(indexData, indexFile));

    // Bounds the sum over all presets, on top of the limit that readDsdMember applies to each
    // single one.
    const qint64 maxXmlBytes = maxDsdMemberBytes();
    qint64 xmlBytes = 0;
    for (const QString &fnam : m_metaIndex->presetFnams()) {
        const QString member = memberPath(fnam);
        qCDebug(lcSpeakers).noquote() << "Opening" << dsdFnam + QLatin1Char(':') + member;
        // Under the bounds of every member read whole: a larger member, one that inflates beyond its
        // header or a damaged one is refused with its name before its XML is parsed.
        std::optional<QByteArray> xml = readDsdMember(dsdFnam, member, SpeakerLibrary::MaxSmallMemberBytes);
        std::unique_ptr<Zan::DPreset> preset;
        if (xml) {
            // One member listed many times would be parsed and kept as often.
            xmlBytes += xml->size();
            // Tested before the parse, so the member that exceeds the limit is never parsed. A sum
            // exactly at the limit still passes.
            if (xmlBytes > maxXmlBytes)
                throw Zan::ConfigurationError(QStringLiteral("extra_preset_lib::preset"),
                                              QStringLiteral("%1: the library's presets hold more than %2 bytes")
                                                  .arg(member)
                                                  .arg(maxXmlBytes));
            // QBuffer reads the bytes in place, so xml must stay alive and unchanged until the
            // parse is done.
            QBuffer buffer(&*xml);
            preset = Zan::PresetXmlReader::buildPresetUP(&buffer, repository);
        }
        // Covers both cases: a member that could not be read and XML that yielded no preset.
        if (!preset)
            throw Zan::ConfigurationError(QStringLiteral("extra_preset_lib::preset"), member + QStringLiteral(" could not be read"));
        m_presets.push_back(std::move(preset));
    }
}

Amp2GlobalPresetLib::~Amp2GlobalPresetLib() = default;

// Used for loading and for verifying, so both look for a file in the same place: with the folder
// "lib", "a.xml" becomes "lib/a.xml".
QString Amp2GlobalPresetLib::memberPath(const QString &fnam) const
{
    // An index at the top of the archive names its presets without a folder.
    if (m_indexDir.path() == QLatin1String("."))
        return fnam;
    return m_indexDir.filePath(fnam);
}

// Stops at the first file that cannot be read or whose digest differs, and gives the reason only
// in the debug log. It goes by currentIndex(), not by the presetFnams() the constructor loads
// from, and an index without entries verifies as true.
bool Amp2GlobalPresetLib::verifyHashes() const
{
    for (const auto &entry : m_metaIndex->currentIndex()) {
        // Hashed as it inflates: a preset file is never held whole for its digest.
        QCryptographicHash hash(QCryptographicHash::Md5);
        try {
            SpeakerLibrary::MemberStream member = SpeakerLibrary::streamFromZip(m_dsdFnam, memberPath(entry.fnam));
            const bool read = forEachPiece(*member.stream, member.declaredBytes, [&hash](const char *piece, qint64 size) {
                hash.addData(piece, int(size));
                return true;
            });
            // Thrown into the handler just below, so that a damaged file is logged and answered
            // with false like one that cannot be opened.
            if (!read)
                throw Zan::ConfigurationError(entry.fnam, QStringLiteral("is damaged"));
        } catch (const Zan::Exception &e) {
            qCDebug(lcSpeakers).noquote() << "Failed reading" << entry.fnam + QLatin1Char(':') << e.message();
            return false;
        }
        const QString digest = QString::fromLatin1(hash.result().toHex());
        // toHex() writes lower-case digits, while the checksum in the index may use either case.
        if (digest.compare(entry.checksum, Qt::CaseInsensitive) != 0) {
            qCDebug(lcSpeakers).noquote() << "Hash mismatch for" << entry.fnam + QStringLiteral(", is") << digest
                                          << "should be" << entry.checksum;
            return false;
        }
    }
    return true;
}

// The pointers are borrowed: m_presets keeps the ownership, so they must not be deleted or used
// after this object is gone.
QVector<const Zan::DPreset *> Amp2GlobalPresetLib::presets() const
{
    QVector<const Zan::DPreset *> presets;
    for (const auto &p : m_presets)
        presets.append(p.get());
    return presets;
}

QMap<int, QStringList> Amp2GlobalPresetLib::changesPerVersion() const
{
    return m_metaIndex->changesPerVersion();
}

int Amp2GlobalPresetLib::version() const
{
    return m_metaIndex->finalVersion();
}

} // namespace Qel
