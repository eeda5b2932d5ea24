#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Qel {
class DemoDeviceSingletonTable;
class ProjectSettings;
} // namespace Qel

// The designer project's demo device (name and input types a definition file of the project provides)
// and two meta parameters: the definition's revision and whether it may serve a standalone DSP amplifier.
// Every open() reloads the values; OK stores them, Cancel nothing.
class DemoDeviceEditorDialog : public QDialog
{
    Q_OBJECT

public:
    DemoDeviceEditorDialog(Qel::DemoDeviceSingletonTable *demoDevice, Qel::ProjectSettings *settings,
                           QWidget *parent = nullptr);

    // Both meta parameters of a project in one batch.
    static bool setMetaParameters(Qel::ProjectSettings *settings, int revision, bool standalone);

public slots:
    void open() override;
    void accept() override;

private:
    Qel::DemoDeviceSingletonTable *m_demoDevice;
    Qel::ProjectSettings *m_settings;
    QLabel *m_standaloneLabel;
    QCheckBox *m_isStandaloneBox;
    QSpinBox *m_revisionBox;
    QGroupBox *m_demoDevBox;
    QLineEdit *m_nameEdit;
    QCheckBox *m_analog2CheckBox;
    QCheckBox *m_aesCheckBox;
    QCheckBox *m_danteCheckBox;
};
