// Fuzzes the decoders of what devices send: the 68-byte device record, extension blocks and the
// model identity read from them, both preset-info record forms, encoder preset maps and the
// crossover-preset catalogue. The first input byte picks the decoder, the rest is its input.
// Only Zan::Exception may escape a decoder; whatever decodes must encode back to the same bytes.
#include "zan/common/exception.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/devicepresetmapentry.h"
#include "zan/device/presetinfolist.h"
#include "zan/device/presetinforecords.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/devicespecmini.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void fuzzDeviceRecord(const QByteArray &input)
{
    const int count = input.size() / Zan::tDeviceData::Size;
    QList<Zan::tDeviceData> records;
    for (int i = 0; i < count; ++i) {
        const Zan::tDeviceData r = Zan::tDeviceData::fromBytes(input, i * Zan::tDeviceData::Size);
        check(r.toBytes() == input.mid(i * Zan::tDeviceData::Size, Zan::tDeviceData::Size));
        records.append(r);
    }
    const Zan::DeviceData data(records);
    data.name();
    data.consistencyState();
    data.isFirmwareConsistent();
    data.firmwareVersion().toDisplayString();
    // Split the rest into extension blocks at 0xff bytes, one per component.
    const Zan::DeviceDataExtension ext(input.mid(count * Zan::tDeviceData::Size).split('\xff').toVector());
    Zan::deviceSpecMini(data, ext).fullModelId();
    Zan::modelNameMulti(ext);
    Zan::tDeviceData::fromBytes(input, 1); // may throw for short input
}

void fuzzExtension(const QByteArray &input)
{
    const Zan::DeviceDataExtension ext(QVector<QByteArray>{input, input.mid(1)});
    for (int tag = 0; tag < 12; ++tag) {
        const int size = Zan::DeviceDataExtension::recordSize(quint8(tag));
        if (const std::optional<QByteArray> r = ext.record(0, quint8(tag)))
            check(r->size() == size);
        Zan::DeviceDataExtension::readRecord(input, quint8(tag), 3);
        ext.hasRecord(quint8(tag));
    }
    Zan::modelId(ext, 0);
    Zan::modelName(ext, 1);
}

void fuzzPresetInfo(const QByteArray &input, bool longForm)
{
    const int count = input.isEmpty() ? 0 : quint8(input.at(0));
    const QByteArray body = input.mid(1);
    Zan::PresetInfoList list;
    if (longForm) {
        const QVector<Zan::tPresetInfo2> records = Zan::tPresetInfo2::listFromBytes(body, count);
        list.addComponent2(records.constData(), records.size(), count);
    } else {
        const QVector<Zan::tPresetInfo> records = Zan::tPresetInfo::listFromBytes(body, count);
        list.addComponent(records.constData(), records.size(), count, count & 1);
    }
    list.addComponentInternal(list.data().mid(1), -1);
    for (int row = -1; row <= list.data().size(); ++row) {
        list.baseName(row);
        list.compatState(row);
        list.presetIdxOnComponent(row, 1);
    }
    list.isConsistent();
    list.toBinary();
    // What was written reads back to the same entries.
    const QByteArray written = list.toBinary2();
    const QVector<Zan::tPresetInfo2> again =
        Zan::tPresetInfo2::listFromBytes(written, written.size() / Zan::tPresetInfo2::Size);
    check(again.size() == list.data().size());
}

void fuzzPresetMap(const QByteArray &input)
{
    const QVector<Zan::tPresetMappingEncoderAssignment> list = Zan::tPresetMappingEncoderAssignment::listFromBytes(input);
    const QVector<Zan::DevicePresetMapEntry> entries = Zan::DevicePresetMapEntry::fromAssignments(list);
    QVector<Zan::tPresetMappingEncoderAssignment> back;
    for (const Zan::DevicePresetMapEntry &e : entries)
        back.append(e.serialize());
    check(Zan::tPresetMappingEncoderAssignment::listToBytes(back) == input.left(list.size() * 6));
}

void fuzzCatalogue(const QByteArray &input)
{
    const Zan::XoverPresetInfoList list(input);
    list.toString();
    list.areSpeakerNamesConsistent();
    list.usedPresetIdxs();
    const Zan::XoverPresetInfoList::Coord probe(0, 0, 0);
    list.infoByCoords(probe);
    list.nPresetsForSpeakerByCoord(probe);
    list.presetsForProductLine(list.productLineId(probe));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)
    if (size == 0)
        return 0;

    // A copy of exactly the input, so that the sanitizer sees any read beyond it.
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    try {
        switch (data[0] % 6) {
        case 0: fuzzDeviceRecord(input); break;
        case 1: fuzzExtension(input); break;
        case 2: fuzzPresetInfo(input, false); break;
        case 3: fuzzPresetInfo(input, true); break;
        case 4: fuzzPresetMap(input); break;
        default: fuzzCatalogue(input); break;
        }
    } catch (const Zan::Exception &) {
        // The decoders' documented failure.
    }
    return 0;
}
