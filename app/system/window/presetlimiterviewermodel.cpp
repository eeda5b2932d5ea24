/*
 * Turns a device's preset into rows of HTML text, which updateAll() builds in one go and data()
 * then only reads from m_rows. Three lists are lined up by index: the preset's output items, the
 * channels gathered from the system's DSP descriptions, and the channel mapping. The helpers
 * render one output into its cells, pairing limiter bands and their EQs with the definition by
 * position. A device of another type or differing channel counts give a single message row
 * instead. Nothing here listens for changes of the preset, so a caller has to use updateAll() to
 * show them.
 */
#include "app/system/window/presetlimiterviewermodel.h"

#include "app/logging.h"
#include "app/system/window/itemcomparison.h"

#include "qel/scenario/beamdspchannels.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/store/kepenums.h"
#include "zan/filters/biquadfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QDebug>
#include <QMetaEnum>

namespace {

using Limiter = Qel::SpeakerComponentDescription::Limiter;
using Eqs = QVector<std::shared_ptr<Zan::BiquadFilter>>;

// Text for the log, usable with a null device too. A category without an enum key appears as its
// number.
QString describeDevice(const Qel::DeviceObject *device)
{
    if (!device)
        return QStringLiteral("DeviceObject(0)");
    const char *category = QMetaEnum::fromType<Qel::Kep::DeviceCategory>().valueToKey(device->category());
    // The name and category go in with one call, so a name that itself contains "%3" is not filled
    // in again.
    return QStringLiteral("DeviceObject(#%1,name=%2,%3)")
        .arg(device->myId())
        .arg(device->name(), category ? QString::fromLatin1(category) : QString::number(device->category()));
}

// Inactive items drop out before anything is numbered, so positions count active items only. If
// the second of three bands is inactive, the third becomes "Lim #2" and is compared with the
// definition's second band.
QList<Zan::TreeItem *> activeChildren(const Zan::TreeItem *item, const QString &tag)
{
    QList<Zan::TreeItem *> result;
    for (Zan::TreeItem *child : item->childrenByXmlTag(tag)) {
        if (isItemActive(child))
            result.append(child);
    }
    return result;
}

// The EQs of one limiter band: each against filter j of the definition's band, or shown only without one.
QString renderBandEqs(const Zan::TreeItem *band, const Eqs *expected)
{
    QString text;
    const QList<Zan::TreeItem *> eqs = activeChildren(band, Zan::EqTag);
    for (int j = 0; j < eqs.size(); ++j) {
        // Null when the band has no definition, when the definition lists fewer EQs, or when its
        // entry is empty. The 0.0 values below are then mere fillers with the comparison switched
        // off.
        const Zan::BiquadFilter *filter = expected && j < expected->size() ? expected->at(j).get() : nullptr;
        const bool check = filter != nullptr;
        text += QStringLiteral("-- EQ #%1").arg(j + 1)
              + renderItemComparison(eqs.at(j), {{"eqtype", 0.0, false},
                                                 {"frequency", check ? filter->freq() : 0.0, check},
                                                 {"quality", check ? filter->q() : 0.0, check},
                                                 {"gain", check ? filter->gain() : 0.0, check}});
    }
    return text;
}

// Serves both limiter kinds, whose band types differ but both have eqs. expectedFor receives the
// definition's band, or null for a band beyond the definition, and must cope with both. With 2
// bands defined and 3 in the preset, the mismatch heading comes first, "Lim #1" and "Lim #2" are
// compared, and "Lim #3" is only shown.
template <class Band, class Expect>
QString renderLimiter(const Zan::TreeItem *output, const QString &tag, const QVector<Band> &definition,
                      Expect expectedFor)
{
    const QList<Zan::TreeItem *> bands = activeChildren(output, tag);
    QString text;
    if (bands.size() != definition.size())
        text += QStringLiteral("<h3>Size mismatch!</h3><p>DSD: %1, Preset: %2</p>").arg(definition.size()).arg(bands.size());
    for (int k = 0; k < bands.size(); ++k) {
        const Band *band = k < definition.size() ? &definition.at(k) : nullptr;
        text += QStringLiteral("<h4>Lim #%1</h4>").arg(k + 1) + renderItemComparison(bands.at(k), expectedFor(band))
              + renderBandEqs(bands.at(k), band ? &band->eqs : nullptr);
    }
    return text;
}

QString renderActiveChildren(const Zan::TreeItem *output, const QString &tag, const QVector<QByteArray> &childTags)
{
    QVector<ExpectedValue> shownOnly;
    // The false flag marks the value as not compared, so 0.0 is never taken as an expectation.
    for (const QByteArray &childTag : childTags)
        shownOnly.append({childTag, 0.0, false});
    QString text;
    const QList<Zan::TreeItem *> items = activeChildren(output, tag);
    for (int n = 0; n < items.size(); ++n)
        text += QStringLiteral("<h4>%1 #%2</h4>").arg(tag).arg(n + 1) + renderItemComparison(items.at(n), shownOnly);
    return text;
}

QString renderRouting(const Qel::Kep::ChannelMappingEntry &entry,
                      const QVector<Qel::LoudspeakerComponentObject *> &components)
{
    // The mapping's index is checked before it is used on the components. Indices count from 0 and
    // the text from 1: component 0 with dspIndex 3 reads "SC #1" and "DSP #4".
    if (entry.component < 0 || entry.component >= components.size())
        return QStringLiteral("?");
    const Qel::SpeakerComponentDescription description = components.at(entry.component)->speakerDescription();
    // Names come from the definition file: shown as text, never as markup.
    return QStringLiteral("SC #%1: %2 (%3)<br/>DSP #%4")
        .arg(entry.component + 1)
        .arg(description.geometry.name.toHtmlEscaped(), description.elementName(entry.route).toHtmlEscaped())
        .arg(entry.dspIndex + 1);
}

PresetLimiterViewerModel::Row buildRow(const Zan::TreeItem *output, const Qel::SpeakerComponentDescription::DspChannel &channel,
                                      const QString &routing)
{
    // Stands in when the channel has no limiter, so the code below can read fields without a null
    // check. It is static because the reference below needs an object that lasts. hasLimiter keeps
    // its power and impedance from being compared.
    static const Limiter noLimiter;
    const bool hasLimiter = channel.limiter != nullptr;
    const Limiter &limiter = hasLimiter ? *channel.limiter : noLimiter;

    PresetLimiterViewerModel::Row row;
    row[PresetLimiterViewerModel::RoutingColumn] = routing;
    // Gain and maximum voltage are compared for every channel, the delay for none. The
    // definition's DAC level is converted first, since the preset's value is in volts; 20 dBu is
    // about 7.75 V.
    row[PresetLimiterViewerModel::ChannelColumn] =
        renderItemComparison(output, {{"extgain", channel.ampGain, true},
                                      {"maxv", dbuToVolts(channel.dacOutDbu), true},
                                      {"delay", 0.0, false},
                                      {"maxw", limiter.ampMaxPower, hasLimiter},
                                      {"impedance", limiter.speakerImpedance, hasLimiter}});
    row[PresetLimiterViewerModel::PeakLimiterColumn] =
        renderLimiter(output, Zan::BandPeakLimiterTag, limiter.bands, [](const Limiter::Band *band) {
            return QVector<ExpectedValue>{{"powerthreshold", band ? band->powerThreshold : 0.0, band != nullptr}};
        });
    row[PresetLimiterViewerModel::RmsLimiterColumn] =
        renderLimiter(output, Zan::BandRmsLimiterTag, limiter.rmsBands, [](const Limiter::RmsBand *band) {
            const bool check = band != nullptr;
            return QVector<ExpectedValue>{{"powerthreshold", check ? band->powerThreshold : 0.0, check},
                                          {"timeconstant", check ? band->timeConstant : 0.0, check},
                                          {"release-rate", check ? band->releaseRate : 0.0, check}};
        });
    // Filters and the output's own EQs are listed without any comparison.
    row[PresetLimiterViewerModel::FilterColumn] =
        renderActiveChildren(output, Zan::FilterTag, {"filtertype", "order", "characteristic", "frequency"});
    row[PresetLimiterViewerModel::EqColumn] =
        renderActiveChildren(output, Zan::EqTag, {"eqtype", "frequency", "gain", "quality"});
    return row;
}

// The text goes into the first column, and the other cells stay empty strings.
PresetLimiterViewerModel::Row messageRow(const QString &text)
{
    PresetLimiterViewerModel::Row row;
    row[0] = text;
    return row;
}

} // namespace

