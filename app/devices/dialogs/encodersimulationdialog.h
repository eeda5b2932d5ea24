#pragma once

// Sets the position of the preset encoder a virtual beam-steering amplifier simulates: a letter "A" to
// "O" and a number "01" to "15".

#include <QDialog>

class QComboBox;

namespace Qel {
class BsaMockDevice;
}

class EncoderSimulationDialog : public QDialog
{
    Q_OBJECT

public:
    // The device must outlive the dialog.
    EncoderSimulationDialog(Qel::BsaMockDevice *device, QWidget *parent = nullptr);

    void accept() override;

private:
    Qel::BsaMockDevice *m_device;
    QComboBox *m_letter;
    QComboBox *m_number;
};
