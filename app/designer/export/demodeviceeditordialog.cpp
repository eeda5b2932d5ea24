/*
 * Builds a form over two project objects and moves values between them and the widgets in two
 * places: open() copies the stored values in, accept() copies the edited ones back. The
 * constructor lays out the form without reading the project, so the dialog must be shown through
 * open() to present its values. The settings pointer may be null, and the meta parameters are then
 * neither loaded nor stored; the demo device must exist.
 */
#include "app/designer/export/demodeviceeditordialog.h"

#include "qel/devicetypeids.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/projectsettings.h"
#include "zangui/scaling/scaler.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// QLineEdit cuts longer text to this length, also when it is set by code: a stored name of 40
// characters shows as its first 31, and OK then stores those 31.
constexpr int MaxNameLength = 31;
// The spin box clamps to this, so a stored revision of 150 shows as 99 and OK stores 99.
constexpr int MaxRevision = 99;

} // namespace

// The widgets are created without a parent; the layouts hand them to the group boxes and the
// dialog, which delete them. The two project objects are only pointed to and must outlive the
// dialog's use of them.
DemoDeviceEditorDialog::DemoDeviceEditorDialog(Qel::DemoDeviceSingletonTable *demoDevice, Qel::ProjectSettings *settings,
                                               QWidget *parent)
    : QDialog(parent),
      m_demoDevice(demoDevice),
      m_settings(settings),
      m_standaloneLabel(new QLabel(tr("Standalone Amp (KEP)"))),
      m_isStandaloneBox(new QCheckBox),
      m_revisionBox(new QSpinBox),
      m_demoDevBox(new QGroupBox(tr("Device Parameters"))),
      m_nameEdit(new QLineEdit),
      m_analog2CheckBox(new QCheckBox),
      m_aesCheckBox(new QCheckBox),
      m_danteCheckBox(new QCheckBox)
{
    setObjectName(QStringLiteral("DemoDeviceEditorDialog"));
    setWindowTitle(tr("Device Parameters"));
    resize(ZanGui::Scaler().size(QSize(279, 272)));
    m_isStandaloneBox->setObjectName(QStringLiteral("isStandaloneBox"));
    m_revisionBox->setObjectName(QStringLiteral("revisionBox"));
    m_demoDevBox->setObjectName(QStringLiteral("demoDevBox"));
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_analog2CheckBox->setObjectName(QStringLiteral("analog2CheckBox"));
    m_aesCheckBox->setObjectName(QStringLiteral("aESCheckBox"));
    m_danteCheckBox->setObjectName(QStringLiteral("danteCheckBox"));

    const QString standaloneTip = tr("Allow using DDD as definition for a standalone DSP Amp in KEP.") + QLatin1Char('\n')
                                  + tr("If not needed, uncheck this box for a smaller DDD file size.");
    m_standaloneLabel->setToolTip(standaloneTip);
    m_isStandaloneBox->setToolTip(standaloneTip);
    m_revisionBox->setRange(0, MaxRevision);
    m_nameEdit->setMaxLength(MaxNameLength);
    m_nameEdit->setPlaceholderText(tr("Enter name here"));

    auto *meta = new QGroupBox(tr("Meta Parameters"));
    auto *metaForm = new QFormLayout(meta);
    metaForm->addRow(m_standaloneLabel, m_isStandaloneBox);
    metaForm->addRow(tr("DDD Revision"), m_revisionBox);

    auto *deviceLayout = new QVBoxLayout(m_demoDevBox);
    auto *deviceForm = new QFormLayout;
    deviceForm->addRow(tr("Demo Device Name"), m_nameEdit);
    deviceForm->addRow(tr("Analog 2"), m_analog2CheckBox);
    deviceForm->addRow(tr("AES"), m_aesCheckBox);
    deviceForm->addRow(tr("Dante"), m_danteCheckBox);
    deviceLayout->addLayout(deviceForm);
    auto *hint = new QLabel(tr("Please check all types of inputs that are possibly supported by any variant your device."));
    hint->setWordWrap(true);
    deviceLayout->addWidget(hint);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &DemoDeviceEditorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DemoDeviceEditorDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // Holds the dialog at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(meta);
    layout->addWidget(m_demoDevBox);
    layout->addWidget(buttons);
}

void DemoDeviceEditorDialog::open()
{
    // Without settings the type falls back to 0, the standalone box is unchecked and the revision
    // is 0.
    const Zan::DeviceTypeId type = m_settings ? m_settings->deviceTypeId() : Zan::DeviceTypeId(0);
    m_danteCheckBox->setChecked(m_demoDevice->hasDante());
    m_aesCheckBox->setChecked(m_demoDevice->hasAes());
    m_analog2CheckBox->setChecked(m_demoDevice->hasAnalog2());
    m_nameEdit->setText(m_demoDevice->name());
    m_isStandaloneBox->setChecked(m_settings && m_settings->isStandalone());
    m_revisionBox->setValue(m_settings ? m_settings->revision() : 0);
    // The amplifier type's definitions carry neither a demo device nor a standalone flag.
    const bool editable = type != Qel::Dti::KrelAmp;
    // Disabled widgets keep the values loaded above, and accept() still writes them back. The
    // revision stays editable for every type.
    m_isStandaloneBox->setEnabled(editable);
    m_standaloneLabel->setEnabled(editable);
    m_demoDevBox->setEnabled(editable);
    QDialog::open();
}

void DemoDeviceEditorDialog::accept()
{
    // Both stores come before QDialog::accept(), which closes the dialog and emits accepted(), so
    // that a slot on that signal finds the new values in place.
    m_demoDevice->setAll(m_nameEdit->text(), m_analog2CheckBox->isChecked(), m_aesCheckBox->isChecked(),
                         m_danteCheckBox->isChecked());
    if (m_settings)
        setMetaParameters(m_settings, m_revisionBox->value(), m_isStandaloneBox->isChecked());
    QDialog::accept();
}

// Static, so that the values can be stored without a dialog. The revision is passed on as given;
// the range 0 to 99 is kept by the spin box, not here.
bool DemoDeviceEditorDialog::setMetaParameters(Qel::ProjectSettings *settings, int revision, bool standalone)
{
    return settings->setRevisionAndStandalone(revision, standalone);
}
