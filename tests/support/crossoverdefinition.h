#pragma once

// Definition files whose preset database ("presets.ddd") lists crossover presets, for the tests of what
// searches, compares or uploads them. The database is made and signed by the project's own export.

#include "support/dsdtestfile.h"
#include "support/dspdefinitionfile.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QFile>
#include <QTemporaryDir>

namespace CrossoverDefinition {

using FullId = Zan::XoverPresetInfoList::FullId;

inline FullId fullId(const QString &productLine, const QString &component, const QString &preset)
{
    return FullId(DsdId::IdType<DsdId::ProductLinePhantom>(productLine), DsdId::IdType<DsdId::CompShortPhantom>(component),
                  DsdId::IdType<DsdId::PresetPhantom>(preset));
}

// Writes the speaker metadata of a crossover preset: its id, a name and a category on every output, so
// that a catalogue lists it. Past the preset's rules, as a designer export would have stored it.
inline void shape(Zan::DPreset *preset, const FullId &id, const QString &name)
{
    const auto set = [preset](const QString &address, const QVariant &value) {
        Zan::TreeItem *item = preset->itemForAddress(Zan::TIAddr::fromString(address));
        EXPECT_TRUE(item) << address.toStdString();
        if (item)
            item->setData(value);
    };
    const QString meta = QStringLiteral("/device/speaker-meta/");
    set(meta + QStringLiteral("product-line-id"), std::get<0>(id).toString());
    set(meta + QStringLiteral("speaker-component-id"), std::get<1>(id).toString());
    set(meta + QStringLiteral("preset-id"), std::get<2>(id).toString());
    set(meta + QStringLiteral("speaker-component-name"), name);
    set(QStringLiteral("/device/name"), name);
    const int nOutputs = preset->nChildren(Zan::TIAddr::fromString(QStringLiteral("/device")), Zan::OutputTag);
    for (int i = 0; i < nOutputs; ++i)
        set(QStringLiteral("/device/output[%1]/speaker-channel-meta/speaker-channel-category").arg(i), 1);
}

// The bytes of a signed database of the logical-channel family (vendor given) holding one crossover
// preset per id, in order, each named namePrefix + its position.
inline QByteArray ddd(const QVector<FullId> &ids, int vendor = 7, const QString &namePrefix = QStringLiteral("X"))
{
    QTemporaryDir work;
    DspDefinitionFile::Definition d;
    d.vendor = vendor;
    d.deviceType = 176;
    d.presets = ids.size();
    d.shape = [&](Zan::DPreset *preset, int position) { shape(preset, ids.at(position), namePrefix + QString::number(position)); };
    const QString path = work.filePath(QStringLiteral("x.ddd"));
    DspDefinitionFile::write(path, work.filePath(QStringLiteral("w")), d);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A definition file (format 2, so that it may carry a database) with that database.
inline QString write(DsdTest::Folder &folder, const QString &name, const QString &dsdId, const QByteArray &database,
                     int vendor = 7, int version = 1)
{
    QJsonObject top = DsdTest::top(dsdId, vendor, 2);
    top[QStringLiteral("version")] = version;
    QVector<Qel::DsdMember> members = DsdTest::baseMembers();
    members.append({QStringLiteral("presets.ddd"), database});
    return folder.write(name, top, members);
}

} // namespace CrossoverDefinition
