#pragma once

#include "qel/speakers/dsddddfacade.h"

#include <QPointer>

namespace Qel {

// One DSP definition database; its presets resolve in the application's library.
class DsdDddFacadeDddFile : public DsdDddFacade
{
    Q_OBJECT

public:
    DsdDddFacadeDddFile(std::shared_ptr<const DbManager> db, const SpeakerLibraryModel *model);
    ~DsdDddFacadeDddFile() override;

    // 255 without the settings row.
    Zan::VendorId vendorId() const override;
    int sourceKind() const override { return DddFile; }
    QString name() const override;
    XoverPresetListModel *xpilModel() const override { return m_xpilModel; }
    const SpeakerLibrary *speakerLib() const override;

private:
    std::shared_ptr<const DbManager> m_db;
    QPointer<const SpeakerLibraryModel> m_model;
    XoverPresetListModel *m_xpilModel;
};

} // namespace Qel
