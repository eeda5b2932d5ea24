#pragma once

#include "qel/speakers/dsddddfacade.h"

#include <QPointer>

namespace Qel {

class SyncManagerAmp2;

// The crossover catalogue of a connected amplifier, with the library's catalogues beside it. Both the
// sync manager and the model may go first; the facade then answers as without them.
class DsdDddFacadeSma2 : public DsdDddFacade
{
    Q_OBJECT

public:
    DsdDddFacadeSma2(const SyncManagerAmp2 *syncManager, const SpeakerLibraryModel *model);
    ~DsdDddFacadeSma2() override;

    // 255 without the amplifier.
    Zan::VendorId vendorId() const override;
    int sourceKind() const override { return ConnectedAmplifier; }
    QString name() const override;
    XoverPresetListModel *xpilModel() const override { return m_xpilModel; }
    const SpeakerLibrary *speakerLib() const override;

    void updateXpilModelLib();
    void updateXpilModel();

private:
    QPointer<const SyncManagerAmp2> m_syncManager;
    QPointer<const SpeakerLibraryModel> m_model;
    XoverPresetListModel *m_xpilModel;
};

} // namespace Qel
