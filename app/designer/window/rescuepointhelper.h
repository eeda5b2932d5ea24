#pragma once

#include "app/common/rescuepointsmodel.h"

class ProjectManagementUI;

namespace Qel {
class DCRUniversal;
}

// The designer's rescue points for the rescue-point list: project files named by tag and time stamp,
// described from their verification and restored as untitled projects.
class RescuePointHelper : public RescuePointsModel::Helper
{
public:
    RescuePointHelper(const QString &tag, const Qel::DCRUniversal *repository, ProjectManagementUI *projects);

    RescuePointsModel::PointInfo inspect(const QString &path) override;
    void restore(const QString &path) override;

private:
    QString m_tag;
    const Qel::DCRUniversal *m_repository;
    ProjectManagementUI *m_projects;
};
