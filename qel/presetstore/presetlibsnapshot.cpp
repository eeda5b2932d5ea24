/*
 * Sorts the library's presets of one device type into encoder positions read from their names, and
 * works out what keeps the encoder map from being complete. PresetLibSnapshot::build does the
 * whole analysis, and the later calls only read its result: toSortedInfos turns it into upload
 * slots with checksums, htmlEncoderLibDescription into a report. The version in that report comes
 * separately, from the scenario's description through extractVersionNumber. QHash has no
 * dependable order, so slots and report lines are produced by walking the device specs through
 * specsInWalkOrder.
 */
#include "qel/presetstore/presetlibsnapshot.h"

#include "qel/devicetypeids.h"
#include "qel/logging.h"
#include "qel/presetstore/devicespecobject.h"
#include "qel/presetstore/presetobject.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/store/devicespec.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariofieldkeys.h"
#include "zan/preset/devicespecmini.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace Qel {
namespace Kep {

namespace {

// Bounds both halves of an encoder index, the letters A to O and the numbers 1 to 15, so a device
// spec has at most 225 distinct positions.
constexpr int EncoderSteps = 15;
constexpr quint8 HighestStorableVersion = 254;
const char *const ReportContext = "Qel::PresetsSystemModel";

// Looks texts up under the model's translation context, since these are free functions without a
// tr of their own. With n left at -1 no %n is replaced; presetCount passes a real count.
QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate(ReportContext, text, nullptr, n);
}

// The encoder index a name stands for; none for a name outside the convention.
std::optional<EncoderIdx> encoderIdxOfName(const QString &name)
{
    // Checks the shape only: free text must be set off by a space, so "A01 Left" passes and
    // "A01Left" does not. It still lets through 00 and 16 to 19, which the range check below
    // rejects.
    static const QRegularExpression convention(QStringLiteral("^[A-O][0-1][0-9]( .*)?$"));
    if (!convention.match(name).hasMatch())
        return std::nullopt;
    const int letter = name.at(0).unicode() - 'A';
    const int number = name.midRef(1, 2).toInt();
    if (letter < 0 || letter >= EncoderSteps || number < 1 || number > EncoderSteps)
        return std::nullopt;
    // Both halves are stored from zero: "B03" becomes letter 1, number 2.
    return EncoderIdx{quint8(letter), quint8(number - 1)};
}

template <class Hash>
QVector<const DeviceSpecObject *> walkOrder(const Hash &hash)
{
    return specsInWalkOrder(hash.keys().toVector());
}

QString presetCount(int n)
{
    return tr("%n Preset(s)", n);
}

} // namespace

QVector<const DeviceSpecObject *> specsInWalkOrder(QVector<const DeviceSpecObject *> specs)
{
    // The row id breaks ties between specs with the same device spec id. Without it their order,
    // and with it the slots toSortedInfos hands out, could differ from run to run.
    std::sort(specs.begin(), specs.end(), [](const DeviceSpecObject *a, const DeviceSpecObject *b) {
        return std::make_pair(deviceSpecId(a), a->myId()) < std::make_pair(deviceSpecId(b), b->myId());
    });
    return specs;
}

