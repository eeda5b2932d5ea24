/*
 * Guards the opening of two working databases with marker files and moves a database aside as a
 * rescue point when it has to be reset. The steps before opening ask first and move the file only
 * when the user agrees; the steps after opening move it at once and then tell the user. Both ways
 * end in dump(), which moves the file before it touches the settings, so a failed move leaves the
 * settings as they were. Names of rescue points are built and parsed here, and both directions
 * depend on TimeFormat and on the dash after the tag.
 */
#include "app/common/rescuepoints.h"

#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/logging.h"
#include "qel/project/dbmanager.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/common/appdatasubdir.h"
#include "zan/common/filehelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Rescue {

namespace {

// The context must be the one the translations are filed under; with another one the lookup falls
// back to the source text.
QString tr(const char *text)
{
    return QCoreApplication::translate("JovManagerWindow", text);
}

bool askReset(QWidget *parent, const QString &title, const QString &text, const QString &resetText)
{
    const Prompter::Box box{Prompter::Icon::Critical, title, text, {}, {},
                            {{resetText, Prompter::Role::Accept}, {tr("Retry Starting without Reset"), Prompter::Role::Reject}},
                            0};
    // A result of 0 is taken as the reset button, the first in the list, so the order of the
    // buttons and this comparison belong together.
    return Prompter::current().show(parent, box) == 0;
}

// One box for a rescue point that could not be made: nothing was reset.
void tellNotMoved(QWidget *parent, const QString &path)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, tr("Rescue Point Not Created"),
                             tr("\"%1\" could not be moved into the rescue folder \"%2\", so nothing was reset. "
                                "Close other programs that may use the file, then start again.")
                                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(rescueDir().path())));
}

bool dump(QWidget *parent, const QString &path, const QString &tag, const QString &settingsGroup)
{
    if (moveToRescueDir(path, tag).isEmpty()) {
        tellNotMoved(parent, path);
        return false;
    }
    QSettings settings;
    if (!settingsGroup.isEmpty())
        settings.beginGroup(settingsGroup);
    settings.remove(QStringLiteral("projectFnam"));
    settings.remove(QStringLiteral("isProjectDirty"));
    return true;
}

} // namespace

// Builds only the file object: nothing changes on disk until the caller opens or removes it. The
// tag "dev" gives the name "STARTUPdev".
std::unique_ptr<QFile> startupMarkerFile(const QString &tag)
{
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    return std::make_unique<QFile>(data.absoluteFilePath(QStringLiteral("STARTUP") + tag));
}

bool hasStartupMarker(const QString &tag)
{
    return startupMarkerFile(tag)->exists();
}

void createStartupMarker(const QString &tag)
{
    const std::unique_ptr<QFile> marker = startupMarkerFile(tag);
    // The data folder may be missing on a first start, and open() does not create folders.
    QDir().mkpath(QFileInfo(*marker).path());
    // Opening for writing is enough to create the empty file. A failure is only logged and
    // start-up goes on, but the next start then finds no marker.
    if (!marker->open(QIODevice::WriteOnly))
        qCWarning(lcApp) << "Failed to create the start-up marker" << marker->fileName() << marker->errorString();
    marker->close();
}

void removeStartupMarker(const QString &tag)
{
    // A marker that is already gone is no error: remove() returns false and the result is ignored.
    startupMarkerFile(tag)->remove();
}

QDir rescueDir()
{
    return Zan::appDataSubDir(QStringLiteral("rescue"));
}

QString rescuePointName(const QString &tag, const QDateTime &time)
{
    // The format separates the time with underscores; a colon would not be allowed in a Windows
    // file name.
    return QStringLiteral("%1-%2").arg(tag, time.toString(TimeFormat));
}

