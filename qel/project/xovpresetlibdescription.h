#pragma once

#include "zan/device/dsdid.h"
#include "zan/device/xoverpresetinfoprovider.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

// The crossover preset library of a speaker definition ("xov_preset_lib"): which crossover presets
// it lists, by manufacturer, product line and component, and the signatures of the DSP definition
// databases those presets must come from.
//
// {"id", "name", "ddd_signatures": [Base64], "manufacturers": [{"id", "name", "product_lines":
//  [{"id", "components": [{"id", "preset_ids": [...]}]}]}]}; a product line's full id is the
// manufacturer id, ".", and the product line's own id.
class XovPresetLibDescription
{
public:
    using Brand = QPair<DsdId::IdType<DsdId::BrandPhantom>, QString>;

    // Throws Zan::ConfigurationError naming the member for a missing or mistyped member and for a
    // signature that is not Base64.
    explicit XovPresetLibDescription(const Zan::JsonObjWithPath &object);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QVector<QByteArray> &dddSignatures() const { return m_dddSignatures; }
    // Every listed preset, in file order.
    const QVector<Zan::XoverPresetInfoProvider::FullId> &presets() const { return m_presets; }
    // (manufacturer id, name), in file order.
    const QVector<Brand> &brandMap() const { return m_brandMap; }

private:
    QString m_id;
    QString m_name;
    QVector<QByteArray> m_dddSignatures;
    QVector<Zan::XoverPresetInfoProvider::FullId> m_presets;
    QVector<Brand> m_brandMap;
};

} // namespace Qel
