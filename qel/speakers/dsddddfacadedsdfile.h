/*
 * Shows one definition file's presets through a library that the view owns, so its lookups do not
 * depend on the application's library. The constructor takes that library already parsed; the id
 * selects the file's description and preset database in it.
 */
#pragma once

#include "qel/speakers/dsddddfacade.h"
#include "zan/device/dsdid.h"

namespace Qel {

// One definition file read into a library of its own; read once.
class DsdDddFacadeDsdFile : public DsdDddFacade
{
    Q_OBJECT

public:
    DsdDddFacadeDsdFile(std::unique_ptr<const SpeakerLibrary> library, const DsdId::IdType<DsdId::DsdPhantom> &dsdId);
    ~DsdDddFacadeDsdFile() override;

    Zan::VendorId vendorId() const override;
    int sourceKind() const override { return DsdFile; }
    QString name() const override;
    XoverPresetListModel *xpilModel() const override { return m_xpilModel; }
    const SpeakerLibrary *speakerLib() const override { return m_library.get(); }

private:
    std::unique_ptr<const SpeakerLibrary> m_library;
    DsdId::IdType<DsdId::DsdPhantom> m_dsdId;
    // A child of the view: the QObject base deletes it after m_library is gone.
    XoverPresetListModel *m_xpilModel;
};

} // namespace Qel