PresetLimiterViewerModel::PresetLimiterViewerModel(QObject *parent) : QAbstractTableModel(parent) {}

void PresetLimiterViewerModel::setDevice(Qel::DeviceObject *device)
{
    // A QPointer, so it turns null when the device is destroyed. The rows hold plain text and stay
    // until the next update, which then clears them.
    m_device = device;
    updateAll();
}

void PresetLimiterViewerModel::updateAll()
{
    // Views must hear of the reset before the rows change, and every way out of this function has
    // to end it, the early returns included.
    beginResetModel();
    m_rows.clear();
    Zan::DPreset *preset = m_device ? m_device->preset() : nullptr;
    // No device and a device without a preset both leave the table empty, with no message.
    if (!preset) {
        endResetModel();
        return;
    }
    const auto *system = qobject_cast<const Qel::BeamLoudspeakerSystemObject *>(m_device.data());
    if (!system) {
        qCWarning(lcApp).noquote() << describeDevice(m_device) << "is not a BeamLoudspeakerSystemObject";
        m_rows.append(messageRow(QStringLiteral("??? Unexpcted object type ???")));
        endResetModel();
        return;
    }

    const QList<Zan::TreeItem *> outputs = preset->deviceItem()->childrenByXmlTag(Zan::OutputTag);
    QVector<Qel::SpeakerComponentDescription::DspChannel> channels;
    // The channels of all DSPs form one list in the order of the descriptions. With two DSPs of 16
    // channels each, output 16 of the preset meets channel 0 of the second DSP.
    for (const Qel::Kep::DspPlus &dsp : system->dspDescriptions())
        channels += dsp.dsp.channels;
    const QVector<Qel::Kep::ChannelMappingEntry> mapping = system->channelMapping(false);
    const QVector<Qel::LoudspeakerComponentObject *> components = system->components();

    // Equal counts are what makes channels.at(i) valid in the loop below. The mapping is not
    // covered by this test, so the loop checks its length separately and shows "?" beyond its end.
    if (outputs.size() != channels.size()) {
        qCWarning(lcApp).noquote() << describeDevice(m_device) << ": filter size mismatch" << outputs.size()
                                   << "in preset, " << channels.size() << "in desc";
        m_rows.append(messageRow(QStringLiteral("??? Channel size mismatch: %1 (Preset), %2 (DSD) ???")
                                     .arg(outputs.size())
                                     .arg(channels.size())));
        endResetModel();
        return;
    }
    for (int i = 0; i < outputs.size(); ++i) {
        const QString routing = i < mapping.size() ? renderRouting(mapping.at(i), components) : QStringLiteral("?");
        m_rows.append(buildRow(outputs.at(i), channels.at(i), routing));
    }
    endResetModel();
}

int PresetLimiterViewerModel::rowCount(const QModelIndex &) const
{
    return m_rows.size();
}

int PresetLimiterViewerModel::columnCount(const QModelIndex &) const
{
    // Has to agree with the Column enum and the size of Row. A new column changes all three, and
    // headerData() as well.
    return 6;
}

QVariant PresetLimiterViewerModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size() || index.column() > EqColumn)
        return QVariant();
    return m_rows.at(index.row()).at(index.column());
}

QVariant PresetLimiterViewerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // The default branch names the routing column, which has no case of its own.
    switch (section) {
    case ChannelColumn: return tr("Channel");
    case PeakLimiterColumn: return tr("Peak Limiter");
    case RmsLimiterColumn: return tr("RMS Limiter");
    case FilterColumn: return tr("Filter");
    case EqColumn: return tr("EQ (Biquad)");
    default: return tr("Routing");
    }
}