// For the tag "kep" the stamp starts at position 4 and takes 19 characters, the length of
// TimeFormat itself. A format whose output is longer or shorter than its pattern would break this
// cut.
QDateTime rescuePointTime(const QString &fileName, const QString &tag)
{
    // The stamp alone: a point made in a second that had one already carries a number after it.
    return QDateTime::fromString(fileName.mid(tag.size() + 1).left(TimeFormat.size()), TimeFormat);
}

QString moveToRescueDir(const QString &path, const QString &tag)
{
    const QString base = rescueDir().filePath(rescuePointName(tag, QDateTime::currentDateTime()));
    // QFile::rename() does not overwrite, so without a free name a second point made in the same
    // second would fail.
    const QString target = Zan::firstFreeFileName(base, QString(), QStringLiteral("-%1"));
    qCDebug(lcApp) << "Moving" << path << "to" << target;
    // The database should be closed by now: on Windows an open file can usually not be renamed.
    if (!QFile::rename(path, target)) {
        qCWarning(lcApp) << "Failed to move" << path << "to" << target;
        return {};
    }
    return target;
}

bool runRescueBeforeOpeningDb(QWidget *parent)
{
    const QString app = QCoreApplication::applicationName();
    if (!askReset(parent, tr("%1 Startup Problem").arg(app),
                  tr("It seems that %1 couldn't complete startup the last time. To solve this problem, it may be "
                     "necessary to reset the application state. In this case, a rescue point is created which can help "
                     "in restoring your work later.")
                      .arg(app),
                  tr("Reset Application State")))
        return false;
    dumpDeveloperRescue(parent);
    return true;
}

bool runRescueAfterOpeningDb(QWidget *parent)
{
    // On failure dump() has already shown its box, so no second one follows.
    if (!dumpDeveloperRescue(parent))
        return false;
    Prompter::current().tell(parent, Prompter::Icon::Critical,
                             tr("%1 Application State Unreadable").arg(QCoreApplication::applicationName()),
                             tr("The current application state cannot be read by this version. It is now reset. A "
                                "rescue point is created that may allow restoring the old state with the proper "
                                "application version."));
    return true;
}

bool runRescueBeforeOpeningScenario(QWidget *parent)
{
    if (!askReset(parent, tr("KEP Startup Problem"),
                  tr("It seems that %1 couldn't complete startup the last time. To solve this problem, it may be "
                     "necessary to reset its state. In this case, a rescue point is created which can help in restoring "
                     "your work later.")
                      .arg(Config::Kep::ModuleName),
                  tr("Reset KEP State")))
        return false;
    dumpScenarioRescue(parent);
    return true;
}

// The flag chooses only the text of the box; the file is moved the same way in both cases.
bool runRescueAfterOpeningScenario(QWidget *parent, bool damaged)
{
    if (!dumpScenarioRescue(parent))
        return false;
    if (damaged) {
        // A single arg() fills both places of %1 in the longer text.
        Prompter::current().tell(parent, Prompter::Icon::Critical, tr("%1 State Damaged").arg(Config::Kep::ModuleName),
                                 tr("The current state of %1 is damaged and cannot be used. It is set aside as a "
                                    "rescue point, and %1 starts with an empty project.")
                                     .arg(Config::Kep::ModuleName));
        return true;
    }
    Prompter::current().tell(parent, Prompter::Icon::Critical, tr("%1 State Unreadable").arg(Config::Kep::ModuleName),
                             tr("The current state of %1 cannot be read by this version. It is now reset. A rescue point "
                                "is created that may allow restoring the old state with the proper application version.")
                                 .arg(Config::Kep::ModuleName));
    return true;
}

bool dumpDeveloperRescue(QWidget *parent)
{
    // The tag decides which list shows the point: a RescuePointsModel made with "sd" looks for
    // files named "sd-*".
    return dump(parent, Qel::DbManager::standardProjectFnam(), DesignerTag, QString());
}

bool dumpScenarioRescue(QWidget *parent)
{
    return dump(parent, Qel::ScenarioDbManager::standardProjectFnam(), ScenarioTag, QStringLiteral("system"));
}

} // namespace Rescue
