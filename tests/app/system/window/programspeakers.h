#pragma once

// The program's system window with a loudspeaker system in its working scenario, as the tests through the
// program fixture need one.

#include "app/system/window/jovsystemwindow.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenariodbmanager.h"

#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QCoreApplication>

// Adds the built-in system of this id, named "Main", once the speaker library has loaded; null when it
// could not be added.
inline Qel::DeviceObject *addBuiltInSystem(JovSystemWindow *window, const QString &systemId)
{
    auto *devices = window->manager()->part<Qel::DevicesModel>();
    int id = -1;
    waitFor([&] {
        const auto *library = window->manager()->part<Qel::SpeakerLibrary>();
        if (!library || library->isLoadingSpeakers())
            return false;
        id = devices->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(systemId), QStringLiteral("Main"));
        return id >= 0;
    }, 20000);
    return id >= 0 ? devices->deviceObject(devices->rowById(id)) : nullptr;
}

inline Qel::LoudspeakerSystemObject *addRkLine(JovSystemWindow *window)
{
    return qobject_cast<Qel::LoudspeakerSystemObject *>(addBuiltInSystem(window, QStringLiteral("zelvo.rk.line")));
}

// The program's system window with an RK Line added and shown in its editors and views.
class RkLineProgramFixture : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        window = qobject_cast<JovSystemWindow *>(openSystemDesign());
        ASSERT_TRUE(window);
        line = addRkLine(window);
        ASSERT_TRUE(line);
        window->showDevice(line);
        QCoreApplication::processEvents();
    }

    JovSystemWindow *window = nullptr;
    Qel::LoudspeakerSystemObject *line = nullptr;
};
