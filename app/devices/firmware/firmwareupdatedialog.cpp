#include "app/devices/firmware/firmwareupdatedialog.h"

#include "zan/devices/directlyconnecteddevice.h"
#include "zangui/scaling/scaler.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char WarningText[] = "\n\t<p>Please note:</p>\n\t<p><strong>Interrupting the update process may break your "
                           "device.</strong><br/>\n\tBefore you start, please check that ...</p>\n\t<ul>\n\t"
                           "<li>... your computer is attached to a reliable power supply.</li>\n\t<li>... your "
                           "computer is connected to the device via a reliable (wired)\n\tnetwork.</li>\n\t</ul>\n";

enum Page { ReadyPage = 0, RunningPage = 1, DonePage = 2 };

// A stacked layout stretches its pages to its full height; a page keeps its widget at its own height.
QWidget *pageOf(QWidget *widget, Qt::Alignment alignment, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget, 0, alignment | Qt::AlignVCenter);
    return page;
}

} // namespace

FirmwareUpdateDialog::FirmwareUpdateDialog(Zan::FirmwareUploader *uploader, Zan::DirectlyConnectedDevice *device,
                                           QWidget *parent)
    : QDialog(parent)
    , m_uploader(uploader)
    , m_device(device)
    , m_label(new QLabel(tr(WarningText), this))
    , m_progressBar(new QProgressBar(this))
    , m_pages(new QStackedLayout)
    , m_closeButton(new QPushButton(tr("Close"), this))
    , m_startButton(nullptr)
{
    Q_ASSERT(uploader && device);
    setWindowTitle(tr("Firmware Upload on %1").arg(device->name()));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    setFixedWidth(ZanGui::Scaler(this).px(440));

    m_label->setWordWrap(true);
    // 12 pixels at scale 1, growing with the scale like the rest of the dialog.
    m_label->setStyleSheet(QStringLiteral("QLabel { font-size:%1px; }").arg(ZanGui::Scaler(this).px(12)));

    auto *buttons = new QDialogButtonBox(this);
    m_startButton = buttons->addButton(tr("Start"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &FirmwareUpdateDialog::startFirmwareUpdate);
    connect(buttons, &QDialogButtonBox::rejected, this, &FirmwareUpdateDialog::reject);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    connect(m_closeButton, &QPushButton::clicked, this, &FirmwareUpdateDialog::accept);
    m_pages->addWidget(pageOf(buttons, {}, this));
    m_pages->addWidget(pageOf(m_progressBar, {}, this));
    m_pages->addWidget(pageOf(m_closeButton, Qt::AlignRight, this));

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_label);
    layout->addStretch();
    layout->addLayout(m_pages);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    connect(uploader, &Zan::FirmwareUploader::logOutputAvailable, this, &FirmwareUpdateDialog::updateStateLabel);
    connect(uploader, &Zan::FirmwareUploader::transferProgressed, this, &FirmwareUpdateDialog::updateProgressBar);
    connect(uploader, &Zan::FirmwareUploader::finished, this, &FirmwareUpdateDialog::onUpdateFinished);
}

void FirmwareUpdateDialog::setTargetFirmwareVersion(const Zan::FirmwareVersionNumber &target)
{
    const Zan::FirmwareVersionNumber current = m_device->firmwareVersion();
    QString sentence;
    if (target > current) {
        sentence = tr("<p>You are about to update the firmware on \"%1\" from version %2 to version %3.</p>")
                       .arg(m_device->name(), current.toDisplayString(), target.toDisplayString());
        m_startButton->setText(tr("Start Update"));
    } else if (target < current) {
        sentence = tr("<p>You are about to <strong>downgrade</strong> \"%1\" from firmware version %2 to version "
                      "%3.</p>")
                       .arg(m_device->name(), current.toDisplayString(), target.toDisplayString());
        m_startButton->setText(tr("Downgrade Firmware"));
    } else {
        sentence = tr("<p>You are about to <strong>reinstall firmware version %1</strong> on %2.</p>")
                       .arg(target.toDisplayString(), m_device->name());
        m_startButton->setText(tr("Reinstall Firmware"));
    }
    m_label->setText(sentence + QLatin1String(WarningText));
}

void FirmwareUpdateDialog::updateStateLabel(const QString &text)
{
    m_label->setText(text);
}

void FirmwareUpdateDialog::updateProgressBar(double fraction)
{
    m_progressBar->setValue(int(std::lround(fraction * 100)));
}

void FirmwareUpdateDialog::onUpdateFinished(Zan::FirmwareUploader::Status status)
{
    m_running = false;
    m_outcome = status == Zan::FirmwareUploader::Success ? Outcome::Succeeded : Outcome::Failed;
    m_pages->setCurrentIndex(DonePage);
    m_closeButton->setFocus();
}

void FirmwareUpdateDialog::startFirmwareUpdate()
{
    if (m_running || m_outcome != Outcome::NotStarted)
        return;
    m_running = true;
    m_pages->setCurrentIndex(RunningPage);
    m_uploader->performUpdateProcedure(m_device, nullptr, true);
}

void FirmwareUpdateDialog::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}
