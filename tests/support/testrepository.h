#pragma once

#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace Zan {
class PresetDescription;
class TrivialPresetPreprocessor;
} // namespace Zan

// A device configuration repository for tests, until the program's own one exists: the built-in
// description files bound to the preset type ids the program uses, no binary mappers and the
// trivial preprocessor for every device type.
class TestRepository : public Zan::DeviceConfigRepo
{
public:
    explicit TestRepository(QObject *parent = nullptr);
    ~TestRepository() override;

    // Registers the built-in description files under ":/fax": test programs link them from a
    // static archive, where nothing else would pull their initialiser in. Safe to call repeatedly.
    static void initResources();

    // The nine family files in the order the program reads them (the base file comes first).
    static QStringList familyFileNames();

    const Zan::PresetDescription *configByPresetTypeId(Zan::PresetTypeId id) const override;
    std::unique_ptr<Zan::PresetBinaryFileMapperInterface>
    buildBinaryMapperForPresetTypeId(Zan::PresetTypeId id) const override;
    const Zan::AbstractPresetPreprocessor *presetPreprocessor(Zan::DeviceTypeId deviceTypeId) const override;

    // The description read from one family file, such as "dsp.fax"; null for another name.
    const Zan::PresetDescription *descriptionOfFile(const QString &fileName) const;

private:
    std::map<QString, std::unique_ptr<Zan::PresetDescription>> m_descriptions; // by file name
    std::unique_ptr<Zan::TrivialPresetPreprocessor> m_preprocessor;
};

// The repository of the whole test program, built on first use and kept to the end. Building it
// fails the calling test when loading the built-in descriptions logs a warning.
const TestRepository &testRepository();

// A preset of that type with the empty tree of its description in testRepository().
std::unique_ptr<Zan::DPreset> emptyPreset(Zan::PresetTypeId id);
