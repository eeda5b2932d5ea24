// Fuzzes the reader of custom-controller values as devices send them: any byte string must give
// values or nothing, never crash or throw. Values that were read must write back without error
// except the refusals of the value coding itself.
#include "zan/binary/cusconvaluecoding.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The virtual-matrix description, whose items scale controller values.
class VmRepository : public Zan::DeviceConfigRepo
{
public:
    VmRepository()
    {
        Zan::PresetDescriptionXmlReader reader;
        reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        reader.readDescription(QStringLiteral(":/fax/virtual_matrix.fax"), &m_vm);
    }
    const Zan::PresetDescription *configByPresetTypeId(Zan::PresetTypeId id) const override
    {
        return id == 6502 ? &m_vm : nullptr;
    }
    std::unique_ptr<Zan::PresetBinaryFileMapperInterface> buildBinaryMapperForPresetTypeId(Zan::PresetTypeId) const override
    {
        return nullptr;
    }
    const Zan::AbstractPresetPreprocessor *presetPreprocessor(Zan::DeviceTypeId) const override { return nullptr; }

private:
    Zan::PresetDescription m_vm;
};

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
