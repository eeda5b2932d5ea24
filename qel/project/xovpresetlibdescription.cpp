/*
 * Reads a library description from JSON in one pass during construction, flattening the nested
 * manufacturers, product lines and components into one list of full preset ids. The path-aware
 * JSON wrappers keep the location of each value, so an error can name the member that caused it.
 */
#include "qel/project/xovpresetlibdescription.h"

#include "zan/common/exception.h"
#include "zan/device/jsonarrwithpath.h"
#include "zan/device/jsonobjwithpath.h"

namespace Qel {

namespace {

using FullId = Zan::XoverPresetInfoProvider::FullId;

QVector<QByteArray> parseSignatures(const Zan::JsonArrWithPath &signatures)
{
    const QStringList texts = signatures.asStringList();
    QVector<QByteArray> decoded;
    decoded.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        // The abort flag makes a stray character an error; by default the decoder would skip it
        // and return other bytes.
        const auto result = QByteArray::fromBase64Encoding(texts.at(i).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // toLatin1 turns characters beyond Latin-1 into '?', which the decoder refuses as well.
        if (!result)
            throw Zan::ConfigurationErrorJP(signatures.path().at(i).toString(), QStringLiteral("Expected Base64 text."));
        decoded.append(*result);
    }
    return decoded;
}

} // namespace

XovPresetLibDescription::XovPresetLibDescription(const Zan::JsonObjWithPath &object)
    : m_id(object.parseString(QStringLiteral("id")))
    , m_name(object.parseString(QStringLiteral("name")))
    , m_dddSignatures(parseSignatures(object.parseArray(QStringLiteral("ddd_signatures"))))
{
    for (const Zan::JsonObjWithPath &manufacturer : object.parseArray(QStringLiteral("manufacturers")).asObjVector()) {
        const QString brandId = manufacturer.parseString(QStringLiteral("id"));
        // Added before the product lines are read, so a manufacturer without any still appears in
        // the brand map.
        m_brandMap.append({Brand::first_type(brandId), manufacturer.parseString(QStringLiteral("name"))});
        for (const Zan::JsonObjWithPath &line : manufacturer.parseArray(QStringLiteral("product_lines")).asObjVector()) {
            // Manufacturer "m" and line "p" give "m.p", which keeps equal line ids of two
            // manufacturers apart.
            const Zan::XoverPresetInfoProvider::ProductLineId lineId(brandId + QLatin1Char('.')
                                                                     + line.parseString(QStringLiteral("id")));
            for (const Zan::JsonObjWithPath &component : line.parseArray(QStringLiteral("components")).asObjVector()) {
                const Zan::XoverPresetInfoProvider::ComponentId componentId(component.parseString(QStringLiteral("id")));
                // A component with an empty preset list leaves no trace in m_presets.
                for (const QString &presetId : component.parseArray(QStringLiteral("preset_ids")).asStringList())
                    m_presets.append(FullId(lineId, componentId, Zan::XoverPresetInfoProvider::PresetId(presetId)));
            }
        }
    }
}

} // namespace Qel
