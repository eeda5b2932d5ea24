#pragma once

#include "qel/project/abstractpresetdb.h"
#include "zan/device/dsdid.h"

#include <QString>

#include <memory>

namespace Qel {

class DCRUniversal;
class DbManager;
class SpeakerLibrary;

// The device definition database of one definition file as a preset database. Owns the library the
// file was read into; every call asks the library for the file's database anew.
class SpeakerLibAsDbManager : public AbstractPresetDb
{
public:
    // Reads the file (its errors pass on); null when it has no preset database.
    static std::unique_ptr<SpeakerLibAsDbManager> fromDsd(const DCRUniversal *repository, const QString &fnam);

    SpeakerLibAsDbManager(std::unique_ptr<SpeakerLibrary> library, const DsdId::IdType<DsdId::DsdPhantom> &dsdId);
    ~SpeakerLibAsDbManager() override;

    const DemoDeviceSingletonTable *demoDeviceTable() const override;
    const ProjectSettings *projectSettings() const override;
    const PresetListSqlModel *presetListModel() const override;
    bool hasBinaryPresets() const override;
    std::unique_ptr<BinaryPresetListSqlModel> buildBinaryPresetModel() const override;

    // Throws Zan::ConfigurationError when the library holds no database for the file.
    DbManager *dbMan() const;

private:
    AbstractPresetDb *db() const;

    std::unique_ptr<SpeakerLibrary> m_library;
    DsdId::IdType<DsdId::DsdPhantom> m_dsdId;
};

} // namespace Qel
