/*
 * Builds the views of preset sources and answers preset and component lookups for them. The
 * factories for files check the source first and return null for one without the data a view
 * needs. Each view's constructor here creates a preset tree model as its child and fills it; the
 * base class then resolves ids and indexes through the concrete view's virtual xpilModel() and
 * speakerLib(). The library view refills its tree on model resets, while the two file views fill
 * theirs once.
 */
#include "qel/speakers/dsddddfacade.h"

#include "qel/devicetypeids.h"
#include "qel/logging.h"
#include "qel/project/dbmanager.h"
#include "qel/project/extractxoverpresetinfolist.h"
#include "qel/project/projectsettings.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/speakers/devicetypeguessing.h"
#include "qel/speakers/dsddddfacadebuiltinlib.h"
#include "qel/speakers/dsddddfacadedddfile.h"
#include "qel/speakers/dsddddfacadedsdfile.h"
#include "qel/speakers/dsddddfacadesma2.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "zan/common/exception.h"
#include "zan/device/xoverpresetinfolist.h"

#include <QCoreApplication>

namespace Qel {

namespace {

constexpr Zan::DeviceTypeId LogicalChannelAmplifierType = Dti::KrelAmp;
constexpr int OwnVendorId = 49;

} // namespace

DsdDddFacade::DsdDddFacade(QObject *parent)
    : QObject(parent)
{
}

DsdDddFacade::~DsdDddFacade() = default;

Zan::XoverPresetInfoProvider::Info DsdDddFacade::infoById(const FullId &id) const
{
    // The lookups go through virtuals that are pure in this class, so they must not be called from
    // its own constructor or destructor, when the derived part does not exist.
    return xpilModel()->infoById(id);
}

const Zan::DPreset *DsdDddFacade::speakerPresetRefForIdx(const QModelIndex &index) const
{
    return Kep::getSpeakerPresetRef(xpilModel(), index, speakerLib());
}

SpeakerComponentDescription DsdDddFacade::componentDescForIdx(const QModelIndex &index) const
{
    return Kep::getComponentDesc(index, speakerLib());
}

std::unique_ptr<DsdDddFacadeBuiltInLib> DsdDddFacade::fromBuiltInLib(const SpeakerLibraryModel *model)
{
    return std::make_unique<DsdDddFacadeBuiltInLib>(model);
}

std::unique_ptr<DsdDddFacadeDsdFile> DsdDddFacade::fromDsdFile(const DCRUniversal *repository, const QString &fnam)
{
    // The file gets a library of its own, which parseDsdFile() fills before the view takes it over
    // as const. If parsing throws, the unique_ptr frees the library and the exception reaches the
    // caller.
    auto library = std::make_unique<SpeakerLibrary>(repository);
    const auto dsdId = library->parseDsdFile(fnam).first;
    if (!library->presetDbForDsd(dsdId))
        return nullptr;
    return std::make_unique<DsdDddFacadeDsdFile>(std::move(library), dsdId);
}

std::unique_ptr<DsdDddFacadeDddFile> DsdDddFacade::fromDddFile(std::unique_ptr<const DbManager> db,
                                                               const SpeakerLibraryModel *model)
{
    const ProjectSettings *settings = db ? db->projectSettings() : nullptr;
    // The device type is read only once the settings row is known to exist. On a null return the
    // database is destroyed with the parameter that owns it.
    if (!settings || !settings->isRowPresent() || settings->deviceTypeId() != LogicalChannelAmplifierType)
        return nullptr;
    // Ownership becomes shared because the view keeps the database and also hands it to its tree
    // model.
    return std::make_unique<DsdDddFacadeDddFile>(std::shared_ptr<const DbManager>(std::move(db)), model);
}

std::unique_ptr<DsdDddFacadeSma2> DsdDddFacade::fromSma2(const SyncManagerAmp2 *syncManager, const SpeakerLibraryModel *model)
{
    return std::make_unique<DsdDddFacadeSma2>(syncManager, model);
}

// Built-in library.

DsdDddFacadeBuiltInLib::DsdDddFacadeBuiltInLib(const SpeakerLibraryModel *model)
    : m_model(model)
    , m_xpilModel(new XoverPresetListModel(this))
{
    // modelReset reports later changes only, so the tree is filled once by hand first.
    updateXpilLib();
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &DsdDddFacadeBuiltInLib::updateXpilLib);
}

