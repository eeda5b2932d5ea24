/*
 * Builds a modal dialog with the notes of newer releases and opens web pages through a replaceable
 * function. show() fills in the texts and then blocks in exec() until the dialog closes; the two
 * page buttons open their page first and then close it. The constructor puts only placeholder text
 * in the label, so setVersions() has to run before the dialog is seen.
 */
#include "app/start/softwareupdatenotificationdialog.h"

#include "app/common/kepconfig.h"
#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// An empty list gives a single "-", so a heading is never left with nothing under it.
QString noteList(const QStringList &notes)
{
    if (notes.isEmpty())
        return QStringLiteral("<ul><li>-</li></ul>");
    QString html = QStringLiteral("<ul>");
    for (const QString &note : notes)
        html += QStringLiteral("<li>%1</li>").arg(note);
    return html + QStringLiteral("</ul>");
}

} // namespace

SoftwareUpdateNotificationDialog::SoftwareUpdateNotificationDialog(const QString &siteBase, QWidget *parent)
    : QDialog(parent), m_siteBase(siteBase), m_open(&QDesktopServices::openUrl)
{
    setObjectName(QStringLiteral("SoftwareUpdateNotificationDialog"));
    setWindowTitle(tr("Software Update Available"));
    resize(ZanGui::Scaler(this).size(QSize(400, 300)));
    auto *layout = new QVBoxLayout(this);
    m_info = new QLabel(tr("You are currently using version ABC, but version XYZ is available for download:"));
    m_info->setObjectName(QStringLiteral("infoLabel"));
    m_info->setWordWrap(true);
    layout->addWidget(m_info);
    m_changelog = new QTextBrowser;
    m_changelog->setObjectName(QStringLiteral("changelogBrowser"));
    m_changelog->setToolTip(tr("Corvana System Changelog"));
    // A click on a link in the notes then neither replaces the shown changelog nor opens a page.
    m_changelog->setOpenLinks(false);
    layout->addWidget(m_changelog);
    auto *buttons = new QHBoxLayout;
    auto *changelog = new QPushButton(tr("View Complete Changelog"));
    changelog->setObjectName(QStringLiteral("viewChangelogButton"));
    auto *download = new QPushButton(tr("Download Latest Version"));
    download->setObjectName(QStringLiteral("downloadButton"));
    download->setDefault(true);
    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    // The two page buttons share the spare width equally; Close keeps its own size.
    buttons->addWidget(changelog, 1);
    buttons->addWidget(download, 1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(changelog, &QPushButton::clicked, this, &SoftwareUpdateNotificationDialog::showChangelogAndClose);
    connect(download, &QPushButton::clicked, this, &SoftwareUpdateNotificationDialog::downloadLatestAndClose);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// The texts must be set first, as exec() does not return until the dialog is closed.
void SoftwareUpdateNotificationDialog::show(const QVector<SystemUpdateChecker::Version> &versions)
{
    setVersions(versions);
    exec();
}

// Offers the last element, so the list has to run from older to newer: with 1.1 and 1.2 it names
// 1.2. Where assertions are compiled out, an empty list leaves the offered version blank.
void SoftwareUpdateNotificationDialog::setVersions(const QVector<SystemUpdateChecker::Version> &versions)
{
    Q_ASSERT(!versions.isEmpty());
    m_info->setText(tr("We have version %1 available for download (you're currently using %2).")
                        .arg(versions.isEmpty() ? QString() : versions.last().name, QCoreApplication::applicationVersion()));
    m_changelog->setHtml(changelogHtml(versions));
}

// Keeps the order of the list. A release without notes in all three groups is skipped, but one
// with notes in a single group still shows all three headings, the others with "-".
QString SoftwareUpdateNotificationDialog::changelogHtml(const QVector<SystemUpdateChecker::Version> &versions)
{
    QString html = tr("<h1>Changelog</h1>");
    for (const SystemUpdateChecker::Version &version : versions) {
        if (version.description.isEmpty() && version.descriptionDesigner.isEmpty() && version.descriptionKep.isEmpty())
            continue;
        html += QStringLiteral("<h2>%1</h2>").arg(version.name);
        html += tr("<h4>Manager / Controller</h4>") + noteList(version.description);
        html += tr("<h4>System Designer</h4>") + noteList(version.descriptionDesigner);
        html += QStringLiteral("<h4>%1</h4>").arg(Config::Kep::ModuleName) + noteList(version.descriptionKep);
    }
    return html;
}

// Asks the page for changes since the running version: for 2.0 the query is
// "since=2.0&show=designer,kep". The application version must be set by then.
void SoftwareUpdateNotificationDialog::showChangelog()
{
    const QString modules = QStringList{QStringLiteral("designer"), QStringLiteral("kep")}.join(QLatin1Char(','));
    m_open(QUrl(m_siteBase + QStringLiteral("/changelog.html?since=%1&show=%2")
                                 .arg(QCoreApplication::applicationVersion(), modules)));
}

void SoftwareUpdateNotificationDialog::showChangelogAndClose()
{
    showChangelog();
    close();
}

void SoftwareUpdateNotificationDialog::downloadLatestAndClose()
{
    m_open(QUrl(m_siteBase + QStringLiteral("/") + QStringLiteral("current-mac.php")));
    close();
}

// Replaces the desktop services for both pages. The function must not be empty, since the calls do
// not check it and an empty std::function throws.
void SoftwareUpdateNotificationDialog::setUrlOpener(UrlOpener opener)
{
    m_open = std::move(opener);
}
