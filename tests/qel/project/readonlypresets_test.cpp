// A file opened read-only builds its stored presets several at a time, keeping of each only what its
// state and its catalogue need until a preset is asked for. What its callers see - the presets, the
// file state, the catalogue, before and after the presets are asked for - must be what building the
// texts one after another on the caller's thread gives.

#include "qel/preset/presettypeids.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/dbmanager.h"
#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/project/presetlistsqlmodel.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <QBuffer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using State = Qel::DbManager::FileState;

// A crossover preset with ids of its own: two with the same ids would make the catalogue throw.
QString crossoverXml(int n)
{
    const std::unique_ptr<Zan::DPreset> preset(projectTestRepository()->createEmptyPreset(Qel::Pti::CrossoverPreset));
    const auto set = [&](const char *tag, const QString &value) {
        preset->itemForAddress(Zan::TIAddr::fromString(QStringLiteral("/device/speaker-meta/") + QLatin1String(tag)))
            ->setData(value);
    };
    set("product-line-id", QStringLiteral("acme.line%1").arg(n / 4));
    set("speaker-component-id", QStringLiteral("c%1").arg(n % 4));
    set("preset-id", QStringLiteral("std"));
    set("preset-display-name", QStringLiteral("Preset %1").arg(n));
    return QString::fromUtf8(Zan::PresetXmlWriter::presetToXml(preset.get()));
}

QString controllerXml()
{
    return QString::fromUtf8(projectTestRepository()->createEmptyXmlPreset(2000));
}

// Null when the text does not load, as the list has it.
std::unique_ptr<Zan::DPreset> buildOnThisThread(const QString &xml)
{
    QBuffer buffer;
    buffer.setData(xml.toUtf8());
    try {
        return Zan::PresetXmlReader::buildPresetUP(&buffer, projectTestRepository());
    } catch (const Zan::Exception &) {
        return {};
    }
}

