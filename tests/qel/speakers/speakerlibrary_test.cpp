/*
 * Exercises reading, querying and writing of speaker definition files, which are zip archives with
 * an encrypted JSON description as a member. Most tests build a description as a JSON object,
 * change one thing in it, write it to a temporary folder and parse it, then compare the error text
 * or the library's records. The fixture's library keeps what earlier files of the same test left
 * in it, so tests that need a clean start create their own. Further tests damage archives byte by
 * byte, change size bounds and the file key through the application settings, and hand written
 * files to external tools.
 */
#include "support/dsdtestfile.h"

#include "qel/preset/fileencryptionpw.h"
#include "qel/speakers/speakerlibrary_p.h"
#include "support/deviceids.h"
#include "support/testdata.h"

#include "qel/speakers/filtersetdescription.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "zan/common/aescrypt.h"
#include "zan/common/exception.h"
#include "zan/device/jsonobjwithpath.h"

#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QProcess>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

using Qel::SpeakerLibrary;
using DsdKey = SpeakerLibrary::DsdKey;
using ComponentId = SpeakerLibrary::ComponentId;

namespace {

// Builds on the component JSON and overwrites its name, since insert replaces an existing key. The
// "Frame " prefix lets a test tell a frame from a component with the same id.
QJsonObject frameJson(const QString &id)
{
    QJsonObject f = DsdTest::component(id, QJsonObject());
    f.insert(QStringLiteral("frame_category"), 1);
    f.insert(QStringLiteral("pin_points"), QJsonArray());
    f.insert(QStringLiteral("name"), QStringLiteral("Frame ") + id);
    return f;
}

// The name repeats the id as passed in, "~" included, so a test can see that ids are expanded and
// names are not.
QJsonObject systemJson(const QString &id, int category, const QJsonArray &components)
{
    return QJsonObject{{QStringLiteral("speaker_system_id"), id},
                       {QStringLiteral("name"), QStringLiteral("System ") + id},
                       {QStringLiteral("manufacturer"), QStringLiteral("Acme")},
                       {QStringLiteral("system_category"), category},
                       {QStringLiteral("component_ids"), components},
                       {QStringLiteral("frame_ids"), QJsonArray()}};
}

class SpeakerLibraryTest : public ::testing::Test
{
protected:
    // The message of the error parseDsdFile throws, "" when it reads.
    QString readError(const QJsonObject &description, const QVector<Qel::DsdMember> &members = DsdTest::baseMembers())
    {
        // The counter is raised before use, so the first call in a test writes t1.cvsd and the
        // second t2.cvsd. No call overwrites the file of an earlier one, whose path the library
        // may still have on record.
        const QString file = folder.write(QStringLiteral("t%1.cvsd").arg(++counter), description, members);
        return DsdTest::parseError(library, file);
    }

    DsdTest::Folder folder;
    // These tests run without a repository; a null pointer is enough for reading descriptions and
    // looking up their items.
    SpeakerLibrary library{nullptr};
    int counter = 0;
};

} // namespace

