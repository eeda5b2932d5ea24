/*
 * Builds the same crossover preset in the two forms an upload test needs: row() gives the name and
 * XML that a project file stores, image() the binary form put on a mock device. A duplicate is
 * made by using one component and preset id for both.
 */
#pragma once

// Crossover presets of the logical-channel amplifier for the upload tests, and a small library of them.

#include "support/projecttestsupport.h"
#include "zan/binary/binaryconverter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QPair>
#include <QVector>

#include <memory>

// The product line is the same throughout, so component and preset id tell these presets apart.
// The name joins them, as in "top a", which is the text error messages quote.
inline std::unique_ptr<Zan::DPreset> crossover(const QString &component, const QString &presetId)
{
    std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(4000));
    const auto set = [&](const char *address, const QVariant &value) {
        // The item is used without a check, so the address must exist in this preset type.
        preset->itemForAddress(Zan::TIAddr::fromString(QString::fromLatin1(address)))->setData(value);
    };
    set("/device/speaker-meta/product-line-id", QStringLiteral("zel.line"));
    set("/device/speaker-meta/speaker-component-id", component);
    set("/device/speaker-meta/preset-id", presetId);
    set("/device/name", component + QLatin1Char(' ') + presetId);
    return preset;
}

inline QPair<QString, QString> row(const Zan::DPreset *preset)
{
    return {preset->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString(),
            QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset))};
}

// A library of three crossover presets (rows 0-2) and, in row 3, a preset of another type.
inline QVector<QPair<QString, QString>> library()
{
    // Gets a name but no speaker metadata.
    const std::unique_ptr<Zan::DPreset> other(projectTestRepository()->createEmptyPreset(6500));
    other->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), QStringLiteral("Module"), true);
    return {row(crossover("top", "a").get()), row(crossover("top", "b").get()), row(crossover("sub", "a").get()),
            row(other.get())};
}

inline QByteArray image(const Zan::DPreset *preset)
{
    return projectTestRepository()->binaryConverter()->convertPresetToBinary(preset);
}
