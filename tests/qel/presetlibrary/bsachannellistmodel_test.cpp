/*
 * Checks that the channel list model has one row for each entry of a beam-steering system's
 * channel mapping, showing a readable element name and carrying the address in user roles. The
 * fixture extends a generated system definition by one setup, parses it into a speaker library,
 * joins the library to a temporary scenario, and then adds the system and asks the mapper for its
 * mapped speaker. The test reads the expected rows from the scenario object and afterwards
 * destroys the mapper to see what the list does when its speaker goes away.
 */
#include "qel/presetlibrary/bsachannellistmodel.h"

#include "qel/mapping/devicemapper.h"
#include "qel/mapping/mappedspeaker.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "support/deviceids.h"
#include "support/dsdsystemfile.h"
#include "support/projecttestsupport.h"

#include <QAbstractItemModelTester>
#include <QHostAddress>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// A scenario with a beam-steering system of the small definition's kind behind a mapper.
class BsaChannelListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The delay is a static setting that outlives this test, so TearDown has to put the
        // default back.
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, which
        // is fine because resetting an empty pointer does nothing.
        ASSERT_EQ(manager->stage(), 2);
        devices = manager->part<Qel::DevicesModel>();
        QJsonObject top = DsdSystemFile::definition(273);
        QJsonArray systems = top.value(QStringLiteral("speaker_systems")).toArray();
        QJsonObject system = systems.at(0).toObject();
        QJsonArray setups = system.value(QStringLiteral("setups")).toArray();
        setups.append(DsdSystemFile::setup(QStringLiteral("o"), {QStringLiteral("~.one")}));
        // Qt's JSON values are copies, so each edited level has to be written back into the one
        // above it: setups into the system, the system into the array, the array into the top
        // object. Without that the file would lack setup "o", which the system added below asks
        // for.
        system.insert(QStringLiteral("setups"), setups);
        systems.replace(0, system);
        top.insert(QStringLiteral("speaker_systems"), systems);
        const QString error = DsdTest::parseError(library, folder.write(QStringLiteral("beam.cvsd"), top));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        manager->addPart(&library);
        mapper = std::make_unique<Qel::DeviceMapper>(&deviceManager, manager.get(), nullptr);
        const int id = devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.line.sys")),
                                                        DsdId::IdType<DsdId::ClusterSetupPhantom>(QStringLiteral("o")),
                                                        QStringLiteral("Left"), 0xFFFF0101_uid);
        object = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
        ASSERT_NE(object, nullptr);
        speaker = qobject_cast<Qel::MappedSpeaker *>(mapper->mappedDevice(object));
        ASSERT_NE(speaker, nullptr);
    }

    void TearDown() override
    {
        // The mapper holds on to the scenario it was built with, so it goes first. The library is
        // a member and outlives both.
        mapper.reset();
        manager.reset();
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    Qel::DeviceManager deviceManager{const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                                     QHostAddress(QHostAddress::LocalHost)};
    std::unique_ptr<Qel::DeviceMapper> mapper;
    Qel::BeamLoudspeakerSystemObject *object = nullptr;
    Qel::MappedSpeaker *speaker = nullptr;
};

} // namespace

TEST_F(BsaChannelListModelTest, OneRowPerMappedChannelWithItsAddress)
{
    Qel::BsaChannelListModel model;
    // Rechecks the model whenever it signals a change; in Fatal mode an inconsistency aborts the
    // run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    model.setSpeaker(speaker);

    const QVector<Qel::Kep::ChannelAddr> mapping = object->channelMapping(true);
    // An empty mapping would let the loop below pass without checking a row.
    ASSERT_FALSE(mapping.isEmpty());
    ASSERT_EQ(model.rowCount(), mapping.size());
    const QVector<Qel::LoudspeakerComponentObject *> components = object->components();
    for (int r = 0; r < mapping.size(); ++r) {
        const Qel::Kep::ChannelAddr &a = mapping.at(r);
        const QModelIndex index = model.index(r, 0);
        EXPECT_EQ(index.data(Qt::UserRole).toInt(), a.dspIndex) << r;
        EXPECT_EQ(index.data(Qt::UserRole + 1).toInt(), a.channel) << r;
        EXPECT_FALSE(index.data(Qt::UserRole + 2).isValid());
        const Qel::SpeakerComponentDescription c = components.at(a.component)->speakerDescription();
        // The text joins the element name for the route, the component's index and its geometry
        // name: an element "LF" in component 2 with geometry "Top" would read "LF (Cmpt 2 - Top)".
        EXPECT_EQ(index.data().toString(),
                  QStringLiteral("%1 (Cmpt %2 - %3)").arg(c.elementName(a.route)).arg(a.component).arg(c.geometry.name));
    }

    // A speaker gone keeps the rows, named "-", until the next choice; null empties the list.
    mapper.reset();
    EXPECT_EQ(model.rowCount(), mapping.size());
    EXPECT_EQ(model.index(0, 0).data().toString(), "-");
    model.setSpeaker(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}
