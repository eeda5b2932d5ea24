// The log view with a log, and over a log file that cannot be read.

#include "app/common/logfileview.h"
#include "gallery/app/gallery.h"

#include <QFile>
#include <QTemporaryDir>

CORVANA_GALLERY_PAGES("common")
{
    // Declared before both views, so the folder is removed only after they are destroyed.
    QTemporaryDir folder;
    const QString log = QDir(folder.path()).filePath(QStringLiteral("session.log"));
    QFile file(log);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("2026-12-19 08:01:12.114 [Info] corvana.app: Starting Zelvo Corvana , version 0.1.0\n"
                   "2026-12-19 08:01:12.380 [Debug] corvana.sync: Init IP polling...\n"
                   "2026-12-19 08:01:13.020 [Info] corvana.sync: Found device \"Jov Rack\" at 127.0.0.1\n"
                   "2026-12-19 08:01:14.551 [Warning] corvana.sync: Device \"Krel Rack\" did not answer in time\n"
                   "2026-12-19 08:02:40.007 [Info] corvana.scenario: Tmp DB opened\n");
        // Closing flushes the buffered text, so the refresh below finds all five entries on disk.
        file.close();
    }
    // Answers false for every string; both views share it.
    const auto none = [](const QString &) { return false; };
    LogFileView withLog(log, none);
    withLog.refresh();
    gallery.save(&withLog, QStringLiteral("log-view"), QSize(736, 446));
    // Nothing creates missing.log in this fresh folder, so the path is sure to fail on opening
    // without any change to file permissions.
    LogFileView unreadable(QDir(folder.path()).filePath(QStringLiteral("missing.log")), none);
    unreadable.refresh();
    gallery.save(&unreadable, QStringLiteral("log-view-unreadable"), QSize(736, 446));
}