TEST_F(SpeakerLibraryTest, readsAFileAndRecordsIt)
{
    QJsonObject top = DsdTest::top();
    top.insert(QStringLiteral("name"), QStringLiteral("Acme Line"));
    // "~" stands for the file's own dsd_id, acme.line here, so the component is later found as
    // acme.line.cab1.
    top.insert(QStringLiteral("speaker_components"), QJsonArray{DsdTest::component(QStringLiteral("~.cab1"), DsdTest::piston())});
    top.insert(QStringLiteral("frames"), QJsonArray{frameJson(QStringLiteral("~.frame"))});
    top.insert(QStringLiteral("speaker_systems"), QJsonArray{systemJson(QStringLiteral("~.sys"), 2, QJsonArray{QStringLiteral("~.cab1")})});
    const QString file = folder.write(QStringLiteral("a.cvsd"), top);
    const auto result = library.parseDsdFile(file);
    EXPECT_EQ(result.first, DsdKey(QStringLiteral("acme.line")));
    EXPECT_EQ(int(result.second), 7);

    // The path is recorded exactly as it was passed in.
    EXPECT_EQ(library.fnamForDsdId(result.first), file);
    const Qel::DsdDescription d = library.dsdDescriptionByKey(result.first);
    EXPECT_TRUE(d.loadComplete);
    EXPECT_EQ(d.name, QStringLiteral("Acme Line"));
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.componentIds, (QList<ComponentId>{ComponentId(QStringLiteral("acme.line.cab1"))}));
    EXPECT_EQ(d.frameIds, (QList<ComponentId>{ComponentId(QStringLiteral("acme.line.frame"))}));
    EXPECT_EQ(d.systemIds.size(), 1);
    // The id was expanded for the lookup, but the name still holds "~.cab1" because it is plain
    // text.
    EXPECT_EQ(d.componentForId(ComponentId(QStringLiteral("acme.line.cab1"))).geometry.name, QStringLiteral("Cab ~.cab1"));
    EXPECT_EQ(d.frameForId(ComponentId(QStringLiteral("acme.line.frame"))).frameCategory, 1);
    EXPECT_EQ(d.systemForId(d.systemIds.first()).name, QStringLiteral("System ~.sys"));
    EXPECT_EQ(d.displayName(), QStringLiteral("Acme Line"));

    // The same items must be reachable through the library directly, without going through the
    // description of their file.
    EXPECT_EQ(library.componentForId(ComponentId(QStringLiteral("acme.line.cab1"))).nRadiators, 1);
    EXPECT_EQ(library.componentIds().size(), 1);
    EXPECT_EQ(library.frameIds().size(), 1);
    EXPECT_EQ(library.systemIds().size(), 1);
    EXPECT_EQ(library.dsdIds(), (QList<DsdKey>{result.first}));
}

// A lookup that misses does not throw. It returns a default value or a null result, which callers
// recognise by the empty id or name.
TEST_F(SpeakerLibraryTest, unknownIdsGiveEmptyValues)
{
    EXPECT_TRUE(library.componentForId(ComponentId(QStringLiteral("x.y"))).geometry.id.isEmpty());
    EXPECT_EQ(library.componentForId(ComponentId(QStringLiteral("x.y"))).nRadiators, 0);
    EXPECT_TRUE(library.systemForId(SpeakerLibrary::SystemId(QStringLiteral("x.y"))).id.isEmpty());
    EXPECT_TRUE(library.filtersetForId(SpeakerLibrary::FiltersetId(QStringLiteral("x.y"))).id.isEmpty());
    EXPECT_TRUE(library.frameDescriptionByKey(ComponentId(QStringLiteral("x.y"))).geometry.id.isEmpty());
    EXPECT_TRUE(library.geometryForId(ComponentId(QStringLiteral("x.y"))).name.isEmpty());
    const Qel::DsdDescription d = library.dsdDescriptionByKey(DsdKey(QStringLiteral("x")));
    // Version -1 and vendor 255 mark a description that was never read; loadComplete is false as
    // well, as it is for a file that failed half way.
    EXPECT_EQ(d.version, -1);
    EXPECT_EQ(int(d.vendorId), 255);
    EXPECT_FALSE(d.loadComplete);
    EXPECT_TRUE(library.fnamForDsdId(DsdKey(QStringLiteral("x"))).isEmpty());
    EXPECT_FALSE(library.filter(DsdKey(QStringLiteral("x")), QStringLiteral("f")));
    EXPECT_FALSE(library.limiter(DsdKey(QStringLiteral("x")), SpeakerLibrary::LimiterId(QStringLiteral("l"))));
    EXPECT_FALSE(library.presetDbForDsd(DsdKey(QStringLiteral("x"))));
    EXPECT_FALSE(library.xovPresetLib(DsdKey(QStringLiteral("x"))));
    EXPECT_TRUE(library.amp2GlobalPresetLibs(DsdKey(QStringLiteral("x"))).isEmpty());
    EXPECT_FALSE(library.containsSystemsForDspType(Zan::VendorId(7), 176_dti));
}

