#pragma once

// The built-in library's presets: view and pick one, nothing else.

#include "app/devices/krel/xoverpresetfinder.h"

namespace KrelCon {

class XoverPresetFinderLib : public XoverPresetFinder
{
    Q_OBJECT
public:
    explicit XoverPresetFinderLib(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent = nullptr);

protected:
    InstallStatus statusForSelection(const QModelIndexList &indexes) const override;
    void initListView(QListView *view) override;
    void updateSelectionBasedActionState() override;
};

} // namespace KrelCon