DsdDddFacadeBuiltInLib::~DsdDddFacadeBuiltInLib() = default;

Zan::VendorId DsdDddFacadeBuiltInLib::vendorId() const
{
    return Zan::VendorId(OwnVendorId);
}

QString DsdDddFacadeBuiltInLib::name() const
{
    return QCoreApplication::translate("Qel::DsdDddFacade", "Local Library");
}

const SpeakerLibrary *DsdDddFacadeBuiltInLib::speakerLib() const
{
    return m_model ? m_model->speakerLib() : nullptr;
}

void DsdDddFacadeBuiltInLib::updateXpilLib()
{
    // The QPointer turns null when the model is destroyed; the tree then keeps its last lists.
    if (!m_model)
        return;
    QMap<DsdId::IdType<DsdId::DsdPhantom>, Zan::XoverPresetInfoList> lists;
    // This also runs as a slot, and Qt does not support exceptions that leave a slot. A failed
    // build therefore ends in an empty tree, not in the lists from before the reset.
    try {
        lists = m_model->speakerLib()->buildXoverPresetInfoLists();
    } catch (const Zan::Exception &e) {
        qCCritical(lcSpeakers) << "An unexpected error occurred in updateXpilLib" << e.message();
        lists.clear();
    }
    m_xpilModel->setXoverPresetListLib(lists);
}

// Definition file.

DsdDddFacadeDsdFile::DsdDddFacadeDsdFile(std::unique_ptr<const SpeakerLibrary> library,
                                         const DsdId::IdType<DsdId::DsdPhantom> &dsdId)
    : m_library(std::move(library))
    , m_dsdId(dsdId)
    , m_xpilModel(new XoverPresetListModel(this))
{
    // The library is const from here on and has no reset to follow, so one fill lasts for the
    // view's lifetime.
    m_xpilModel->setXoverPresetListLib(m_library->buildXoverPresetInfoLists());
    m_xpilModel->setSourceDbManager(m_library->sharedPresetDbForDsd(m_dsdId));
}

DsdDddFacadeDsdFile::~DsdDddFacadeDsdFile() = default;

Zan::VendorId DsdDddFacadeDsdFile::vendorId() const
{
    return m_library->dsdDescriptionByKey(m_dsdId).vendorId;
}

QString DsdDddFacadeDsdFile::name() const
{
    return m_library->dsdDescriptionByKey(m_dsdId).displayName();
}

// DSP definition file.

DsdDddFacadeDddFile::DsdDddFacadeDddFile(std::shared_ptr<const DbManager> db, const SpeakerLibraryModel *model)
    : m_db(std::move(db))
    , m_model(model)
    , m_xpilModel(new XoverPresetListModel(this))
{
    Q_ASSERT(m_db);
    // One database yields a single list, so there is no map by definition id as in the two views
    // above.
    m_xpilModel->setXoverPresetList(extractXoverPresetInfoList(m_db->presetListModel()));
    m_xpilModel->setSourceDbManager(m_db);
}

DsdDddFacadeDddFile::~DsdDddFacadeDddFile() = default;

Zan::VendorId DsdDddFacadeDddFile::vendorId() const
{
    const ProjectSettings *settings = m_db->projectSettings();
    return settings && settings->isRowPresent() ? settings->vendorId() : Zan::VendorId(255);
}

QString DsdDddFacadeDddFile::name() const
{
    const ProjectSettings *settings = m_db->projectSettings();
    return settings ? settings->modelName() : QString();
}

const SpeakerLibrary *DsdDddFacadeDddFile::speakerLib() const
{
    return m_model ? m_model->speakerLib() : nullptr;
}

} // namespace Qel
