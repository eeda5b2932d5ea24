#include "qel/preset/developerpresets.h"

#include "qel/preset/developerpresetdescription.h"
#include "support/testrepository.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/treeitem.h"

#include <map>

namespace DeveloperPresets {

const Qel::DeveloperPresetDescription *description(const QString &familyFile)
{
    static std::map<QString, std::unique_ptr<Qel::DeveloperPresetDescription>> descriptions;
    auto &slot = descriptions[familyFile];
    if (!slot) {
        TestRepository::initResources();
        Zan::PresetDescriptionXmlReader reader;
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
    resizeRaw(made.get(), QStringLiteral("/device"), QStringLiteral("xover-lock"), 2);
    for (int j = 0; j < 2; ++j) {
        const QString entry = QStringLiteral("/device/xover-lock[%1]/").arg(j);
        setRaw(made.get(), entry + QStringLiteral("output-map[0]"), j);
        setRaw(made.get(), entry + QStringLiteral("output-map[1]"), j + 1);
        for (const char *flag : {"frequency-locked", "order-locked", "characteristic-locked"})
            setRaw(made.get(), entry + QLatin1String(flag), true);
    }
    return made;
}

void setRaw(Zan::DPreset *preset, const QString &address, const QVariant &value)
{
    preset->itemForAddress(Zan::TIAddr::fromString(address))->setData(value);
}

void resizeRaw(Zan::DPreset *preset, const QString &parentAddress, const QString &tag, int n)
{
    preset->itemForAddress(Zan::TIAddr::fromString(parentAddress))->resizeChildArray(tag, n);
}

void write(Zan::DPreset *preset, const QString &address, const QVariant &value)
{
    preset->writeValue(Zan::TIAddr::fromString(address), value, false);
}

QString output(int i, const char *rest)
{
    return QStringLiteral("/device/output[%1]/").arg(i) + QLatin1String(rest);
}

QVariant read(const Zan::DPreset *preset, const QString &address)
{
    return preset->readValue(Zan::TIAddr::fromString(address));
}

std::string describe(const QList<Zan::PresetErrorReport> &reports)
{
    QStringList lines;
    for (const Zan::PresetErrorReport &report : reports) {
        QStringList addresses;
        for (const Zan::TIAddr &address : report.addresses)
            addresses << address.toString();
        lines << QStringLiteral("{%1, [%2]}").arg(report.kind).arg(addresses.join(QLatin1String(", ")));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace DeveloperPresets