QString describe(const Zan::XoverPresetInfoList &catalogue)
{
    QStringList lines;
    for (const Zan::XoverPresetInfoProvider::Info &info : catalogue.infos()) {
        QStringList categories;
        for (const Zan::SpeakerChannelCategory category : info.channelCategories)
            categories << QString::number(int(category));
        lines << QStringList{info.productLineId.toString(), info.componentId.toString(), info.presetId.toString(),
                             info.productLineName, info.componentName, info.presetDisplayName, info.presetName,
                             QString::number(info.samplerate), categories.join(QLatin1Char(',')),
                             QString::number(std::get<int>(info.location))}
                     .join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

// Whether the preset and every item of its tree belong to the thread.
bool belongsTo(const Zan::DPreset *preset, const QThread *thread)
{
    if (preset->thread() != thread)
        return false;
    std::vector<const Zan::TreeItem *> pending{preset->rootItem()};
    while (!pending.empty()) {
        const Zan::TreeItem *item = pending.back();
        pending.pop_back();
        if (item->thread() != thread)
            return false;
        pending.insert(pending.end(), item->childItems().cbegin(), item->childItems().cend());
    }
    return true;
}

struct Case
{
    const char *name;
    QStringList texts; // stored in this order
};

} // namespace

TEST(ReadonlyPresets, OpenedFileShowsWhatBuildingEachTextOnItsOwnGives)
{
    QStringList valid;
    for (int n = 0; n < 24; ++n)
        valid << crossoverXml(n);
    QStringList mixed = valid;
    mixed.insert(3, QStringLiteral("<not a preset"));
    mixed.insert(7, controllerXml());
    mixed.insert(11, QStringLiteral("<configuration preset-type-id=\"9999\"><device/></configuration>"));
    mixed.insert(15, QStringLiteral("<!DOCTYPE configuration><configuration preset-type-id=\"4000\"/>"));
    mixed.append(QStringLiteral(""));
    const Case cases[] = {
        {"valid", valid},
        {"one preset", {crossoverXml(0)}},
        {"invalid presets", mixed},
        {"every preset invalid", {QStringLiteral("<a>"), QStringLiteral("</b>")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("definition.ddd"));
        {
            const auto project = Qel::DbManager::makeProjectDbManager(projectTestRepository(), path);
            ASSERT_EQ(project->fileState(), State::Okay);
            QSqlQuery query(project->database());
            ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
            for (int row = 0; row < c.texts.size(); ++row) {
                query.addBindValue(QStringLiteral("Preset %1").arg(row));
                query.addBindValue(c.texts.at(row));
                query.addBindValue(row);
                ASSERT_TRUE(query.exec());
            }
        }
        std::vector<std::unique_ptr<Zan::DPreset>> plain;
        Zan::XoverPresetInfoList plainCatalogue;
        bool allLoad = true;
        for (int row = 0; row < c.texts.size(); ++row) {
            plain.push_back(buildOnThisThread(c.texts.at(row)));
            allLoad = allLoad && plain.back();
            if (plain.back() && plain.back()->presetTypeId() == Qel::Pti::CrossoverPreset)
                plainCatalogue.addInfo(Qel::Amp2::buildPresetInfo(plain.back().get(), Qel::Amp2::Location(row)));
        }

        LogCapture log;
        const auto file = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), path);
        EXPECT_EQ(file->fileState(), allLoad ? State::Okay : State::InvalidPresets);
        const Qel::PresetListSqlModel *presets = file->presetListModel();
        ASSERT_EQ(presets->rowCount(), c.texts.size());
        // The catalogue first, as the speaker library reads it: from what the open kept, no tree asked for.
        EXPECT_EQ(describe(Qel::extractXoverPresetInfoList(presets)).toStdString(), describe(plainCatalogue).toStdString());
        for (int row = 0; row < presets->rowCount(); ++row) {
            SCOPED_TRACE(row);
            const Zan::DPreset *own = plain.at(size_t(row)).get();
            EXPECT_EQ(presets->presetLoads(row), own != nullptr);
            EXPECT_EQ(presets->loadedPresetTypeId(row), own ? own->presetTypeId() : Zan::PresetTypeIdNotSet);
        }
        for (int row = 0; row < presets->rowCount(); ++row) {
            SCOPED_TRACE(row);
            const Zan::DPreset *preset = presets->presetRef(row);
            ASSERT_EQ(preset != nullptr, plain.at(size_t(row)) != nullptr);
            if (!preset)
                continue;
            EXPECT_EQ(Zan::PresetXmlWriter::presetToXml(preset), Zan::PresetXmlWriter::presetToXml(plain.at(size_t(row)).get()));
            EXPECT_EQ(preset->context(), file->presetContext());
            // Built on another thread, a preset whose items stayed there would take their deleteLater()
            // and queued signals to a thread without event loop.
            EXPECT_TRUE(belongsTo(preset, QThread::currentThread()));
        }
        EXPECT_EQ(describe(Qel::extractXoverPresetInfoList(presets)).toStdString(), describe(plainCatalogue).toStdString());
        // Each row that does not load is named once, at the open, not again when the trees are built.
        const int invalid = int(std::count(plain.cbegin(), plain.cend(), nullptr));
        EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("does not load:")).size(), invalid) << log.text().toStdString();
    }
}

// Two presets of the same ids: marked before any tree is asked for, and the catalogue refused before
// and after the trees.
TEST(ReadonlyPresets, SameIdsRefusedBeforeAndAfterTheTrees)
{
    const QStringList texts{crossoverXml(0), crossoverXml(2), crossoverXml(0)};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("definition.ddd"));
    {
        const auto project = Qel::DbManager::makeProjectDbManager(projectTestRepository(), path);
        QSqlQuery query(project->database());
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
        for (int row = 0; row < texts.size(); ++row) {
            query.addBindValue(QStringLiteral("Preset %1").arg(row));
            query.addBindValue(texts.at(row));
            query.addBindValue(row);
            ASSERT_TRUE(query.exec());
        }
    }
    LogCapture log;
    const auto file = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), path);
    ASSERT_EQ(file->fileState(), State::Okay);
    const Qel::PresetListSqlModel *presets = file->presetListModel();
    const bool marked[] = {true, false, true};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(presets->hasDuplicateId(row), marked[row]) << row;
    EXPECT_THROW(Qel::extractXoverPresetInfoList(presets), Zan::DuplicateInfoException);
    ASSERT_NE(presets->presetRef(1), nullptr);
    EXPECT_THROW(Qel::extractXoverPresetInfoList(presets), Zan::DuplicateInfoException);
    EXPECT_TRUE(presets->data(presets->index(2, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("same ids")));
}