TEST_F(SpeakerLibraryTest, idChecksFollowFormatVersionAndTheSwitch)
{
    struct Case { int formatVersion; QJsonValue dontCheck; QString componentId; QString error; };
    // Format 3 demands the dsd_id or "~" as prefix; format 2, or no format at all, does not. Empty
    // sections are refused even in format 2. The last two rows fix the length limit and the order
    // of checks: "abcdefghi" has 9 characters and fails on the prefix, "abcdefghij" has 10 and is
    // reported as too long first.
    const Case cases[] = {
        {3, QJsonValue(), QStringLiteral("other.cab1"), QStringLiteral("Global id must start with dsd_id or ~")},
        {2, QJsonValue(), QStringLiteral("other.cab1"), QString()},
        {-1, QJsonValue(), QStringLiteral("other.cab1"), QString()},
        {3, true, QStringLiteral("other.cab1"), QString()},
        {3, QStringLiteral("yes"), QStringLiteral("other.cab1"), QStringLiteral("Global id must start with dsd_id or ~")},
        {2, false, QStringLiteral("acme.line..x"), QStringLiteral("contains empty section(s)")},
        {3, QJsonValue(), QStringLiteral("~.cab1"), QString()},
        {3, QJsonValue(), QStringLiteral("abcdefghi.cab"), QStringLiteral("Global id must start with dsd_id or ~")},
        {3, QJsonValue(), QStringLiteral("abcdefghij.cab"), QStringLiteral("is too long (max 9 chars)")},
    };
    for (const Case &c : cases) {
        QJsonObject top = DsdTest::top(QStringLiteral("acme.line"), 7, c.formatVersion);
        // A negative version in the table stands for a description without the format_version key.
        if (c.formatVersion < 0)
            top.remove(QStringLiteral("format_version"));
        // A default QJsonValue is null and means that the switch is left out. The string "yes" is
        // inserted, but as it is no boolean it does not turn the check off.
        if (!c.dontCheck.isUndefined() && !c.dontCheck.isNull())
            top.insert(QStringLiteral("dont_check_ids"), c.dontCheck);
        top.insert(QStringLiteral("speaker_components"), QJsonArray{DsdTest::component(c.componentId, DsdTest::piston())});
        const QString error = readError(top);
        if (c.error.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << c.componentId.toStdString() << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.contains(c.error)) << c.componentId.toStdString() << ": " << error.toStdString();
    }
}

TEST_F(SpeakerLibraryTest, filtersetIdsGetTheSyntaxCheckOnly)
{
    // The description belongs to acme.line, so an id starting with "other" would break the prefix
    // rule if that rule applied to filtersets.
    auto withFilterset = [](const QString &id, bool dontCheck) {
        QJsonObject top = DsdTest::top();
        top.insert(QStringLiteral("dont_check_ids"), dontCheck);
        top.insert(QStringLiteral("filtersets"),
                   QJsonArray{QJsonObject{{QStringLiteral("filterset_id"), id},
                                          {QStringLiteral("name"), QStringLiteral("fs")},
                                          {QStringLiteral("filtermap"), QJsonObject()}}});
        return top;
    };
    EXPECT_TRUE(readError(withFilterset(QStringLiteral("other.fs1"), false)).isEmpty());
    EXPECT_TRUE(readError(withFilterset(QStringLiteral("other.fs1"), true)).isEmpty());
    // The switch does not cover syntax: an empty section is refused even with dont_check_ids set.
    EXPECT_TRUE(readError(withFilterset(QStringLiteral("acme..fs"), true)).contains(QStringLiteral("empty section(s)")));
    // The filterset is stored under its id as written, without the dsd_id put in front.
    EXPECT_FALSE(library.filtersetForId(SpeakerLibrary::FiltersetId(QStringLiteral("other.fs1"))).id.isEmpty());
}

TEST_F(SpeakerLibraryTest, requiredAndOptionalSections)
{
    // Each case removes one key from a valid description. An empty error means that the section is
    // optional and the file must still read.
    struct Case { QString key; QString error; };
    const Case cases[] = {
        {QStringLiteral("measurements"), QStringLiteral("Expected an array.")},
        {QStringLiteral("filters"), QStringLiteral("Expected an array.")},
        {QStringLiteral("speaker_components"), QStringLiteral("Expected an array.")},
        {QStringLiteral("speaker_systems"), QStringLiteral("Expected an array.")},
        {QStringLiteral("dsd_id"), QStringLiteral("Expected a string.")},
        {QStringLiteral("vendor_id"), QStringLiteral("Expected VendorId")},
        {QStringLiteral("version"), QStringLiteral("Expected an integer.")},
        {QStringLiteral("frames"), QString()},
        {QStringLiteral("limiters"), QString()},
        {QStringLiteral("filtersets"), QString()},
        {QStringLiteral("name"), QString()},
    };
    for (const Case &c : cases) {
        QJsonObject top = DsdTest::top();
        top.remove(c.key);
        const QString error = readError(top);
        // Messages are compared by their end, as the text in front of it depends on the place of
        // the error.
        if (c.error.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << c.key.toStdString() << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.endsWith(c.error)) << c.key.toStdString() << ": " << error.toStdString();
    }
    QJsonObject badVendor = DsdTest::top();
    // 256 is the first value that needs more than eight bits. It has to be refused like a missing
    // id, not cut down to 0.
    badVendor.insert(QStringLiteral("vendor_id"), 256);
    EXPECT_TRUE(readError(badVendor).endsWith(QStringLiteral("Expected VendorId")));
}

