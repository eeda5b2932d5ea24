/*
 * Checks that a trial preset build accepts or refuses a component's filters for a given filterset
 * and preset type. The test writes one definition file, loads it into a library and runs a table
 * of cases against it. For each case trialBuild looks up the component, builds a dummy preset for
 * its first DSP and reduces the result to a string. The table then compares that string with the
 * expected start of the outcome, where an empty string stands for success.
 */
#include "qel/speakers/presetwriters.h"

#include "qel/preset/dcruniversal.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/dsdsystemfile.h"
#include "support/projecttestsupport.h"
#include "zan/common/exception.h"

#include <gtest/gtest.h>

namespace {

using Filterset = DsdId::IdType<DsdId::FiltersetPhantom>;

// What a trial build of a component's first DSP ends with: "" when it passes, else the error's kind and
// message.
QString trialBuild(const Qel::SpeakerLibrary &library, const QString &component, const QString &filterset,
                   Zan::PresetTypeId presetType)
{
    // A component without DSPs gives a text of its own instead of "", so it can't be mistaken for
    // a build that passed.
    const Qel::SpeakerComponentDescription description =
        library.componentForId(DsdId::IdType<DsdId::ComponentPhantom>(component));
    if (description.dsps.isEmpty())
        return QStringLiteral("no dsp");
    // The prefix records which kind of exception arrived, so a case pins down the error class as
    // well as the message. Exceptions of other kinds aren't turned into text and leave the
    // function.
    try {
        Qel::Kep::testBuildDummyPresetForDsp(description.dsps.first(), projectTestRepository(), &library,
                                             Filterset(filterset), presetType);
    } catch (const Zan::TreeItemError &e) {
        return QStringLiteral("tree: ") + e.message();
    } catch (const Zan::ConfigurationError &e) {
        return QStringLiteral("configuration: ") + e.message();
    }
    return QString();
}

TEST(DummyPresetBuild, FiltersResolveThroughTheFiltersetAndMustFitThePreset)
{
    // The folder is declared before the library and is therefore destroyed after it, so the file
    // stays on disk for the library's whole life.
    DsdTest::Folder folder;
    Qel::SpeakerLibrary library(projectTestRepository());
    ASSERT_TRUE(DsdTest::parseError(library, folder.write(QStringLiteral("s.cvsd"), DsdSystemFile::definition(257))).isEmpty());
    // The device type is the same 257 that the definition was made with, so this preset type
    // belongs to the device the file describes.
    const Zan::PresetTypeId systemType = Qel::DCRUniversal::kepPresetIdByDeviceId(Zan::DeviceTypeId(257));
    struct Case {
        const char *name;
        QString component;
        QString filterset;
        Zan::PresetTypeId presetType;
        QString outcome; // "" passes; else how the outcome begins
    };
    // The component "one" refers to its filter by the alias $lf, which resolves only through a
    // filterset that maps it, while "four" needs no filterset. In the case without a filterset the
    // expected text ends in "filterset " because the id printed there is empty.
    const Case cases[] = {
        {"four direct filters", QStringLiteral("acme.line.four"), QString(), systemType, QString()},
        {"alias without filterset", QStringLiteral("acme.line.one"), QString(), systemType,
         QStringLiteral("configuration: ConfigurationError: Couldn't parse \"filter\": Referenced filter $lf is undefined in acme.line for filterset ")},
        {"alias through the filterset", QStringLiteral("acme.line.one"), QStringLiteral("acme.line.fs"), systemType, QString()},
        {"filterset that does not map it", QStringLiteral("acme.line.one"), QStringLiteral("acme.line.none"), systemType,
         QStringLiteral("configuration: ConfigurationError: Couldn't parse \"filter\": Referenced filter $lf is undefined in acme.line for filterset acme.line.none")},
        // The system preset of this family has no filterset id; that of the other family has one.
        {"preset that carries the filterset id", QStringLiteral("acme.line.one"), QStringLiteral("acme.line.fs"), 252, QString()},
        {"preset of a family the settings do not fit", QStringLiteral("acme.line.four"), QString(), 4000,
         QStringLiteral("tree: ChildNotFoundError")},
    };
    for (const Case &c : cases) {
        const QString outcome = trialBuild(library, c.component, c.filterset, c.presetType);
        // Success needs an exact comparison: every string starts with the empty string, so
        // startsWith would let any error pass here.
        if (c.outcome.isEmpty())
            EXPECT_EQ(outcome, QString()) << c.name;
        else
            EXPECT_TRUE(outcome.startsWith(c.outcome)) << c.name << "\n got: " << outcome.toStdString();
    }
}

} // namespace
