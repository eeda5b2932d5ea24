// Fuzzes the device-data notification processor and the extension replacers under it on one input:
// the first byte picks the device family, the next one how many bytes make the stored extension block,
// the rest splits into that block and the notification payload. Only a true or false result may come
// out (a replacement failure is caught inside), never a crash or a read outside the input.
#include "qel/devices/extensionrecords.h"
#include "qel/sync/devicenotificationprocuniversal.h"
#include "zan/common/exception.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    Q_UNUSED(silenced)
    if (size < 2)
        return 0;

    Zan::tDeviceData record;
    // Type 176 always takes notifications; the others only from some firmware on.
    record.typeId = Zan::DeviceTypeId((data[0] & 1) ? 176 : 150);
    record.firmwareVersion = quint32(data[0]) << 16;
    Zan::DeviceData deviceData(record);

    const size_t storedSize = std::min<size_t>(data[1], size - 2);
    // Copies of exactly the bytes used, so that the sanitizer sees any read beyond them.
    const QByteArray stored(reinterpret_cast<const char *>(data + 2), int(storedSize));
    const QByteArray payload(reinterpret_cast<const char *>(data + 2 + storedSize), int(size - 2 - storedSize));
    Zan::DeviceDataExtension extension({stored});

    const Qel::DeviceNotificationProcUniversal processor;
    try {
        processor.applyDeviceDataNotification(payload, deviceData, extension);
    } catch (...) {
        std::abort(); // nothing may escape: replacement failures are handled inside
    }

    // The replacers on their own: success or Zan::ExtensionReplaceFailed, nothing else.
    Zan::DeviceDataExtension again({stored});
    try {
        Qel::replaceExtensionMasterGain(again, payload.left(6), 0);
    } catch (const Zan::ExtensionReplaceFailed &) {
    }
    return 0;
}