TEST_F(SpeakerLibraryTest, aNewerFormatIsRecordedButNotRead)
{
    // Version 4 is one above the highest supported version, 3.
    QJsonObject top = DsdTest::top(QStringLiteral("acme.line"), 7, 4);
    top.insert(QStringLiteral("speaker_components"), QJsonArray{DsdTest::component(QStringLiteral("~.cab1"), DsdTest::piston())});
    const QString error = readError(top);
    EXPECT_EQ(error, QStringLiteral("ConfigurationError: Couldn't parse \"config\": Found format_version 4, supported is <= 3"));
    // The id is recorded before the format is refused, so the file can still be listed. The
    // component in the description must not have been read.
    const Qel::DsdDescription d = library.dsdDescriptionByKey(DsdKey(QStringLiteral("acme.line")));
    EXPECT_EQ(d.dsdId, DsdKey(QStringLiteral("acme.line")));
    EXPECT_FALSE(d.loadComplete);
    EXPECT_TRUE(library.componentIds().isEmpty());
}

TEST_F(SpeakerLibraryTest, unreadableArchivesAndDescriptions)
{
    const QString missing = folder.path(QStringLiteral("none.cvsd"));
    // A try block is used instead of EXPECT_THROW because the message is checked too. FAIL ends
    // the test if nothing is thrown.
    try {
        library.parseDsdFile(missing);
        FAIL();
    } catch (const Zan::ConfigFileNotFoundError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ConfigurationError: Couldn't parse \"%1\": Failed to open config file").arg(missing));
    }
    // An archive without the description member, and a file that is no archive.
    const QString noDescription = folder.path(QStringLiteral("plain.zip"));
    {
        QuaZip zip(noDescription);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile member(&zip);
        // The name differs from the required "speaker_library" by its ending, so a similar member
        // name must not be taken for the description.
        ASSERT_TRUE(member.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("speaker_library.txt"))));
        member.write("x");
        member.close();
        zip.close();
    }
    const QString notZip = folder.path(QStringLiteral("text.cvsd"));
    {
        // The inner block closes the file and flushes its text before the library opens it.
        QFile text(notZip);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("just text");
    }
    // A file that opened is never "not found": it is no definition, or a damaged one, and says which.
    const auto edited = [this](const QString &name, const std::function<void(QByteArray &)> &edit) {
        const QString path = folder.path(name);
        // Starts from a valid file, so that the edit is the single thing wrong with it.
        Qel::writeDsdFile(path, QJsonDocument(DsdTest::top()).toJson(QJsonDocument::Compact), {});
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        edit(bytes);
        // readAll leaves the position at the end. Without the seek the edited bytes would be
        // appended and the intact archive would stay in front of them. The edits keep the length,
        // so writing from the start replaces the whole file.
        file.seek(0);
        file.write(bytes);
        return path;
    };
    // The description's data follows its local header (30 bytes and its name); the end record's offset of
    // the directory lies 16 bytes into it.
    const QString badData = edited(QStringLiteral("crc.cvsd"), [](QByteArray &b) { b[30 + 15 + 4] = char(b.at(30 + 15 + 4) ^ 0x5a); });
    // The end record stands at the end of the archive, hence the search from the back for its
    // signature. The new offset lies almost 2 GiB into a file that is far smaller, so no directory
    // can be found there.
    const QString lyingEnd = edited(QStringLiteral("end.cvsd"), [](QByteArray &b) {
        const int end = b.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
        qToLittleEndian<quint32>(0x7fff0000u, b.data() + end + 16);
    });
    // Each message names what is wrong with the file. The text for damaged data stops after the
    // colon because the detail behind it is not fixed here.
    const struct
    {
        const char *name;
        QString path;
        QString message;
    } cases[] = {
        {"no description", noDescription,
         QStringLiteral("\"%1\": no speaker definition file: it holds no description (member \"speaker_library\")").arg(noDescription)},
        {"no archive", notZip, QStringLiteral("\"%1\": no speaker definition file: it is no zip archive").arg(notZip)},
        {"a damaged description", badData, QStringLiteral("\"speaker_library\": is damaged: ")},
        {"a lying end record", lyingEnd, QStringLiteral("\"%1\": a damaged archive: its directory cannot be read").arg(lyingEnd)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Handlers are tried in order. The one for a missing file stands first, so that such an
        // error is reported as wrong and cannot pass through the more general handler below.
        try {
            library.parseDsdFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const Zan::ConfigFileNotFoundError &e) {
            ADD_FAILURE() << "not found: " << e.message().toStdString();
        } catch (const Zan::ConfigurationError &e) {
            EXPECT_TRUE(Zan::messageForUser(e.message()).startsWith(c.message)) << e.message().toStdString();
        }
    }

    // A description that is not JSON, or not an object.
    const QString notJson = folder.path(QStringLiteral("nj.cvsd"));
    // The archive and its encryption are in order here, so the failure has to come from the JSON
    // parser.
    Qel::writeDsdFile(notJson, "not json", {});
    try {
        library.parseDsdFile(notJson);
        FAIL();
    } catch (const Zan::ConfigurationError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Failed parsing JSON:\n"))) << e.message().toStdString();
    }
    // An array is valid JSON, so the parser accepts it and the separate check for an object at the
    // top has to refuse it.
    const QString array = folder.path(QStringLiteral("arr.cvsd"));
    Qel::writeDsdFile(array, "[1]", {});
    try {
        library.parseDsdFile(array);
        FAIL();
    } catch (const Zan::ConfigurationError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("File is not a JSON object."))) << e.message().toStdString();
    }
}

