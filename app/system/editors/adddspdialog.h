#pragma once

#include "app/system/editors/definitionmanagerlink.h"

#include <QDialog>

class QDialogButtonBox;
class QListView;

namespace Qel {
class DevicesModel;
class DspLibrary;
} // namespace Qel

// Adds a DSP amplifier chosen from the installed DSP definitions; modeless.
class AddDspDialog : public QDialog
{
    Q_OBJECT

public:
    AddDspDialog(Qel::DspLibrary *library, Qel::DevicesModel *devices, DefinitionManagerLink dddManager,
                 QWidget *parent = nullptr);
    ~AddDspDialog() override;

    void start();
    void updateButtonState();
    void accept() override;

private:
    Qel::DspLibrary *m_library;
    Qel::DevicesModel *m_devices;
    QListView *m_list;
    QDialogButtonBox *m_buttons;
};
