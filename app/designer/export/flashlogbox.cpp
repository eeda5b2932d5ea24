/*
 * Runs one flash inside a modal dialog, wired to the preset manager's exports object by signals
 * and slots. exec() starts the flash and enters the event loop, output is added to the log as it
 * arrives, and the finish signal adds a result line and turns the one button from Cancel into
 * Close.
 */
#include "app/designer/export/flashlogbox.h"

#include "app/designer/document/presetexports.h"
#include "app/designer/document/presetmanager.h"
#include "app/logging.h"

#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

// The window flags leave out the close button, so the title bar offers none.
FlashLogBox::FlashLogBox(PresetManager *presetManager, int hardwareVersion, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint),
      m_presetManager(presetManager),
      m_log(new QPlainTextEdit),
      m_button(new QPushButton(tr("Cancel"))),
      m_hardwareVersion(hardwareVersion)
{
    setWindowTitle(tr("Flashing Device ..."));
    m_log->setMinimumSize(ZanGui::Scaler().size(QSize(470, 250)));
    m_log->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_log);
    layout->addWidget(m_button);

    connect(m_button, &QPushButton::clicked, this, &FlashLogBox::cancelRequested);
    connect(presetManager->exports(), &PresetExports::logOutputAvailable, this, &FlashLogBox::appendToLog);
    connect(presetManager->exports(), &PresetExports::flashProjectFinished, this, &FlashLogBox::allowClosing);
    connect(this, &FlashLogBox::cancelRequested, presetManager->exports(), &PresetExports::abortFlashProject);
}

int FlashLogBox::exec()
{
    // Has to come before QDialog::exec(), which returns only when the dialog ends. The constructor
    // has already made the connections, so output sent during this call reaches the log.
    m_presetManager->exports()->flashProject(m_hardwareVersion);
    return QDialog::exec();
}

void FlashLogBox::appendToLog(const QString &text)
{
    // insertText() adds no line break, so a chunk that ends in mid-line is continued by the next
    // one.
    m_log->textCursor().insertText(text);
}

QString FlashLogBox::resultText(int code)
{
    if (code == -1)
        return tr("<b>Failed to flash device.");
    // The code is shown in hexadecimal, padded with spaces to eight places: 26 appears as "1a"
    // after six spaces.
    if (code != 0)
        return tr("<b>Flash exited with error code %1.</b><br/><p>NOTE: This dialogue is used for flashing DSP modules "
                  "<i>without built-in USB connector</i>. To upload a project onto a device <i>with built-in USB "
                  "connector</i>, please use the option <b>Upload Designer Project</b> in the Device Menu inside the "
                  "%2 Manager window.</p>")
            .arg(code, 8, 16, QLatin1Char(' '))
            .arg(QCoreApplication::applicationName());
    return tr("<b>Flash finished successfully.</b>");
}

void FlashLogBox::allowClosing(int code)
{
    qCDebug(lcApp).noquote() << "Flash finished:" << QString::number(code, 16);
    m_log->appendHtml(resultText(code));
    // Drops the link to cancelRequested first; otherwise a click on Close would also ask for an
    // abort.
    m_button->disconnect(this);
    connect(m_button, &QPushButton::clicked, this, &QDialog::close);
    m_button->setText(tr("Close"));
}
