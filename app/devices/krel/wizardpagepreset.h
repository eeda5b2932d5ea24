#pragma once

// First page of the add-channel wizard: the speaker preset of the channel, picked in a finder; the choice
// goes into the wizard's working copy at once.

#include "zan/preset/tiaddr.h"

#include <QWizardPage>

namespace Zan {
class DPreset;
}

namespace KrelCon {

class XoverPresetFinder;

class WizardPagePreset : public QWizardPage
{
    Q_OBJECT
public:
    // The page becomes the finder's parent.
    WizardPagePreset(Zan::DPreset *working, const Zan::TIAddr &channel, XoverPresetFinder *finder);

    bool isComplete() const override;
    void onSelectionChanged();

    XoverPresetFinder *finder() const { return m_finder; }

private:
    XoverPresetFinder *m_finder;
    Zan::DPreset *m_working;
    Zan::TIAddr m_reference;
};

} // namespace KrelCon
