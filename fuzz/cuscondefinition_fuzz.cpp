// Fuzzes the merge of a device's share of a controller definition: any byte string must merge or end in
// one of the read-back errors (TreeImportFailure, SplitOffParseFailed, IllegalCusConValue), never read
// outside the data. The share goes once into a definition that knows no controls yet and once into one
// that already holds three, so that both the creating and the checking path run.
#include "zan/binary/binaryconverter.h"
#include "zan/common/exception.h"
#include "zan/cuscon/tcusconinfo.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/cuscondef/tcusconinfowithname.h"

#include "vmrepository.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The device the shares are read back from.
constexpr Zan::DeviceUniqueId SharingDevice{7};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

const Zan::BinaryConverter &converter()
{
    static Zan::BinaryConverter *instance = [] {
        static int argc = 1;
        static char name[] = "cuscondefinition_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        return new Zan::BinaryConverter(new VmRepository);
    }();
    return *instance;
}

Zan::CusConDefinition fromList(quint16 trailerSize)
{
    Zan::tCusConInfo info;
    info.setId("fuzz");
    info.setNDevicesInvolved(2);
    info.setTrailerSize(trailerSize);
    return Zan::CusConDefinition(Zan::tCusConInfoWithName(info, "Stage"));
}

void merge(Zan::CusConDefinition &definition, const QByteArray &share)
{
    try {
        definition.readBackFromDevice(SharingDevice, share, converter());
    } catch (const Zan::TreeImportFailure &) {
    } catch (const Zan::SplitOffParseFailed &) {
    } catch (const Zan::IllegalCusConValue &) {
    }
    // Any other error escapes and ends the run.
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the trailer size the list announced: 36, 32, 0 or the byte itself.
    const quint8 pick = data[0];
    const quint16 trailerSize = pick < 64 ? 36 : pick < 128 ? 32 : pick < 144 ? 0 : pick;
    const QByteArray share(reinterpret_cast<const char *>(data + 1), int(size - 1));

    Zan::CusConDefinition fresh = fromList(trailerSize);
    merge(fresh, share);
    if (!fresh.isCompleteForDevice(SharingDevice))
        std::abort();

    Zan::CusConDefinition known = fromList(trailerSize);
    for (auto type : {Zan::CusConCtlType::Gain, Zan::CusConCtlType::EqParametric, Zan::CusConCtlType::Mute}) {
        Zan::CusConCtlDefinition control;
        control.name = "Main";
        control.type = type;
        known.controls.push_back(control);
    }
    merge(known, share);
    merge(known, share); // reading a device again replaces its connections
    return 0;
}
