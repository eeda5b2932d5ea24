#pragma once

// The rigging scenario with listener areas: a new rectangle is a 10 m square that starts at its
// position and runs along +x, y from 5 m below to 5 m above it.

#include "support/loudspeakerfixture.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "support/persistentobjectaccess.h"

class AudienceTest : public LoudspeakerTest
{
protected:
    void SetUp() override
    {
        LoudspeakerTest::SetUp();
        listeners = manager->part<Qel::ListenerObjectsModel>();
        ASSERT_NE(listeners, nullptr);
    }

    Qel::ListenerObject *addListener(Qel::Kep::ListenerObjectType type, double xM, double yM, double zM) const
    {
        const int id = listeners->addListenerObject(type);
        Qel::ListenerObject *object = listeners->listenerObject(listeners->rowById(id));
        EXPECT_NE(object, nullptr);
        Qel::writeText(*object, QStringLiteral("pos_x"), xM);
        Qel::writeText(*object, QStringLiteral("pos_y"), yM);
        Qel::writeText(*object, QStringLiteral("pos_z"), zM);
        return object;
    }

    Qel::ListenerAreaObject *addArea(double xM, double yM, double zM = 0.0) const
    {
        return qobject_cast<Qel::ListenerAreaObject *>(addListener(Qel::Kep::ListenerObjectType::Rectangle, xM, yM, zM));
    }

    // A system of one cabinet at that place, aiming at the azimuth (along (cos φ, −sin φ)).
    Qel::LoudspeakerSystemObject *placedSystem(const QString &type, const QVector3D &posM, double dirPhiDeg = 0.0)
    {
        Qel::LoudspeakerSystemObject *s = system(addSystem(type));
        EXPECT_NE(s, nullptr);
        Qel::writeText(*s, QStringLiteral("ls.pos_x"), double(posM.x()));
        Qel::writeText(*s, QStringLiteral("ls.pos_y"), double(posM.y()));
        Qel::writeText(*s, QStringLiteral("ls.pos_z"), double(posM.z()));
        Qel::writeText(*s, QStringLiteral("ls.dir_phi"), dirPhiDeg);
        return s;
    }

    Qel::ListenerObjectsModel *listeners = nullptr;
};