TEST_F(SpeakerLibraryTest, dataFromZipReadsWholeMembersCaseSensitively)
{
    // The length is given explicitly because the data contains a zero byte; without it the array
    // would end after "abc". This shows that members are handled as binary data.
    const QString file = folder.write(QStringLiteral("m.cvsd"), DsdTest::top(),
                                      {{QStringLiteral("dir/Member.bin"), QByteArray("abc\0def", 7)}});
    EXPECT_EQ(SpeakerLibrary::dataFromZip(file, QStringLiteral("dir/Member.bin")), QByteArray("abc\0def", 7));
    try {
        // Differs from the stored name in the case of one letter, and must not match it.
        SpeakerLibrary::dataFromZip(file, QStringLiteral("dir/member.bin"));
        FAIL();
    } catch (const Zan::ConfigurationError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ConfigurationError: Couldn't parse \"dir/member.bin\": cannot be opened"));
    }
    // With the extra "x" the path names a file that does not exist, which is also reported as a
    // configuration error.
    EXPECT_THROW(SpeakerLibrary::dataFromZip(file + QStringLiteral("x"), QStringLiteral("dir/Member.bin")), Zan::ConfigurationError);
}

// A member larger than the setting's bound is refused, naming it, whatever the archive announces; one at the
// bound is read.
TEST_F(SpeakerLibraryTest, membersBeyondTheSizeBoundAreRefused)
{
    // One member is four times the bound set below and the other matches it exactly, which shows
    // that the bound itself is still allowed.
    const QString file = folder.write(QStringLiteral("big.cvsd"), DsdTest::top(),
                                      {{QStringLiteral("big.bin"), QByteArray(4096, 'x')},
                                       {QStringLiteral("fits.bin"), QByteArray(1024, 'y')}});
    QSettings().setValue(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey), 1024);
    // The setting outlives this test, so it has to be removed on every way out, including the
    // early return by FAIL. The guard also covers the second value set further down.
    const auto restore = qScopeGuard([] { QSettings().remove(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey)); });
    EXPECT_EQ(SpeakerLibrary::dataFromZip(file, QStringLiteral("fits.bin")).size(), 1024);
    try {
        SpeakerLibrary::dataFromZip(file, QStringLiteral("big.bin"));
        FAIL();
    } catch (const Zan::ConfigurationError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\"big.bin\": is larger than 1024 bytes"))) << e.message().toStdString();
    }
    // The description itself is bounded too.
    QSettings().setValue(QLatin1String(SpeakerLibrary::MaxMemberBytesSettingsKey), 16);
    // A library of its own, hiding the fixture's, is created once the bound of 16 bytes is in
    // place. The description is longer than that, so parsing must fail.
    SpeakerLibrary library(nullptr);
    EXPECT_THROW(library.parseDsdFile(file), Zan::ConfigurationError);
}

