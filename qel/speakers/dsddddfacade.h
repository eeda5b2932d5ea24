#pragma once

#include "zan/device/vendorid.h"
#include "zan/device/xoverpresetinfoprovider.h"

#include <QObject>
#include <QString>

#include <memory>

class QModelIndex;

namespace Zan {
class DPreset;
}

namespace Qel {

class DCRUniversal;
class DbManager;
class DsdDddFacadeBuiltInLib;
class DsdDddFacadeDddFile;
class DsdDddFacadeDsdFile;
class DsdDddFacadeSma2;
class SpeakerComponentDescription;
class SpeakerLibrary;
class SpeakerLibraryModel;
class SyncManagerAmp2;
class XoverPresetListModel;

// One view of a source of crossover presets (the application's library, a definition file, a DSP
// definition file, a connected amplifier): its preset tree, vendor, name and the speaker library its
// presets and components resolve in.
class DsdDddFacade : public QObject, public Zan::XoverPresetInfoProvider
{
    Q_OBJECT

public:
    enum SourceKind : int { BuiltInLib = 0, DsdFile = 1, DddFile = 2, ConnectedAmplifier = 3 };

    ~DsdDddFacade() override;

    // Answers from the preset tree.
    Info infoById(const FullId &id) const override;
    virtual Zan::VendorId vendorId() const = 0;
    virtual int sourceKind() const = 0;
    virtual QString name() const = 0;
    virtual XoverPresetListModel *xpilModel() const = 0;
    // Null when the library is gone.
    virtual const SpeakerLibrary *speakerLib() const = 0;

    const Zan::DPreset *speakerPresetRefForIdx(const QModelIndex &index) const;
    SpeakerComponentDescription componentDescForIdx(const QModelIndex &index) const;

    static std::unique_ptr<DsdDddFacadeBuiltInLib> fromBuiltInLib(const SpeakerLibraryModel *model);
    // Throws the library's errors for a file that does not read; null without a preset database.
    static std::unique_ptr<DsdDddFacadeDsdFile> fromDsdFile(const DCRUniversal *repository, const QString &fnam);
    // Null unless the database's settings name device type 176.
    static std::unique_ptr<DsdDddFacadeDddFile> fromDddFile(std::unique_ptr<const DbManager> db,
                                                            const SpeakerLibraryModel *model);
    static std::unique_ptr<DsdDddFacadeSma2> fromSma2(const SyncManagerAmp2 *syncManager, const SpeakerLibraryModel *model);

protected:
    explicit DsdDddFacade(QObject *parent = nullptr);
};

} // namespace Qel
