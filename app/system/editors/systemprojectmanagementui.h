#pragma once

#include "app/common/projectfiles.h"

#include "qel/store/scenariodbmanager.h"

#include <functional>

// The system window's project files: the working scenario of the scenario database manager tied to a
// ".cvp" file, kept in the settings group "system".
class SystemProjectManagementUI : public ProjectFiles
{
    Q_OBJECT

public:
    // Makes the read-only manager that classifies a file before it is read. The default carries the
    // working manager's libraries only; a program whose models need more parts (the speaker library)
    // hands in a maker that registers them.
    using ReadonlyMaker = std::function<Qel::ScenarioDbManager::Ptr(const QString &fileName)>;

    SystemProjectManagementUI(Qel::ScenarioDbManager *manager, QWidget *window);
    ~SystemProjectManagementUI() override;

    void setReadonlyMaker(ReadonlyMaker maker) { m_readonlyMaker = std::move(maker); }

    // False when the user cancelled.
    bool newProject();
    OpenResult tryOpenTempFile(const QString &fileName);

protected:
    void writeProject(const QString &fileName, std::function<void(bool written)> done) override;
    OpenResult readProject(const QString &fileName, bool *repaired) override;
    OpenResult readTemporaryProject(const QString &fileName, bool *repaired) override;
    QString saveAsProposal() const override;

private:
    Qel::ScenarioDbManager *m_manager;
    ReadonlyMaker m_readonlyMaker;
};
