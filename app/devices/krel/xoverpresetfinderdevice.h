#pragma once

// The presets of a connected amplifier: shows whether the selected preset is on the device and in the local
// library, pastes presets from the clipboard and removes user presets; the owner uploads and deletes on
// request.

#include "app/devices/krel/krelconstants.h"
#include "app/devices/krel/xoverpresetfinder.h"

#include <QVector>

class QAction;

namespace Qel {
class XoverPresetMimeData;
}

namespace KrelCon {


class XoverPresetFinderDevice : public XoverPresetFinder
{
    Q_OBJECT
public:
    explicit XoverPresetFinderDevice(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent = nullptr);

    void paste();
    void triggerDeleteSelected();
    bool mayPaste() const;
    // Some selected preset is a user preset of the device.
    bool mayDelete() const;
    void updatePasteActionState();

    QAction *pasteAction() const { return m_paste; }
    QAction *removeAction() const { return m_remove; }

signals:
    void uploadRequested(const Qel::XoverPresetMimeData *data);
    void deleteRequested(const QVector<Zan::XoverPresetInfoProvider::Info> &presets);

protected:
    InstallStatus statusForSelection(const QModelIndexList &indexes) const override;
    void initListView(QListView *view) override;
    void updateSelectionBasedActionState() override;

private:
    QVector<Zan::XoverPresetInfoProvider::Info> selectedUserPresets() const;

    QAction *m_paste;
    QAction *m_remove;
};

} // namespace KrelCon
