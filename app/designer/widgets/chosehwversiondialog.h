#pragma once

#include <QDialog>

class QRadioButton;

// Asks which generation of the DSP hardware a project is meant for, when the project cannot tell.
// Each run starts on versions 1 to 3.
class ChoseHwVersionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChoseHwVersionDialog(QWidget *parent = nullptr);

    // True for version 4.
    bool selectedVersion() const;

private:
    QRadioButton *m_v1;
    QRadioButton *m_v4;
};