PresetLibSnapshot PresetLibSnapshot::build(const PresetsSystemModel *library)
{
    PresetLibSnapshot snapshot;
    for (PresetObject *preset : library->presetsWithoutVM()) {
        const DeviceSpecObject *spec = preset->deviceSpecObj();
        // Presets without a device spec or for another device type are left out altogether; they
        // do not count as outside the convention.
        if (!spec || spec->spec().deviceTypeId != Dti::Tqro273)
            continue;
        if (const std::optional<EncoderIdx> idx = encoderIdxOfName(preset->name()))
            snapshot.presets[spec].append(qMakePair(preset, *idx));
        else
            ++snapshot.outsideConvention[spec];
    }
    const auto byIdx = [](const QPair<PresetObject *, EncoderIdx> &a, const QPair<PresetObject *, EncoderIdx> &b) {
        return a.second < b.second;
    };
    for (auto it = snapshot.presets.begin(); it != snapshot.presets.end(); ++it) {
        Assigned &list = it.value();
        // The stable sort keeps presets with the same index in library order, so a duplicate group
        // lists them as the library does. The grouping below needs equal indexes side by side.
        std::stable_sort(list.begin(), list.end(), byIdx);
        // operator[] creates an entry for each spec, even one without duplicates. That is why
        // hasDuplicates looks for a non-empty group list instead of testing whether the hash is
        // empty.
        QVector<QVector<PresetObject *>> &groups = snapshot.duplicates[it.key()];
        // Each pass takes one run of equal indexes and jumps to its end. For A01, A01, A02 the
        // first pass covers entries 0 and 1 and records a group; the second covers entry 2 and
        // records none.
        for (int i = 0; i < list.size();) {
            int end = i + 1;
            while (end < list.size() && list.at(end).second == list.at(i).second)
                ++end;
            if (end - i > 1) {
                QVector<PresetObject *> group;
                for (int k = i; k < end; ++k)
                    group.append(list.at(k).first);
                groups.append(group);
            }
            i = end;
        }
    }
    const QVector<const DeviceSpecObject *> specs = walkOrder(snapshot.presets);
    for (quint8 variant = 1; variant <= 3; ++variant) {
        // Only specs with at least one preset inside the convention are in the list, so a variant
        // whose presets are all misnamed is also reported as missing A01. If several specs share
        // the id, the one with the lowest row id is examined.
        const auto spec = std::find_if(specs.cbegin(), specs.cend(),
                                       [variant](const DeviceSpecObject *s) { return deviceSpecId(s) == variant; });
        if (spec == specs.cend()) {
            snapshot.missingAssignments.append(qMakePair(variant, EncoderIdx{0, 0}));
            continue;
        }
        const Assigned &list = snapshot.presets.value(*spec);
        // A01 is required in any case; another letter needs its number 1 only once it is used. B02
        // and B03 without B01 report (variant, {1, 0}), while an unused C, or a gap such as B01,
        // B03, reports nothing.
        for (quint8 letter = 0; letter < EncoderSteps; ++letter) {
            // The list is sorted: the first of the letter has its lowest number.
            const auto first = std::find_if(list.cbegin(), list.cend(),
                                            [letter](const auto &entry) { return entry.second.first == letter; });
            if (first == list.cend()) {
                if (letter == 0)
                    snapshot.missingAssignments.append(qMakePair(variant, EncoderIdx{0, 0}));
            } else if (first->second.second != 0) {
                snapshot.missingAssignments.append(qMakePair(variant, EncoderIdx{letter, 0}));
            }
        }
    }
    return snapshot;
}

QVector<Zan::DeviceSpecMini> PresetLibSnapshot::miniSpecs() const
{
    QVector<Zan::DeviceSpecMini> specs;
    for (const DeviceSpecObject *spec : walkOrder(presets))
        specs.append(spec->deviceSpecMini());
    return specs;
}

bool PresetLibSnapshot::hasDuplicates() const
{
    return std::any_of(duplicates.cbegin(), duplicates.cend(), [](const auto &groups) { return !groups.isEmpty(); });
}

QVector<PresetInfo> PresetLibSnapshot::toSortedInfos(quint8 firstBank) const
{
    return toSortedInfos(presets, firstBank);
}

QVector<PresetInfo> PresetLibSnapshot::toSortedInfos(const PresetMap &presets, quint8 firstBank)
{
    QVector<PresetInfo> infos;
    // The position runs on across device specs instead of restarting for each, so no two specs
    // share a slot.
    quint8 position = 0;
    quint8 bank = firstBank;
    for (const DeviceSpecObject *spec : walkOrder(presets)) {
        const quint8 variant = deviceSpecId(spec);
        for (const auto &entry : presets.value(spec)) {
            PresetInfo info;
            info.preset = entry.first;
            info.index = Zan::PresetInfoList::Index(position, false, bank);
            info.checksum = entry.first->xmlChecksum();
            info.encoderIdx = entry.second;
            info.deviceSpecId = variant;
            infos.append(info);
            // The bank has to step together with the wrap of the 8-bit position: the 256th preset
            // gets position 255 of firstBank, the 257th position 0 of the next bank.
            if (position == 255) {
                position = 0;
                ++bank;
            } else {
                ++position;
            }
        }
    }
    // Slots are already fixed here; this orders the list only. The two orders differ when two
    // specs share a device spec id, because their presets are then interleaved by encoder index.
    std::sort(infos.begin(), infos.end(), [](const PresetInfo &a, const PresetInfo &b) {
        return std::make_pair(a.deviceSpecId, a.encoderIdx) < std::make_pair(b.deviceSpecId, b.encoderIdx);
    });
    return infos;
}

