// The placements of a system's components read once, against the path that asks the scenario and
// the library again for every part it uses.

#include "support/logcapture.h"
#include "support/riggedsystemsfixture.h"
#include "support/samebits.h"

#include "qel/scenario/systemplacement.h"

#include <gtest/gtest.h>

namespace {

using Qel::Kep::ComponentChain;
using Qel::Kep::ComponentPlacement;
using RiggedSystems::plainChainOf;

// Compares without a tolerance, as do the helpers built on it: the two ways of reading must do the
// same arithmetic in the same order, because even a rounding difference counts as a mismatch.
bool samePoint(const Zan::Point &a, const Zan::Point &b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

bool samePlacement(const ComponentPlacement &a, const ComponentPlacement &b)
{
    return samePoint(a.groundPosition, b.groundPosition) && samePoint(a.move, b.move) && sameBits(a.phiDeg, b.phiDeg)
           && sameBits(a.thetaDeg, b.thetaDeg) && sameBits(a.psiDeg, b.psiDeg) && a.turnedOnGround == b.turnedOnGround;
}

// Compares the stored sines and cosines of all three axes as well as angleY, so a matrix derived
// in another way shows up even where the angle is the same.
bool sameTrafo(const Zan::AffineTransformation &a, const Zan::AffineTransformation &b)
{
    return samePoint(a.origin(), b.origin()) && sameBits(a.angleY(), b.angleY()) && a.mirrorZ() == b.mirrorZ()
           && sameBits(a.sinX(), b.sinX()) && sameBits(a.cosX(), b.cosX()) && sameBits(a.sinY(), b.sinY())
           && sameBits(a.cosY(), b.cosY()) && sameBits(a.sinZ(), b.sinZ()) && sameBits(a.cosZ(), b.cosZ());
}

void expectSameChain(const ComponentChain &read, const ComponentChain &plain)
{
    EXPECT_EQ(read.systemCategory, plain.systemCategory);
    EXPECT_EQ(read.stackedUpwards, plain.stackedUpwards);
    EXPECT_TRUE(sameBits(read.clusterMountAngleDeg, plain.clusterMountAngleDeg));
    // Guards the indexing below. A failed assertion returns from this helper only, so the calling
    // test still goes on to compare the transforms.
    ASSERT_EQ(read.links.size(), plain.links.size());
    for (int i = 0; i < read.links.size(); ++i) {
        EXPECT_TRUE(samePlacement(read.links[i].placement, plain.links[i].placement)) << "link " << i;
        EXPECT_TRUE(sameBits(read.links[i].mountAngleDeg, plain.links[i].mountAngleDeg)) << "link " << i;
        EXPECT_TRUE(samePoint(read.links[i].pivotToNext, plain.links[i].pivotToNext)) << "link " << i;
    }
    ASSERT_EQ(read.elements.size(), plain.elements.size());
    for (int i = 0; i < read.elements.size(); ++i) {
        const Qel::Kep::ClusterPlacement &a = read.elements[i];
        const Qel::Kep::ClusterPlacement &b = plain.elements[i];
        EXPECT_TRUE(samePlacement(a.placement, b.placement) && samePoint(a.position, b.position)
                    && sameBits(a.phiDeg, b.phiDeg) && sameBits(a.thetaDeg, b.thetaDeg) && sameBits(a.psiDeg, b.psiDeg))
            << "element " << i;
    }
}

using SystemPlacementTest = RiggedSystemsTest;

// Every system's chain and transforms as the plain reading finds them, bit for bit, with the same
// messages in the same order; the chain built from entries a caller read itself is the same again.
TEST_F(SystemPlacementTest, ReadOnceIsThePlainReadingBitForBit)
{
    for (const RiggedSystemCase &c : riggedCases()) {
        SCOPED_TRACE(c.name);
        Qel::LoudspeakerSystemObject *s = riggedSystem(c);
        ASSERT_TRUE(s);
        QStringList plainLog;
        ComponentChain plain;
        {
            // The inner block ends this capture before the next one begins, so each log holds the
            // messages of one reading only. The chain and the log are declared outside because
            // they are compared later.
            LogCapture log;
            plain = plainChainOf(s);
            plainLog = log.messages({QtWarningMsg, QtCriticalMsg});
        }
        LogCapture log;
        const ComponentChain read = Qel::Kep::componentChainOf(s);
        // Comparing the lists covers number, order and text of the warnings and critical messages,
        // so a part that is read once must still complain as often as one that is read repeatedly.
        EXPECT_EQ(log.messages({QtWarningMsg, QtCriticalMsg}), plainLog);
        expectSameChain(read, plain);

        // One overload works from the plain chain and the other reads the system itself, so this
        // covers the whole way from system to transforms.
        const QVector<Zan::AffineTransformation> plainTrafos = Qel::Kep::componentTrafos(plain);
        const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafos(s);
        ASSERT_EQ(trafos.size(), plainTrafos.size());
        for (int i = 0; i < trafos.size(); ++i)
            EXPECT_TRUE(sameTrafo(trafos[i], plainTrafos[i])) << "component " << i;
        // Takes the system out again before the next case sets up its own.
        s->remove();
    }
}

// The cases reach what they are there for: tilts, both directions, clusters and the unknown type.
TEST_F(SystemPlacementTest, TheCasesCoverTheShapes)
{
    int standing = 0, hanging = 0, clusters = 0, unknown = 0, tilted = 0;
    for (const RiggedSystemCase &c : riggedCases()) {
        Qel::LoudspeakerSystemObject *s = riggedSystem(c);
        ASSERT_TRUE(s) << c.name;
        // A fresh capture for each case, so a warning is counted only for the system that caused
        // it, and once however often it repeats.
        LogCapture log;
        const ComponentChain chain = Qel::Kep::componentChainOf(s);
        // Each condition adds 0 or 1 per system. Category 0 with more than one link counts as
        // standing when stacked upwards and as hanging otherwise, so a single cabinet counts as
        // neither.
        standing += chain.systemCategory == 0 && chain.stackedUpwards && chain.links.size() > 1;
        hanging += chain.systemCategory == 0 && !chain.stackedUpwards && chain.links.size() > 1;
        clusters += !chain.elements.isEmpty() && chain.clusterMountAngleDeg != 0.0;
        unknown += log.has(QtWarningMsg, {"Geometry requested for unknown LCO category"});
        // Counts links, not systems: one system with three tilted links adds 3. A link needs both
        // an angle and a pivot with a height, so a mount angle alone is not enough.
        for (const Qel::Kep::ChainLink &link : chain.links)
            tilted += link.mountAngleDeg != 0.0 && link.pivotToNext.z != 0.0;
        s->remove();
    }
    // Lower bounds, so new cases can be added freely, while removing or changing one may drop a
    // shape below what the comparison above relies on.
    EXPECT_GE(standing, 2);
    EXPECT_GE(hanging, 3);
    EXPECT_GE(clusters, 2);
    EXPECT_GE(unknown, 3);
    EXPECT_GE(tilted, 4);
}

} // namespace