// Drawings, like descriptions and indexes, are parsed whole: a bound far below that of measurement data,
// which a member of the same size still passes.
TEST_F(SpeakerLibraryTest, drawingsHaveASmallBoundOfTheirOwn)
{
    // One byte above the bound for small members. The content does not matter, as the size is
    // refused before the drawing is parsed.
    const QByteArray large(int(SpeakerLibrary::MaxSmallMemberBytes) + 1, ' ');
    QJsonObject top = DsdTest::top();
    QJsonObject cabinet = DsdTest::component(QStringLiteral("~.cab"), DsdTest::piston());
    // Points the component at the large drawing in place of the one it had.
    cabinet.insert(QStringLiteral("cabinet"), QStringLiteral("large.geom"));
    top.insert(QStringLiteral("speaker_components"), QJsonArray{cabinet});
    // The same bytes are stored under two names: as a drawing, which the description refers to,
    // and as a data member, which it does not mention.
    const QString file = folder.write(QStringLiteral("drawing.cvsd"), top,
                                      DsdTest::baseMembers() + QVector<Qel::DsdMember>{{QStringLiteral("large.geom"), large},
                                                                                      {QStringLiteral("large.dat"), large}});
    SpeakerLibrary library(nullptr);
    // The text after the stream operator is evaluated on failure alone, so the file is normally
    // parsed once.
    EXPECT_TRUE(DsdTest::parseError(library, file).endsWith(QStringLiteral("\"large.geom\": is larger than %1 bytes").arg(SpeakerLibrary::MaxSmallMemberBytes)))
        << DsdTest::parseError(library, file).toStdString();
    // Read directly, a member of this size passes, since the larger general bound applies.
    EXPECT_EQ(SpeakerLibrary::dataFromZip(file, QStringLiteral("large.dat")).size(), large.size());
}

TEST_F(SpeakerLibraryTest, aLaterFileReplacesTheRecordAndRedefinedItemsOnly)
{
    QJsonObject first = DsdTest::top();
    // The first file defines components a and b and the filter f1. The second keeps the dsd_id but
    // brings a alone, which shows what is replaced and what stays.
    first.insert(QStringLiteral("speaker_components"),
                 QJsonArray{DsdTest::component(QStringLiteral("~.a"), DsdTest::piston()),
                            DsdTest::component(QStringLiteral("~.b"), DsdTest::piston())});
    first.insert(QStringLiteral("filters"), QJsonArray{QJsonObject{{QStringLiteral("filter_id"), QStringLiteral("f1")},
                                                                  {QStringLiteral("strategy"), QStringLiteral("gain_delay")},
                                                                  {QStringLiteral("gain_db"), 0},
                                                                  {QStringLiteral("delay_ms"), 0}}});
    ASSERT_TRUE(readError(first).isEmpty());
    QJsonObject second = DsdTest::top();
    second.insert(QStringLiteral("version"), 2);
    QJsonObject newA = DsdTest::component(QStringLiteral("~.a"), DsdTest::piston());
    // Marks the new definition of a, so that the test can tell it from the first one.
    newA.insert(QStringLiteral("is_sub"), true);
    second.insert(QStringLiteral("speaker_components"), QJsonArray{newA});
    ASSERT_TRUE(readError(second).isEmpty());

    const DsdKey key(QStringLiteral("acme.line"));
    EXPECT_EQ(library.dsdDescriptionByKey(key).version, 2);
    // The record now points to the second file written by this test, t2.cvsd.
    EXPECT_TRUE(library.fnamForDsdId(key).endsWith(QStringLiteral("t2.cvsd")));
    EXPECT_TRUE(library.componentForId(ComponentId(QStringLiteral("acme.line.a"))).isSub);
    // b and f1 come from the first file and survive, because reading a file again adds and
    // replaces but does not remove.
    EXPECT_TRUE(library.containsComponent(ComponentId(QStringLiteral("acme.line.b"))));
    EXPECT_TRUE(library.filter(key, QStringLiteral("f1")));
}

