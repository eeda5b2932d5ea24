// Fuzzes the preset XML reader over the built-in families, read as the program reads them: any
// byte string must either load into the preset or be refused (readPreset false, or a
// Zan::Exception), never crash or leak. A document that loads holds no text longer than itself (no
// entity expanded), must write back to XML that loads again, and its error reports and their repair
// must cope with whatever it holds. The check a list read for its catalogue makes instead of building
// the preset must tell what building it tells: verdict, reason, type, crossover ids and record.
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devrepair.h"
#include "qel/preset/presettypeids.h"
#include "qel/preset/xoverpresetids.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/firtaps.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include "familypresettypes.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMetaType>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Families
{
    std::unique_ptr<Qel::DCRUniversal> repo;
    std::vector<const Zan::PresetDescription *> descriptions;
};

const Families &families()
{
    static const Families *instance = [] {
        static int argc = 1;
        static char name[] = "presetxml_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) // deferred deletion needs one; the test runner has its own
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        auto *f = new Families;
        f->repo = std::make_unique<Qel::DCRUniversal>(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        for (const auto &family : FamilyPresetTypes)
            f->descriptions.push_back(f->repo->configByPresetTypeId(family.second));
        return f;
    }();
    return *instance;
}

// The longest text in the tree. Without a DTD nothing expands: no text read is longer than the
// document that held it (the families' defaults are a few characters).
int longestText(const Zan::TreeItem *item)
{
    int longest = item->data().userType() == QMetaType::QString ? item->data().toString().size() : 0;
    for (const Zan::TreeItem *child : item->childItems())
        longest = std::max(longest, longestText(child));
    return longest;
}

bool readInto(Zan::DPreset *preset, const QByteArray &xml,
              Zan::PresetXmlReader::Source source = Zan::PresetXmlReader::Source::StoredCopy)
{
    QBuffer buffer;
    buffer.setData(xml);
    return Zan::PresetXmlReader(&buffer, source).readPreset(preset);
}

// Whether every number of the tree lies within what its item takes from a file, FIR taps and tap
// counts included.
bool numbersWithinLimits(const Zan::TreeItem *item)
{
    const Zan::TreeItemDescription *d = item->description();
    if (d->isNumeric() && !d->hasValueList() && !d->numberRefusal(item->data().toDouble()).isEmpty())
        return false;
    if (!Zan::firValueProblem(d, item->data()).isEmpty())
        return false;
    for (const Zan::TreeItem *child : item->childItems()) {
        if (!numbersWithinLimits(child))
            return false;
    }
    return true;
}

// The crossover ids and catalogue record below the root, as text (or what making the record threw).
QString crossoverOf(const Zan::TreeItem *root)
{
    QStringList parts;
    const Zan::TreeItem *device = root->childOrNull(Zan::DeviceTag, 0);
    if (const Zan::TreeItem *meta = device ? device->childOrNull(Zan::SpeakerMetaTag, 0) : nullptr) {
        const Qel::Amp2::FullId id = Qel::Amp2::readFullId(meta);
        parts << std::get<0>(id).toString() << std::get<1>(id).toString() << std::get<2>(id).toString();
    }
    try {
        const Qel::Amp2::Info info = Qel::Amp2::buildPresetInfo(root, Qel::Amp2::Location(0));
        parts << info.productLineName << info.componentName << info.presetDisplayName << info.presetName
              << QString::number(info.samplerate);
        for (const Zan::SpeakerChannelCategory category : info.channelCategories)
            parts << QString::number(int(category));
    } catch (const Zan::Exception &e) {
        parts << QString::fromUtf8(e.what());
    }
    return parts.join(QLatin1Char('|'));
}

QString toldOf(bool loads, const QString &reason, Zan::PresetTypeId type, const Zan::TreeItem *root)
{
    if (!loads)
        return QStringLiteral("refused: ") + reason;
    return QString::number(type) + QLatin1Char(' ')
        + (type == Qel::Pti::CrossoverPreset ? crossoverOf(root) : QString());
}

QString toldByBuilding(const QByteArray &xml, Zan::PresetXmlReader::Source source)
{
    QBuffer buffer;
    buffer.setData(xml);
    try {
        QString reason;
        const std::unique_ptr<Zan::DPreset> preset =
            Zan::PresetXmlReader::buildPresetUP(&buffer, families().repo.get(), source, &reason);
        return toldOf(preset != nullptr, reason, preset ? preset->presetTypeId() : 0, preset ? preset->rootItem() : nullptr);
    } catch (const Zan::Exception &e) {
        return QStringLiteral("threw ") + QString::fromUtf8(e.what());
    }
}

QString toldByChecking(const QByteArray &xml, Zan::PresetXmlReader::Source source)
{
    try {
        const Zan::PresetXmlReader::Check check =
            Zan::PresetXmlReader::checkPreset(xml, families().repo.get(), source, Qel::Amp2::presetInfoItems());
        const Zan::TreeItem *root = check.root ? check.root.get() : check.preset ? check.preset->rootItem() : nullptr;
        return toldOf(check.loads, check.error, check.presetTypeId, root);
    } catch (const Zan::Exception &e) {
        return QStringLiteral("threw ") + QString::fromUtf8(e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto &descriptions = families().descriptions;
    // The first byte picks the family, the rest is the document.
    const Zan::PresetDescription *description = descriptions.at(data[0] % descriptions.size());
    const QByteArray xml(reinterpret_cast<const char *>(data + 1), int(size - 1));
    {
        Zan::DPreset preset(description, nullptr);
        try {
            if (readInto(&preset, xml)) {
                if (longestText(preset.rootItem()) > xml.size())
                    std::abort(); // an entity expanded
                Zan::DPreset again(description, nullptr);
                if (!readInto(&again, Zan::PresetXmlWriter::presetToXml(&preset)))
                    std::abort(); // what was read must be writable and readable again
                Qel::Dev::repairPreset(&preset, preset.errorReports());
                preset.errorReports();
            }
        } catch (const Zan::Exception &) {
        }
    }
    {
        // Read as a file from outside: what loads holds only numbers the device takes. The defaults
        // count too: a family's default is within its limits.
        Zan::DPreset preset(description, nullptr);
        try {
            if (readInto(&preset, xml, Zan::PresetXmlReader::Source::File) && !numbersWithinLimits(preset.rootItem()))
                std::abort();
        } catch (const Zan::Exception &) {
        }
    }
    for (const auto source : {Zan::PresetXmlReader::Source::StoredCopy, Zan::PresetXmlReader::Source::File}) {
        if (toldByChecking(xml, source) != toldByBuilding(xml, source))
            std::abort(); // the check and the whole read disagree
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
