/*
 * Decides whether a definition's identity fits a device and words the reasons for a refusal. The
 * types must match first; after that full equality, the amplifier type or a missing model id can
 * each let the pair pass. The refusal lines repeat that check and add one for missing feature
 * bits, which the caller has worked out beforehand.
 */
#include "app/start/dddcompatibility.h"

#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"

#include <QCoreApplication>

namespace {

constexpr quint16 NoModelId = 0xFFFF;
// The DSP version 4 feature.
constexpr quint32 DspV4Feature = 256;

bool isGenericVendor(Zan::VendorId vendor)
{
    return vendor == Zan::VendorId(255) || vendor == Zan::VendorId(1);
}

} // namespace

bool isDddIdentityCompatible(const Zan::DeviceSpecMini &device, const Zan::DeviceSpecMini &ddd)
{
    const bool typesMatch = device.deviceTypeId == ddd.deviceTypeId
        || (device.deviceTypeId == Qel::Dti::GenericJovModule && Qel::DCRUniversal::isJovHardware(ddd.deviceTypeId));
    if (!typesMatch)
        return false;
    if (device == ddd)
        return true;
    if (device.deviceTypeId == Qel::Dti::KrelAmp)
        return true;
    // With matching types, a device without model id and of vendor 1 takes a definition of any
    // vendor, while one of vendor 7 needs vendor 7.
    const bool noModel = device.modelId() == NoModelId;
    return noModel && (device.vendorId == ddd.vendorId || isGenericVendor(device.vendorId));
}

QString featureBits(quint32 features)
{
    // Padded to full width: 256 gives 23 zeros, a 1 and 8 zeros.
    return QStringLiteral("%1").arg(features, 32, 2, QLatin1Char('0'));
}

QStringList dddIncompatibilityLines(const DddDescription &device, const DddDescription &ddd, quint32 missingFeatures,
                                    const QString &dddKind)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("JovManagerWindow", text); };
    QStringList lines;
    if (!isDddIdentityCompatible(device.identity, ddd.identity)) {
        lines << tr("<pre>Device Model: %1 (%2)</pre>").arg(device.fullModelId, device.modelName.toHtmlEscaped())
              << tr("<pre>%3 Model:    %1 (%2)</pre>").arg(ddd.fullModelId, ddd.modelName.toHtmlEscaped(), dddKind);
    }
    // The feature gets its own words only when it alone is missing; 257 takes the bit list below.
    if (missingFeatures == DspV4Feature && Qel::DCRUniversal::hasHwVersions(device.identity.deviceTypeId))
        lines << tr("%1 requires DSP version 4").arg(dddKind);
    else if (missingFeatures != 0)
        lines << tr("Device lacks required hardware features. (%1)").arg(featureBits(missingFeatures));
    return lines;
}
