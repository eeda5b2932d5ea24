// Fuzzes the reader of custom-controller values as devices send them: any byte string must give
// values or nothing, never crash or throw. Values that were read must write back without error
// except the refusals of the value coding itself.
#include "zan/binary/cusconvaluecoding.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconvalue.h"

#include "vmrepository.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

Zan::CusConValueCoding &coding()
{
    static Zan::CusConValueCoding *instance = [] {
        static int argc = 1;
        static char name[] = "cusconvalues_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        return new Zan::CusConValueCoding(new VmRepository);
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    Zan::CusConValueCoding &c = coding();

    const std::optional<Zan::CusConValues> values = c.buildCusConValuesFromBinaryPlusHeader(bytes);
    if (values) {
        try {
            c.convertCusConValuesToBinaryPlusHeader(*values);
        } catch (const Zan::IllegalItemData &) {
            // A code read from a device may lie outside what the description writes back.
        }
    }
    c.buildCusConValuesFromBinary(bytes);

    for (const auto type : {Zan::CusConCtlType::Gain, Zan::CusConCtlType::Delay, Zan::CusConCtlType::Mute,
                            Zan::CusConCtlType::EqParametric, Zan::CusConCtlType::LevelMeter}) {
        QByteArray rest = bytes;
        c.trySplitOffSingleCusConValue(rest, type, 6502);
    }
    return 0;
}
