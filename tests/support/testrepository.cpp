/*
 * Loads the built-in preset descriptions and hands them out by file name or preset type id. The
 * constructor registers the resources, gives the reader the base file and parses each family file
 * into a map that owns the results. A lookup by type id goes through a fixed table to a file name
 * and from there into that map; an id or name not found yields null. Tests share one instance
 * through testRepository(), which also builds the presets of emptyPreset().
 */
#include "support/testrepository.h"

#include "support/logcapture.h"
#include "zan/preset/presetbinaryfilemapperinterface.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/trivialpresetpreprocessor.h"

#include <QHash>

#include <gtest/gtest.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initFaxResources()
{
    Q_INIT_RESOURCE(fax);
}

namespace {

const QString FaxFolder = QStringLiteral(":/fax/");

// Preset type id to the family file of its description, as the program binds them.
const QHash<Zan::PresetTypeId, QString> &fileByPresetTypeId()
{
    // Several ids share a file and so one description object: 6502 and 6504 both lead to
    // virtual_matrix.fax and get the same pointer. A file named here must also be in
    // familyFileNames(), or its ids resolve to null.
    static const QHash<Zan::PresetTypeId, QString> files = {
        {250, QStringLiteral("vyk.fax")},
        {251, QStringLiteral("vyk.fax")},
        {360, QStringLiteral("vyk.fax")},
        {252, QStringLiteral("tqro.fax")},
        {2000, QStringLiteral("dsp1.fax")},
        {4000, QStringLiteral("dsp_amp_xover.fax")},
        {4001, QStringLiteral("dsp_amp_global.fax")},
        {4003, QStringLiteral("dsp_amp_global.fax")},
        {6401, QStringLiteral("dsp2.fax")},
        {6500, QStringLiteral("dsp.fax")},
        {6501, QStringLiteral("dsp_user.fax")},
        {6502, QStringLiteral("virtual_matrix.fax")},
        {6504, QStringLiteral("virtual_matrix.fax")},
    };
    return files;
}

} // namespace

TestRepository::TestRepository(QObject *parent)
    : Zan::DeviceConfigRepo(parent)
    , m_preprocessor(std::make_unique<Zan::TrivialPresetPreprocessor>())
{
    // The description files are read from this resource, so it has to be registered before the
    // reader opens them.
    initResources();
    Zan::PresetDescriptionXmlReader reader;
    reader.addBaseFile(FaxFolder + QStringLiteral("system_base.fax"));
    for (const QString &file : familyFileNames()) {
        auto description = std::make_unique<Zan::PresetDescription>(nullptr);
        reader.readDescription(FaxFolder + file, description.get());
        m_descriptions[file] = std::move(description);
    }
}

TestRepository::~TestRepository() = default;

void TestRepository::initResources()
{
    // The comma expression registers the resource and yields true for the static, which the
    // language initialises once even when several threads call.
    static const bool once = (initFaxResources(), true);
    Q_UNUSED(once)
}

QStringList TestRepository::familyFileNames()
{
    return {QStringLiteral("dsp.fax"),          QStringLiteral("dsp1.fax"),          QStringLiteral("dsp2.fax"),
            QStringLiteral("dsp_user.fax"),     QStringLiteral("virtual_matrix.fax"), QStringLiteral("vyk.fax"),
            QStringLiteral("tqro.fax"),         QStringLiteral("dsp_amp_xover.fax"),  QStringLiteral("dsp_amp_global.fax")};
}

const Zan::PresetDescription *TestRepository::configByPresetTypeId(Zan::PresetTypeId id) const
{
    const auto it = fileByPresetTypeId().constFind(id);
    return it == fileByPresetTypeId().constEnd() ? nullptr : descriptionOfFile(*it);
}

std::unique_ptr<Zan::PresetBinaryFileMapperInterface> TestRepository::buildBinaryMapperForPresetTypeId(Zan::PresetTypeId) const
{
    return nullptr;
}

const Zan::AbstractPresetPreprocessor *TestRepository::presetPreprocessor(Zan::DeviceTypeId) const
{
    return m_preprocessor.get();
}

const Zan::PresetDescription *TestRepository::descriptionOfFile(const QString &fileName) const
{
    const auto it = m_descriptions.find(fileName);
    return it == m_descriptions.end() ? nullptr : it->second.get();
}

const TestRepository &testRepository()
{
    // The lambda runs on the first call only, so a warning logged while loading fails whichever
    // test comes first. The object is never deleted, which keeps its descriptions valid until the
    // process ends.
    static const TestRepository *repository = [] {
        LogCapture log;
        auto *built = new TestRepository;
        EXPECT_TRUE(log.messages({QtWarningMsg, QtCriticalMsg}).isEmpty()) << log.text().toStdString();
        return built;
    }();
    return *repository;
}

std::unique_ptr<Zan::DPreset> emptyPreset(Zan::PresetTypeId id)
{
    return std::unique_ptr<Zan::DPreset>(testRepository().createEmptyPreset(id));
}
