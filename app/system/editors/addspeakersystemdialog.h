#pragma once

#include "app/system/editors/definitionmanagerlink.h"

#include <QDialog>

class QDialogButtonBox;
class QListView;

namespace Qel {
class DevicesModel;
class SpeakerLibraryModel;
} // namespace Qel

// Adds a loudspeaker system chosen from the installed speaker definitions; modeless and kept between uses.
class AddSpeakerSystemDialog : public QDialog
{
    Q_OBJECT

public:
    AddSpeakerSystemDialog(Qel::SpeakerLibraryModel *model, Qel::DevicesModel *devices, DefinitionManagerLink dsdManager,
                           QWidget *parent = nullptr);
    ~AddSpeakerSystemDialog() override;

    void start();
    void updateButtonState();
    void accept() override;

private:
    Qel::SpeakerLibraryModel *m_model;
    Qel::DevicesModel *m_devices;
    QListView *m_list;
    QDialogButtonBox *m_buttons;
};
