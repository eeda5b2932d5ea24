/*
 * Presents the preset database of a single definition file by forwarding queries to the library it
 * was read into. fromDsd() reads the file into a fresh library and hands that over together with
 * the file's id. db() resolves the id at every call and throws when nothing is found, so the
 * forwarding methods need no null test.
 */
#include "qel/speakers/speakerlibasdbmanager.h"

#include "qel/project/binarypresetlistsqlmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"

namespace Qel {

std::unique_ptr<SpeakerLibAsDbManager> SpeakerLibAsDbManager::fromDsd(const DCRUniversal *repository,
                                                                      const QString &fnam)
{
    auto library = std::make_unique<SpeakerLibrary>(repository);
    const auto dsdId = library->parseDsdFile(fnam).first;
    // Tested before construction, since the constructor does not look for a database.
    if (!library->presetDbForDsd(dsdId))
        return nullptr;
    return std::make_unique<SpeakerLibAsDbManager>(std::move(library), dsdId);
}

SpeakerLibAsDbManager::SpeakerLibAsDbManager(std::unique_ptr<SpeakerLibrary> library,
                                             const DsdId::IdType<DsdId::DsdPhantom> &dsdId)
    : m_library(std::move(library))
    , m_dsdId(dsdId)
{
    Q_ASSERT(m_library);
}

// Defined here because unique_ptr needs the complete SpeakerLibrary type, which the header only
// declares.
SpeakerLibAsDbManager::~SpeakerLibAsDbManager() = default;

AbstractPresetDb *SpeakerLibAsDbManager::db() const
{
    AbstractPresetDb *db = m_library->presetDbForDsd(m_dsdId);
    if (!db)
        throw Zan::ConfigurationError(m_dsdId.toString(), QStringLiteral("no preset database"));
    return db;
}

DbManager *SpeakerLibAsDbManager::dbMan() const
{
    // Called for its exception alone, so a missing database throws here too. The returned pointer
    // carries no ownership.
    db();
    return m_library->sharedPresetDbForDsd(m_dsdId).get();
}

const DemoDeviceSingletonTable *SpeakerLibAsDbManager::demoDeviceTable() const
{
    return db()->demoDeviceTable();
}

const ProjectSettings *SpeakerLibAsDbManager::projectSettings() const
{
    return db()->projectSettings();
}

const PresetListSqlModel *SpeakerLibAsDbManager::presetListModel() const
{
    return db()->presetListModel();
}

bool SpeakerLibAsDbManager::hasBinaryPresets() const
{
    return db()->hasBinaryPresets();
}

std::unique_ptr<BinaryPresetListSqlModel> SpeakerLibAsDbManager::buildBinaryPresetModel() const
{
    return db()->buildBinaryPresetModel();
}

} // namespace Qel
