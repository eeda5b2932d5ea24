/*
 * Describes a rescue point file for the list and opens it on request. The time comes from the file
 * name alone, while name, details and state come from verifying the file against the repository.
 * The repository and the project UI are held as plain pointers, so both must outlive the helper.
 */
#include "app/designer/window/rescuepointhelper.h"

#include "app/common/rescuepoints.h"
#include "app/designer/document/projectmanagementui.h"

#include "qel/project/dbmanager.h"
#include "zan/preset/devicespecmini.h"

#include <QCoreApplication>
#include <QFileInfo>

RescuePointHelper::RescuePointHelper(const QString &tag, const Qel::DCRUniversal *repository, ProjectManagementUI *projects)
    : m_tag(tag), m_repository(repository), m_projects(projects)
{
}

RescuePointsModel::PointInfo RescuePointHelper::inspect(const QString &path)
{
    RescuePointsModel::PointInfo info;
    // Skips the tag and one separator character: with a tag of three characters the time stamp
    // starts at index 4. A remainder that does not fit the format gives an invalid time.
    info.time = QDateTime::fromString(QFileInfo(path).fileName().mid(m_tag.size() + 1), Rescue::TimeFormat);
    const Qel::DbManager::VerifyResult result = Qel::DbManager::verifyFile(m_repository, path);
    info.name = result.deviceName;
    info.details = QObject::tr("<strong>DDD or Model Name</strong>: %1<br/>").arg(result.deviceName)
                   + QObject::tr("<strong>Full Model Id</strong>: %1<br/>").arg(result.toDeviceSpecMini().fullModelId())
                   + QObject::tr("<strong>File Version</strong>: %1<br/>").arg(result.fileVersion)
                   + QObject::tr("<strong>Status</strong>: %1<br/>").arg(Qel::DbManager::statusAsText(result.fileState))
                   + QObject::tr("<strong>Content</strong>: %n preset(s)<br/>", nullptr, result.presetCount);
    switch (result.fileState) {
    case Qel::DbManager::Okay:
        info.state = RescuePointsModel::Usable;
        break;
    case Qel::DbManager::NewerVersion:
        info.state = RescuePointsModel::FromNewerVersion;
        break;
    // Whatever is neither okay nor newer ends up here, so a state added later also counts as
    // unreadable.
    default:
        info.state = RescuePointsModel::Unreadable;
        break;
    }
    if (info.state != RescuePointsModel::Usable)
        info.reason = QObject::tr("A rescue point cannot be restored: %1").arg(Qel::DbManager::statusAsText(result.fileState));
    return info;
}

void RescuePointHelper::restore(const QString &path) { m_projects->openProjectFile(path, true); }
