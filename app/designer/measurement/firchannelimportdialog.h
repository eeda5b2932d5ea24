#pragma once

#include "zan/preset/tiaddr.h"

#include <QDialog>

class PresetFirChannelModel;
class QDialogButtonBox;
class QListView;

namespace Qel {
class PresetListSqlModel;
}

namespace Zan {
class DPreset;
}

// Picks a preset of the project and one of its channels with a usable FIR, whose taps the caller then
// copies. OK only while a channel is chosen.
class FirChannelImportDialog : public QDialog
{
    Q_OBJECT

public:
    FirChannelImportDialog(Qel::PresetListSqlModel *presets, QWidget *parent = nullptr);

    // The list model's cached preset of the first selected row; null when none is selected.
    const Zan::DPreset *presetRef() const;
    // /device/output[r]/fir of the first selected channel; only while one is selected.
    Zan::TIAddr firAddr() const;

    QListView *presetList() const { return m_presetList; }
    QListView *channelList() const { return m_channelList; }

public slots:
    void updateChannelList();
    void updateOkButtonState();

private:
    Qel::PresetListSqlModel *m_presets;
    PresetFirChannelModel *m_channels;
    QListView *m_presetList;
    QListView *m_channelList;
    QDialogButtonBox *m_buttons;
};