QString htmlEncoderLibDescription(const PresetLibSnapshot &snapshot, std::optional<quint8> version)
{
    const auto item = [](const QString &title, const QString &text) {
        return QStringLiteral("<li><strong>") + title + QStringLiteral("</strong>: ") + text + QStringLiteral("</li>");
    };
    QString html;
    if (snapshot.hasDuplicates()) {
        html += tr("<h3>Preset Lib contains duplicate assignments</h3>") + QStringLiteral("<ul>");
        for (const DeviceSpecObject *spec : walkOrder(snapshot.duplicates)) {
            QStringList groups;
            for (const QVector<PresetObject *> &group : snapshot.duplicates.value(spec)) {
                QStringList names;
                for (const PresetObject *preset : group)
                    names.append(preset->name());
                groups.append(names.join(QStringLiteral(", ")));
            }
            // Once any spec has duplicates, each spec in the snapshot gets a line, with "-" for
            // those that have none.
            html += item(spec->title(), groups.isEmpty() ? QStringLiteral("-") : groups.join(QStringLiteral("; ")));
        }
        html += QStringLiteral("</ul>");
    } else {
        html += tr("<h3>Presets to be uploaded</h3>") + QStringLiteral("<ul>");
        for (const DeviceSpecObject *spec : walkOrder(snapshot.presets))
            html += item(spec->title(), presetCount(snapshot.presets.value(spec).size()));
        if (snapshot.presets.isEmpty())
            html += QStringLiteral("<li>-</li>");
        html += QStringLiteral("</ul>");
        if (!snapshot.missingAssignments.isEmpty()) {
            html += tr("<h3>Missing encoder assignments</h3>")
                + tr("The application needs presets to be defined for at least these indexes, or the encoder "
                     "definition will be incomplete.")
                + QStringLiteral("<ul>");
            for (const auto &missing : snapshot.missingAssignments)
                html += item(stringifyDeviceSpecId(missing.first), stringifyEncoderIdx(missing.second));
            html += QStringLiteral("</ul>");
        }
        if (!snapshot.outsideConvention.isEmpty()) {
            html += tr("<h3>Presets outside naming convention</h3>") + QStringLiteral("<ul>");
            for (const DeviceSpecObject *spec : walkOrder(snapshot.outsideConvention))
                html += item(spec->title(), presetCount(snapshot.outsideConvention.value(spec)));
            html += QStringLiteral("</ul>");
        }
    }
    if (version)
        html += tr("<p>Version: %1</p>").arg(*version);
    else
        html += tr("<p>Version: the scenario's description names a version above %1, which devices cannot "
                   "hold</p>")
                    .arg(HighestStorableVersion);
    return html;
}

std::optional<quint8> extractVersionNumber(const Scenario *scenario)
{
    // The colon is required and the first match counts: "Version: 12" gives 12, while "version 12"
    // matches nothing and gives 0, as does a null scenario.
    static const QRegularExpression pattern(QStringLiteral("(?i)version\\:\\s*(\\d+)"));
    const QString description = scenario ? scenario->get(ScenarioField::Description) : QString();
    const QRegularExpressionMatch match = pattern.match(description);
    if (!match.hasMatch())
        return quint8(0);
    bool ok = false;
    // Parsing into 64 bits lets the range check see the real number, so 300 is refused instead of
    // being cut to 44. Digits too long even for 64 bits clear ok and end the same way.
    const qulonglong version = match.captured(1).toULongLong(&ok);
    if (!ok || version > HighestStorableVersion) {
        qCWarning(lcPresetStore).noquote() << "The scenario's description names version" << match.captured(1)
                                           << "- devices hold versions up to" << HighestStorableVersion;
        return std::nullopt;
    }
    return quint8(version);
}

} // namespace Kep
} // namespace Qel
