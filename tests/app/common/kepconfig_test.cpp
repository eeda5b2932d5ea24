/*
 * Checks how project and speaker definition files are recognised by the end of their path, and how
 * their suffixes become file dialog filters, on strings alone with no file on disk.
 */
#include "app/common/kepconfig.h"

#include <gtest/gtest.h>

namespace {

using Config::Kep::FileKind;

TEST(KepConfig, FilesAreToldBySuffixInEitherCase)
{
    // Just the last suffix counts: archive.cvp.zip ends in zip and a bare cvp has no dot, so both
    // are Other.
    const struct {
        const char *path;
        FileKind kind;
    } cases[] = {
        {"/shows/arena.cvp", FileKind::Project},
        {"/shows/ARENA.CVP", FileKind::Project},
        {"relative/Speaker.CvSd", FileKind::SpeakerDefinition},
        {"lib.cvsd", FileKind::SpeakerDefinition},
        {"design.jovp", FileKind::Other},
        {"cvp", FileKind::Other},
        {"archive.cvp.zip", FileKind::Other},
        {"", FileKind::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Config::Kep::fileKind(QString::fromUtf8(c.path)), c.kind) << c.path;
}

TEST(KepConfig, FilterAddsTheWildcardToTheBareSuffix)
{
    EXPECT_EQ(Config::Kep::fileDialogFilter(Config::Kep::ProjectFileDescription, Config::Kep::ProjectFileSuffix).toStdString(),
              "corvana project (*.cvp)");
    EXPECT_EQ(Config::Kep::fileDialogFilter(Config::Kep::SpeakerDefinitionFileDescription,
                                            Config::Kep::SpeakerDefinitionFileSuffix)
                  .toStdString(),
              "corvana speaker definition (*.cvsd)");
    // The filter puts *. before the suffix, so a stored .cvp would give *..cvp.
    EXPECT_FALSE(Config::Kep::ProjectFileSuffix.startsWith(QLatin1Char('.')));
}

} // namespace
