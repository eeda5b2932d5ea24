#pragma once

#include "qel/speakers/dsddddfacade.h"

#include <QPointer>

namespace Qel {

// The application's library, across all definition files; the tree follows the model's resets.
class DsdDddFacadeBuiltInLib : public DsdDddFacade
{
    Q_OBJECT

public:
    explicit DsdDddFacadeBuiltInLib(const SpeakerLibraryModel *model);
    ~DsdDddFacadeBuiltInLib() override;

    Zan::VendorId vendorId() const override;
    int sourceKind() const override { return BuiltInLib; }
    QString name() const override;
    XoverPresetListModel *xpilModel() const override { return m_xpilModel; }
    const SpeakerLibrary *speakerLib() const override;

    void updateXpilLib();

private:
    QPointer<const SpeakerLibraryModel> m_model;
    XoverPresetListModel *m_xpilModel;
};

} // namespace Qel
