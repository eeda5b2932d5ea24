/*
 * Parses a rigging definition from a temporary file into a speaker library and hands that library
 * to the scenario manager, so that a test can add speaker system clusters and fetch each as an
 * object by the returned id.
 */
#pragma once

// A temporary scenario whose manager holds the speaker library with the invented rigging definition.

#include "support/scenariomodelsfixture.h"

#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/riggingdefinition.h"

class LoudspeakerTest : public ScenarioModelsTest
{
protected:
    void SetUp() override
    {
        ScenarioModelsTest::SetUp();
        // An empty string means success; a parse error ends SetUp here, before the library is
        // added.
        ASSERT_EQ(DsdTest::parseError(library, folder.write(QStringLiteral("rig.cvsd"), DsdTest::riggingDefinition())),
                  QString());
        manager->addPart(&library);
    }

    void TearDown() override
    {
        // The call is static, so its effect is not tied to this fixture's objects.
        Qel::LoudspeakerComponentObject::resetRadiatorBuilder();
        ScenarioModelsTest::TearDown();
    }

    int addSystem(const QString &system, const QString &setup = QString(), const QString &name = QStringLiteral("LS"))
    {
        return devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(system),
                                                DsdId::IdType<DsdId::ClusterSetupPhantom>(setup), name, Zan::DeviceUniqueId(0));
    }

    Qel::LoudspeakerSystemObject *system(int id) const { return device<Qel::LoudspeakerSystemObject>(id); }

    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
};
