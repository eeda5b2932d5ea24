#include "app/devices/dialogs/setpassworddialog.h"

#include "app/common/prompter.h"
#include "app/devices/dialogs/lockflags.h"
#include "zan/devices/device.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zangui/scaling/widgethelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>

namespace Kos {

namespace {

constexpr quint8 AllComponents = 255;

QLineEdit *pinEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Four digits, fewer while typing (not acceptable yet). An input mask's blanks took a click's cursor
    // past them, where digits were refused, and drew as bullets over the placeholder.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{4}")), edit));
    edit->setMaxLength(4);
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(SetPasswordDialog::tr("PIN"));
    return edit;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *made = new QLabel(text, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

} // namespace

SetPasswordDialog::SetPasswordDialog(Zan::Device *device, QWidget *parent)
    : QDialog(parent)
    , m_device(device)
    , m_pin1(pinEdit(this, "pwEdit1"))
    , m_pin2(pinEdit(this, "pwEdit2"))
    , m_showBox(new QCheckBox(tr("Let me see what I'm typing"), this))
    , m_lockBox(new QCheckBox(tr("Lock screen immediately"), this))
    , m_errorLabel(label(this, "errorLabel", tr("Error: The repeated PIN is not the same!")))
{
    Q_ASSERT(device);
    setObjectName(QStringLiteral("Kos__SetPasswordDialog"));
    resize(416, 239);
    setWindowTitle(tr("Set PIN for \"%1\"...").arg(device->name()));
    auto *explanation = label(this, "explanationLabel",
                              tr("Set a PIN consisting of 4 digits to lock the device screen of \"%1\"")
                                  .arg(device->name()));
    explanation->setWordWrap(true);
    m_showBox->setObjectName(QStringLiteral("showPasswdBox"));
    m_lockBox->setObjectName(QStringLiteral("lockScreenBox"));
    m_lockBox->setChecked(true);
    m_errorLabel->setProperty("isWarning", true);
    QSizePolicy keepSpace = m_errorLabel->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    m_errorLabel->setSizePolicy(keepSpace);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_okButton->setText(tr("Set PIN"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(explanation, 0, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 10), 1, 0, 1, 2);
    grid->addWidget(m_pin1, 2, 0);
    grid->addWidget(label(this, "label_2", tr("PIN")), 2, 1);
    grid->addWidget(m_pin2, 3, 0);
    grid->addWidget(label(this, "label_3", tr("Repeat PIN")), 3, 1);
    grid->addWidget(m_showBox, 4, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 5), 5, 0, 1, 2);
    grid->addWidget(m_lockBox, 6, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 5), 7, 0, 1, 2);
    grid->addWidget(m_errorLabel, 8, 0);
    grid->addItem(new QSpacerItem(20, 5), 9, 0, 1, 2);
    grid->addWidget(buttons, 10, 0, 1, 2);
    setTabOrder(m_pin1, m_pin2);
    setTabOrder(m_pin2, m_showBox);
    m_pin1->setFocus();

    connect(m_showBox, &QCheckBox::toggled, this, &SetPasswordDialog::setPasswordVisible);
    connect(m_pin1, &QLineEdit::textChanged, this, &SetPasswordDialog::updateButtonEnabledState);
    connect(m_pin2, &QLineEdit::textChanged, this, &SetPasswordDialog::updateButtonEnabledState);
    updateButtonEnabledState();
}

SetPasswordDialog::PasswordState SetPasswordDialog::passwordState() const
{
    if (m_pin1->text().isEmpty() || m_pin2->text().isEmpty())
        return Empty;
    if (!m_pin1->hasAcceptableInput() || !m_pin2->hasAcceptableInput())
        return Incomplete;
    return m_pin1->text() == m_pin2->text() ? Valid : Mismatch;
}

void SetPasswordDialog::setPasswordVisible(bool visible)
{
    for (QLineEdit *edit : {m_pin1, m_pin2})
        edit->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
}

void SetPasswordDialog::updateButtonEnabledState()
{
    const PasswordState state = passwordState();
    ZanGui::forceStyleUpdate(m_pin1);
    ZanGui::forceStyleUpdate(m_pin2);
    m_okButton->setEnabled(state == Valid);
    if (state == Mismatch) {
        m_errorLabel->setText(tr("Error: The repeated PIN is not the same!"));
        m_errorLabel->show();
    } else {
        m_errorLabel->hide();
    }
}

void SetPasswordDialog::accept()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray digest = LockFlags::pinDigest(m_pin1->text(), LockFlags::pinSalt());
    const LockFlags::Sender flags = m_lockBox->isChecked() ? LockFlags::SetPinAndLock : LockFlags::SetPin;
    Zan::SubmitDeviceDataRequest *request =
        m_device->submitDeviceDataExtension(LockFlags::record(flags, digest), AllComponents);
    if (!request) {
        QApplication::restoreOverrideCursor();
        close();
        return;
    }
    connect(request, &Zan::AbstractRequest::finished, this, [this] {
        QApplication::restoreOverrideCursor();
        close();
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        QApplication::restoreOverrideCursor();
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Error Setting PIN"),
                                 tr("Something went wrong while trying to set a new PIN on \"%1\":\n%2")
                                     .arg(m_device->name(), Zan::AbstractRequest::reasonToString(reason)));
        close();
    });
}

} // namespace Kos
