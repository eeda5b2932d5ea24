/*
 * Builds the presets that the developer preset tests start from, and the short helpers they use to
 * change, read and print them. A family file is read once into a cached description; preset()
 * makes an empty preset on it, threeWay() adds a consistent crossover, and ThreeWayCrossover and
 * Fitted add the context the checks read from. Text addresses are turned into TIAddr here, so the
 * tests can work with strings. setRaw and resizeRaw act on the tree items themselves, while write
 * goes through the preset and its rules.
 */
#include "qel/preset/developerpresets.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/developerpresetdescription.h"
#include "support/projecttestsupport.h"
#include "support/settablepresetcontext.h"
#include "support/testrepository.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <map>

namespace DeveloperPresets {

const Qel::DCRUniversal &programRepository()
{
    return *projectTestRepository();
}

const Qel::DeveloperPresetDescription *description(const QString &familyFile)
{
    // Owns the descriptions until the program ends, so the plain pointers handed out stay valid
    // for every preset built on them.
    static std::map<QString, std::unique_ptr<Qel::DeveloperPresetDescription>> descriptions;
    // Creates an empty slot for a family asked for the first time. The slot is filled only after
    // reading has succeeded, so if the read throws, the next call tries again.
    auto &slot = descriptions[familyFile];
    if (!slot) {
        TestRepository::initResources();
        Zan::PresetDescriptionXmlReader reader;
        // The base file has to be known to the reader before the family file is read.
        reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        auto read = std::make_unique<Qel::DeveloperPresetDescription>();
        reader.readDescription(QStringLiteral(":/fax/") + familyFile, read.get());
        slot = std::move(read);
    }
    return slot.get();
}

std::unique_ptr<Zan::DPreset> preset(const QString &familyFile, int nOutputs)
{
    auto made = std::make_unique<Zan::DPreset>(description(familyFile));
    resizeRaw(made.get(), QStringLiteral("/device"), QStringLiteral("output"), nOutputs);
    return made;
}

std::unique_ptr<Zan::DPreset> threeWay(const QString &familyFile)
{
    auto made = preset(familyFile, 3);
    // Lower and upper edge of each output in Hz. The upper edge of one output equals the lower
    // edge of the next, 1000 and then 3000, and this is what lets the frequency locks set below
    // hold.
    const double edges[3][2] = {{90, 1000}, {1000, 3000}, {3000, 20000}};
    for (int i = 0; i < 3; ++i) {
        const QString fir = QStringLiteral("/device/output[%1]/crossover-fir/").arg(i);
        for (int edge = 0; edge < 2; ++edge) {
            const QString index = QStringLiteral("[%1]").arg(edge);
            setRaw(made.get(), fir + QStringLiteral("frequency") + index, edges[i][edge]);
            setRaw(made.get(), fir + QStringLiteral("order") + index, 4);
            setRaw(made.get(), fir + QStringLiteral("characteristic") + index, 3);
        }
    }
    // Two entries for three outputs: entry j joins outputs j and j + 1, so entry 1 holds 1 and 2.
    // The array must be resized before its entries can be addressed.
    resizeRaw(made.get(), QStringLiteral("/device"), QStringLiteral("xover-lock"), 2);
    for (int j = 0; j < 2; ++j) {
        const QString entry = QStringLiteral("/device/xover-lock[%1]/").arg(j);
        setRaw(made.get(), entry + QStringLiteral("output-map[0]"), j);
        setRaw(made.get(), entry + QStringLiteral("output-map[1]"), j + 1);
        // The locks are set directly, so nothing checks them here. They hold because order and
        // characteristic are the same on every edge and the frequencies meet.
        for (const char *flag : {"frequency-locked", "order-locked", "characteristic-locked"})
            setRaw(made.get(), entry + QLatin1String(flag), true);
    }
    return made;
}

void setRaw(Zan::DPreset *preset, const QString &address, const QVariant &value)
{
    // The item is used without a check, so the address must name an item that exists. An array
    // entry needs a resizeRaw first.
    preset->itemForAddress(Zan::TIAddr::fromString(address))->setData(value);
}

void resizeRaw(Zan::DPreset *preset, const QString &parentAddress, const QString &tag, int n)
{
    preset->itemForAddress(Zan::TIAddr::fromString(parentAddress))->resizeChildArray(tag, n);
}

void write(Zan::DPreset *preset, const QString &address, const QVariant &value)
{
    // The last argument switches off the cleaning after the write; the rules themselves still run.
    preset->writeValue(Zan::TIAddr::fromString(address), value, false);
}

QString output(int i, const char *rest)
{
    // For example, output(1, "maxw") gives "/device/output[1]/maxw".
    return QStringLiteral("/device/output[%1]/").arg(i) + QLatin1String(rest);
}

QVariant read(const Zan::DPreset *preset, const QString &address)
{
    return preset->readValue(Zan::TIAddr::fromString(address));
}

std::string describe(const QList<Zan::PresetErrorReport> &reports)
{
    // The kind is printed as its number. An empty list gives an empty string.
    QStringList lines;
    for (const Zan::PresetErrorReport &report : reports) {
        QStringList addresses;
        for (const Zan::TIAddr &address : report.addresses)
            addresses << address.toString();
        lines << QStringLiteral("{%1, [%2]}").arg(report.kind).arg(addresses.join(QLatin1String(", ")));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

Zan::PresetErrorReport report(qint32 kind, std::initializer_list<QString> addresses)
{
    // The addresses keep the order given, as the tests compare whole reports.
    Zan::PresetErrorReport made{kind, {}};
    for (const QString &address : addresses)
        made.addresses << Zan::TIAddr::fromString(address);
    return made;
}

ThreeWayCrossover::ThreeWayCrossover()
    : preset(threeWay(QStringLiteral("dsp_amp_xover.fax"))), context(std::make_shared<SettablePresetContext>())
{
    // Makes measurement 0 known with no delay. A "measurement-id" the context does not know would
    // be reported as a dangling reference.
    context->setMeasurementDelay(0, 0.0);
    preset->setContext(context);
    setRaw(preset.get(), QStringLiteral("/device/speaker-meta/product-line-id"), QStringLiteral("acme.line"));
    setRaw(preset.get(), QStringLiteral("/device/speaker-meta/speaker-component-id"), QStringLiteral("woofer"));
    setRaw(preset.get(), QStringLiteral("/device/speaker-meta/preset-id"), QStringLiteral("demo.v1"));
}

Fitted::Fitted(Zan::DeviceTypeId dti, int nVirtualBelow)
    : characteristic(dti), context(std::make_shared<SettablePresetContext>())
{
    const int nChannels = characteristic.nOutputs();
    // Qualified because the member named preset hides the function inside the constructor.
    preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), nVirtualBelow + nChannels);
    preset->setPresetTypeId(Qel::DCRUniversal::developerPresetIdByDeviceId(dti));
    // With an empty routing both the resize and the loop below are skipped, which leaves the
    // hardware outputs as the family's empty preset has them.
    const auto routing = characteristic.hwOutRouting();
    if (!routing.isEmpty())
        resizeRaw(preset.get(), QStringLiteral("/device"), QStringLiteral("hardwareoutput"), routing.size());
    for (int k = 0; k < routing.size(); ++k) {
        setRaw(preset.get(), QStringLiteral("/device/hardwareoutput[%1]/output-map").arg(k), routing.at(k).first);
        setRaw(preset.get(), QStringLiteral("/device/hardwareoutput[%1]/phase-inversion").arg(k), routing.at(k).second);
    }
    for (int i = 0; i < nVirtualBelow; ++i)
        setRaw(preset.get(), output(i, "virtual"), true);
    for (int c = 0; c < nChannels; ++c) {
        // With one virtual output below, channel 1 belongs to output 2.
        const int i = nVirtualBelow + c;
        if (!characteristic.isUserAmp()) {
            // Twice the minimum is well within what the channel accepts. "maxw" must be the power
            // for this same load, since the checks compare the two with each other.
            const double loadOhm = 2 * characteristic.minImpedance(c);
            setRaw(preset.get(), output(i, "impedance"), loadOhm);
            setRaw(preset.get(), output(i, "maxw"), characteristic.power(c, loadOhm));
        }
        setRaw(preset.get(), output(i, "extgain"), characteristic.voltageGain_dB(c));
        setRaw(preset.get(), output(i, "maxv"), characteristic.maxV(c));
    }
    // The context holds a pointer to this object's own characteristic, so a Fitted has to stay
    // where it was built. The characteristic is declared before the context and the preset and is
    // therefore destroyed after them.
    context->setValue(Zan::TIAddr{Zan::ContextTag, Zan::AmplifierCharacteristicTag},
                      QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(&characteristic)));
    preset->setContext(context);
}

} // namespace DeveloperPresets
