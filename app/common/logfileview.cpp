/*
 * A dialog that shows the log file as text and exports the logs to a zip file. Building it creates
 * the widgets alone; the text appears when refresh runs, from its button or from a caller. A
 * failed read travels from readLogContent to refresh as an exception and ends as a message in the
 * text area with the export switched off. Exporter and file chooser are exchangeable functions, so
 * the dialog can work without the real logger or a real file dialog.
 */
#include "app/common/logfileview.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "zan/common/filelogger.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A type of its own, so that refresh catches a failed read and lets other errors pass.
class NoLogException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// The file name is taken once, while the exporter asks for the logger again at each export and
// reports failure when there is none. Without a logger the name is empty, which readLogContent
// treats as unreadable.
LogFileView::LogFileView(QWidget *parent)
    : LogFileView(Zan::FileLogger::instance() ? Zan::FileLogger::instance()->fileName() : QString(),
                  [](const QString &zipFile) {
                      const Zan::FileLogger *logger = Zan::FileLogger::instance();
                      return logger && logger->exportLogsToZipfile(zipFile);
                  },
                  parent)
{
}

LogFileView::LogFileView(const QString &logFile, std::function<bool(const QString &)> exporter, QWidget *parent)
    : QDialog(parent), m_logFile(logFile), m_exporter(std::move(exporter)), m_chooser(&ZanGui::getSaveFileName)
{
    build();
}

LogFileView::~LogFileView() = default;

// Widgets are made without a parent; the layout set on the dialog gives them to it, and Qt deletes
// them with the dialog.
void LogFileView::build()
{
    setObjectName(QStringLiteral("LogFileView"));
    setWindowTitle(tr("KEP Logfile"));
    resize(ZanGui::Scaler(this).size(QSize(736, 446)));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("textView"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lets Tab move on to the buttons instead of staying in the text.
    m_text->setTabChangesFocus(true);
    layout->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    auto *refreshButton = new QPushButton(tr("Refresh"));
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_export = new QPushButton(tr("Export..."));
    m_export->setObjectName(QStringLiteral("exportButton"));
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    refreshButton->setIcon(style->icon(QStringLiteral("exchange32"), Zan::IconColourScheme::Button));
    m_export->setIcon(style->icon(QStringLiteral("bag32"), Zan::IconColourScheme::Button));
    buttons->addWidget(refreshButton);
    buttons->addWidget(m_export);
    layout->addLayout(buttons);
    connect(refreshButton, &QPushButton::clicked, this, &LogFileView::refresh);
    connect(m_export, &QPushButton::clicked, this, &LogFileView::exportLogs);
}

// Reads the whole file anew at each call and throws NoLogException when there is no name or the
// file cannot be opened.
QString LogFileView::readLogContent() const
{
    QFile file(m_logFile);
    if (m_logFile.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw NoLogException("Failed to read logfile.");
    QByteArray bytes = file.readAll();
    // The text ends at the first zero byte; what follows it is not shown.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

// The function must be callable, since exportLogs calls it without a test.
void LogFileView::setSaveFileChooser(SaveFileChooser chooser)
{
    m_chooser = std::move(chooser);
}

void LogFileView::refresh()
{
    // Cleared first, so that a repeated refresh replaces the text instead of adding to it.
    m_text->clear();
    try {
        m_text->appendPlainText(readLogContent());
        // Switches the export on again after an earlier failed read.
        m_export->setEnabled(true);
    } catch (const NoLogException &) {
        m_text->appendPlainText(QStringLiteral("Failed to open logfile."));
        m_export->setEnabled(false);
    }
}

// Success is silent; a failure is both logged and shown to the user.
void LogFileView::exportLogs()
{
    // Suggests a file on the desktop named after organization and application, as in
    // "<organization> <application> - logs.zip".
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
            .filePath(QStringLiteral("%1 %2 - logs.zip").arg(QCoreApplication::organizationName(),
                                                               QCoreApplication::applicationName()));
    const QString name = m_chooser(this, tr("Export application logs"), suggested, tr("zip-Archives (*.zip)"));
    // An empty name means the user cancelled, so nothing is written and nothing reported.
    if (name.isEmpty())
        return;
    if (m_exporter(name))
        return;
    qCWarning(lcApp) << "Failed to export the logs to" << name;
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Export application logs"),
                             tr("The application logs could not be written to \"%1\".").arg(QDir::toNativeSeparators(name)));
}