TEST_F(SpeakerLibraryTest, geometryForIdPrefersComponentsAndClearAllForgetsEverything)
{
    QJsonObject top = DsdTest::top();
    top.insert(QStringLiteral("speaker_components"), QJsonArray{DsdTest::component(QStringLiteral("~.both"), DsdTest::piston())});
    // "~.both" is used by a component and by a frame. The name returned, "Cab" or "Frame", shows
    // which of them was chosen.
    top.insert(QStringLiteral("frames"), QJsonArray{frameJson(QStringLiteral("~.both")), frameJson(QStringLiteral("~.frame"))});
    const QString file = folder.write(QStringLiteral("g.cvsd"), top);
    library.parseDsdFile(file);
    EXPECT_EQ(library.geometryForId(ComponentId(QStringLiteral("acme.line.both"))).name, QStringLiteral("Cab ~.both"));
    EXPECT_EQ(library.geometryForId(ComponentId(QStringLiteral("acme.line.frame"))).name, QStringLiteral("Frame ~.frame"));

    library.clearAll();
    EXPECT_TRUE(library.dsdIds().isEmpty());
    EXPECT_TRUE(library.componentIds().isEmpty());
    EXPECT_TRUE(library.frameIds().isEmpty());
    // Reads the same file again after clearing and compares with a library that never held
    // anything. A leftover from before clearing, or an item wrongly taken as already known, would
    // show as a difference in the id lists.
    library.parseDsdFile(file);
    SpeakerLibrary fresh(nullptr);
    fresh.parseDsdFile(file);
    EXPECT_EQ(library.componentIds(), fresh.componentIds());
    EXPECT_EQ(library.frameIds(), fresh.frameIds());
    EXPECT_EQ(library.dsdIds(), fresh.dsdIds());
}

TEST_F(SpeakerLibraryTest, aFileThatFailsHalfWayStaysListedIncomplete)
{
    QJsonObject top = DsdTest::top();
    // Order matters: the good component comes first and is stored before the second one fails on a
    // member that the archive does not hold.
    top.insert(QStringLiteral("speaker_components"),
               QJsonArray{DsdTest::component(QStringLiteral("~.good"), DsdTest::piston()),
                          DsdTest::component(QStringLiteral("~.bad"), DsdTest::piston(1, QStringLiteral("none.spk")))});
    EXPECT_TRUE(readError(top).endsWith(QStringLiteral("\"none.spk\": cannot be opened")));
    // What was read before the failure is not rolled back, so loadComplete is the sign that the
    // contents of a listed file may be partial.
    EXPECT_FALSE(library.dsdDescriptionByKey(DsdKey(QStringLiteral("acme.line"))).loadComplete);
    EXPECT_TRUE(library.containsComponent(ComponentId(QStringLiteral("acme.line.good"))));
    EXPECT_FALSE(library.containsComponent(ComponentId(QStringLiteral("acme.line.bad"))));
}

TEST_F(SpeakerLibraryTest, containsSystemsForDspType)
{
    QJsonObject top = DsdTest::top();
    top.insert(QStringLiteral("dont_check_ids"), true);
    top.insert(QStringLiteral("speaker_components"), QJsonArray{DsdTest::component(QStringLiteral("~.cab"), DsdTest::piston())});
    QJsonObject beam = systemJson(QStringLiteral("~.beam"), 3, QJsonArray{QStringLiteral("~.cab")});
    // The match needs both the vendor of the file, 7, and the DSP type of the system, 176. Each of
    // the two negative checks below changes one of them.
    beam.insert(QStringLiteral("dsp_type_id"), 176);
    top.insert(QStringLiteral("speaker_systems"), QJsonArray{beam});
    ASSERT_TRUE(readError(top).isEmpty()) << readError(top).toStdString();
    EXPECT_TRUE(library.containsSystemsForDspType(Zan::VendorId(7), 176_dti));
    EXPECT_FALSE(library.containsSystemsForDspType(Zan::VendorId(8), 176_dti));
    EXPECT_FALSE(library.containsSystemsForDspType(Zan::VendorId(7), 177_dti));
}

