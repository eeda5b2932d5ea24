#pragma once

#include <QDir>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

namespace Zan {
class DPreset;
class DeviceConfigRepo;
class JsonObjWithPath;
} // namespace Zan

namespace Qel {

class Amp2PresetLibMetaIndex;

// A factory preset library of an amplifier model carried by a definition file: its index (a
// versioned changelog with MD5 sums) and every preset it lists, read from the archive.
class Amp2GlobalPresetLib
{
public:
    // dsdFnam: the definition archive. Throws Zan::ConfigurationError (and subclasses), also for a
    // preset member beyond the bound of the small members (SpeakerLibrary::MaxSmallMemberBytes) and for
    // presets that together hold more than one member of the file may (the setting
    // SpeakerLibrary::MaxMemberBytesSettingsKey): each is parsed whole, and all are kept.
    Amp2GlobalPresetLib(const Zan::JsonObjWithPath &json, const QString &dsdFnam, const Zan::DeviceConfigRepo *repository);
    ~Amp2GlobalPresetLib();

    Amp2GlobalPresetLib(const Amp2GlobalPresetLib &) = delete;
    Amp2GlobalPresetLib &operator=(const Amp2GlobalPresetLib &) = delete;

    // Whether every member of the current index reads and has its MD5 sum (hex compared ignoring case).
    bool verifyHashes() const;
    QVector<const Zan::DPreset *> presets() const;
    QMap<int, QStringList> changesPerVersion() const;
    int version() const;
    const Amp2PresetLibMetaIndex &metaIndex() const { return *m_metaIndex; }
    // The archive path of a member named relative to the index.
    QString memberPath(const QString &fnam) const;

    int dspTypeId = 0;
    QSet<quint16> modelIds;

private:
    QString m_dsdFnam;
    QDir m_indexDir;
    std::unique_ptr<Amp2PresetLibMetaIndex> m_metaIndex;
    std::vector<std::unique_ptr<Zan::DPreset>> m_presets;
};

} // namespace Qel
