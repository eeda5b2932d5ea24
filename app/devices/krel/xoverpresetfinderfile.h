#pragma once

// The presets of a definition file, a DSP definition database or a networked amplifier: several may be
// selected, copied to the clipboard and dragged.

#include "app/devices/krel/xoverpresetfinder.h"

class QAction;

namespace KrelCon {

class XoverPresetFinderFile : public XoverPresetFinder
{
    Q_OBJECT
public:
    explicit XoverPresetFinderFile(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent = nullptr);

    void copy();
    bool mayCopy() const;
    QAction *copyAction() const { return m_copy; }

protected:
    InstallStatus statusForSelection(const QModelIndexList &indexes) const override;
    void initListView(QListView *view) override;
    void updateSelectionBasedActionState() override;

private:
    QAction *m_copy;
};

} // namespace KrelCon
