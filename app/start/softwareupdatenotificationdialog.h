#pragma once

#include "app/start/systemupdatechecker.h"

#include <QDialog>

#include <functional>

class QLabel;
class QTextBrowser;

// Shows the change notes of the newer releases and links to the complete changelog and the download page.
class SoftwareUpdateNotificationDialog : public QDialog
{
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    // The site base as the checker was given it; the pages open through the desktop services.
    explicit SoftwareUpdateNotificationDialog(const QString &siteBase, QWidget *parent = nullptr);

    using QDialog::show;
    // Fills the texts and runs the dialog modally; the list holds at least one version.
    void show(const QVector<SystemUpdateChecker::Version> &versions);
    // The texts of show, without running the dialog.
    void setVersions(const QVector<SystemUpdateChecker::Version> &versions);
    static QString changelogHtml(const QVector<SystemUpdateChecker::Version> &versions);

    void showChangelog();
    void showChangelogAndClose();
    void downloadLatestAndClose();
    void setUrlOpener(UrlOpener opener);

private:
    QString m_siteBase;
    UrlOpener m_open;
    QLabel *m_info;
    QTextBrowser *m_changelog;
};
