#pragma once

// Start-up markers and rescue points of the two working databases: the designer's project and the
// system-design module's scenario. A marker exists only while its database (or its module window) is
// being opened; finding it at the next start means that opening did not finish. Before a working database
// is reset it is moved into the folder "rescue" of the application data folder as a rescue point.

#include <QDateTime>
#include <QDir>
#include <QString>

#include <memory>

class QFile;
class QWidget;

namespace Rescue {

// Marker tags.
inline const QString DesignerMarker = QStringLiteral("dev");
inline const QString ScenarioMarker = QStringLiteral("sce");
// Rescue point tags.
inline const QString DesignerTag = QStringLiteral("sd");
inline const QString ScenarioTag = QStringLiteral("kep");
// The time stamp of a rescue point's name.
inline const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH_mm_ss");

// "STARTUP<tag>" in the application data folder; the caller owns the file. Only its existence counts.
std::unique_ptr<QFile> startupMarkerFile(const QString &tag);
bool hasStartupMarker(const QString &tag);
void createStartupMarker(const QString &tag);
void removeStartupMarker(const QString &tag);

// The rescue folder, created when missing.
QDir rescueDir();
// "<tag>-<time>" in TimeFormat.
QString rescuePointName(const QString &tag, const QDateTime &time);
// The time a rescue point's name carries after "<tag>-"; invalid when it has none.
QDateTime rescuePointTime(const QString &fileName, const QString &tag);

// Moves the file into the rescue folder under the rescue name of now, or the first free name after it when
// a point of that second exists; the new path, empty when the move failed (the file then stays).
QString moveToRescueDir(const QString &path, const QString &tag);

// The start-up steps, each through the prompter. The questions answer whether the user chose the reset;
// the reset and the unreadable-state steps answer whether the rescue point was made. When it was not, one
// box says so, nothing is reset, and the caller must not open (and so rewrite) that working file again.
bool runRescueBeforeOpeningDb(QWidget *parent);
bool runRescueAfterOpeningDb(QWidget *parent);
bool runRescueBeforeOpeningScenario(QWidget *parent);
// damaged: the working database failed SQLite's check (the box says so) rather than being unreadable
// by this version.
bool runRescueAfterOpeningScenario(QWidget *parent, bool damaged = false);
// Move the working file into the rescue folder and drop "projectFnam" and "isProjectDirty" (top level for
// the designer, group "system" for the scenario); false, with one box and the settings kept, when the
// file could not be moved.
bool dumpDeveloperRescue(QWidget *parent);
bool dumpScenarioRescue(QWidget *parent);

} // namespace Rescue