TEST_F(SpeakerLibraryTest, theWrittenFileIsAPlainZipWithAnOpenSslReadableDescription)
{
    const QByteArray json = R"({"dsd_id":"acme.line"})";
    const QString file = folder.path(QStringLiteral("ref.cvsd"));
    Qel::writeDsdFile(file, json, {{QStringLiteral("a.txt"), "A"}, {QStringLiteral("b/c.txt"), "C"}});
    QProcess unzip;
    // The option lists the member names one per line. The description has to come first, followed
    // by the members in the order they were passed.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), file});
    ASSERT_TRUE(unzip.waitForFinished());
    EXPECT_EQ(unzip.readAllStandardOutput(), QByteArray("speaker_library\na.txt\nb/c.txt\n"));
    // Has unzip check the data of every member against its checksum; exit code 0 means that none
    // is damaged.
    EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), file}), 0);

    // A file that cannot be written is reported, and nothing is left.
    const QString unwritable = folder.path(QStringLiteral("no/such/folder.cvsd"));
    // The parent folders do not exist, so the file cannot be created.
    EXPECT_THROW(Qel::writeDsdFile(unwritable, json, {}), Zan::Exception);
    EXPECT_FALSE(QFile::exists(unwritable));

    // Equal input, equal bytes.
    const QString again = folder.path(QStringLiteral("ref2.cvsd"));
    // Writes the same input a second time under another name. A random value or the current time
    // in the output would make the two files differ.
    Qel::writeDsdFile(again, json, {{QStringLiteral("a.txt"), "A"}, {QStringLiteral("b/c.txt"), "C"}});
    QFile f1(file), f2(again);
    // Both files must be open before they are compared: two failed reads would each give an empty
    // array and count as equal.
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f1.readAll(), f2.readAll());

    // The description member decrypts under the file key and parses.
    const Zan::JsonObjWithPath read = library.extractJsonFromDsd(file);
    EXPECT_EQ(read.parseString(QStringLiteral("dsd_id")), QStringLiteral("acme.line"));
    // The path of the parsed object begins with the member's name, so errors found later in the
    // description can say where they belong.
    EXPECT_TRUE(read.path().toString().startsWith(QStringLiteral("speaker_library")));
}

TEST_F(SpeakerLibraryTest, anIndependentReaderAcceptsTheWrittenFile)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    // The external tools are optional on a test machine, so their absence skips the test instead
    // of failing it.
    if (!QFile::exists(python) || QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "python3 or openssl missing";
    const QString file = folder.write(QStringLiteral("indep.cvsd"), DsdTest::top());
    QProcess check;
    // The script receives the file and the key as arguments, so it can decrypt the description
    // without any of the library's code.
    check.start(python, {TestData::path(QStringLiteral("speakers/check_dsd.py")), file, QString::fromUtf8(Qel::dsdFileKey())});
    ASSERT_TRUE(check.waitForFinished(30000));
    // On failure the script's error output is shown, which explains more than the exit code alone.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    // The script prints the member names in archive order and then the dsd_id, which it can know
    // only after decrypting and parsing the description.
    EXPECT_EQ(check.readAllStandardOutput(), QByteArray("speaker_library\nflat.spk\ncabinet.geom\nacme.line\n"));
}

TEST_F(SpeakerLibraryTest, aDescriptionUnderAnotherKeyFailsAsJson)
{
    const QString file = folder.path(QStringLiteral("otherkey.cvsd"));
    QSettings settings;
    // Keeps the present value, which may be unset, so that it can be put back after writing.
    const QVariant saved = settings.value(QString::fromLatin1(Qel::FileEncryptionPw::SettingsKey));
    settings.setValue(QString::fromLatin1(Qel::FileEncryptionPw::SettingsKey), QByteArray("another password"));
    // The other password is in force during this one call. It is taken back before the file is
    // parsed, so writer and reader work with different keys.
    Qel::writeDsdFile(file, QJsonDocument(DsdTest::top()).toJson(), {});
    // An invalid value means that the setting did not exist. It is then removed, because storing
    // something in its place would leave a key behind for later tests.
    if (saved.isValid())
        settings.setValue(QString::fromLatin1(Qel::FileEncryptionPw::SettingsKey), saved);
    else
        settings.remove(QString::fromLatin1(Qel::FileEncryptionPw::SettingsKey));
    // A wrong key is not reported as such: decryption yields bytes that are no JSON, and the
    // parser's message is what the user gets.
    const QString error = DsdTest::parseError(library, file);
    EXPECT_TRUE(error.contains(QStringLiteral("Failed parsing JSON:\n"))) << error.toStdString();
}

