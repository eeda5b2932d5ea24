/*
 * Checks the helpers that clean file names, suggest paths, encode names for the standard library
 * and open mail links. The name tests compare tables of input and expected output. The mail tests
 * register a local object as the handler for "mailto", so that no mail program starts, and then
 * inspect the received URLs and the logged messages. That handler is state of the whole process,
 * which is why the fixture removes it after each mail test.
 */
#include "zan/preset/filenames.h"

#include "support/logcapture.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's mail program.
class MailCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this slot by its name, so a rename must also reach the "open" strings
    // in the tests.
    void open(const QUrl &url) { urls << url; }
};

class FilenamesMailTest : public testing::Test
{
protected:
    // Runs even after a failed ASSERT. Without it the handler would still point to the MailCatcher
    // of the finished test body, which is already destroyed.
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    LogCapture log;
};

TEST(FilenamesTest, MakeSafeFileName)
{
    // Forbidden and control characters become one underscore each, while runs of whitespace shrink
    // to one space and vanish at the ends. In the first row ':' and '/' turn into '_' and the two
    // spaces before '/' into one. Tab, CR and LF count as whitespace, not as control characters.
    const struct { QString name, safe; } cases[] = {
        {"  A:B  / C ", "A_B _ C"},
        {"  A:B  /C ", "A_B _C"},
        {"<>:\"/\\|?*", "_________"},
        {QString("a") + QChar(0x01) + "b" + QChar(0x1f) + "c" + QChar(0x7f), "a_b_c_"},
        {"tab\tinside", "tab inside"},
        {"line\r\nbreak\n", "line break"},
        {"..", ".."},
        {"v1.2 final.xml", "v1.2 final.xml"},
        {"Größe – Süd", "Größe – Süd"},
        {"", ""},
        {" \t\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Zan::makeSafeFileName(c.name), c.safe) << c.name.toStdString();
}

TEST(FilenamesTest, MakePathSuggestion)
{
    // Only the folder of the last path is kept. Slashes in the base are replaced before joining,
    // so "../../etc/passwd" stays one name in that folder. The dot is added even when the suffix
    // is empty.
    const QString last = "/home/u/presets/old.xml";
    const struct { QString base, suffix, path; } cases[] = {
        {"Front", "xml", "/home/u/presets/Front.xml"},
        {"L/R", "xml", "/home/u/presets/L_R.xml"},
        {"../../etc/passwd", "", "/home/u/presets/.._.._etc_passwd."},
        {"Sub: Left", "cvch", "/home/u/presets/Sub_ Left.cvch"},
        {"", "", "/home/u/presets/."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Zan::makePathSuggestion(last, c.base, c.suffix), c.path) << c.base.toStdString();

    // A last path that names an existing folder keeps the suggestion inside that folder.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(Zan::makePathSuggestion(dir.path(), "Front", "xml"), QDir(dir.path()).filePath("Front.xml"));
}

TEST(FilenamesTest, StdFilenameIsDecomposedUtf8)
{
    // The composed é (C3 A9) is split into a plain e and a combining accent (CC 81). When editing
    // these literals, note that a hex escape swallows every hex digit that follows it.
    EXPECT_EQ(Zan::stdFilename(QString::fromUtf8("caf\xC3\xA9.spk")), "cafe\xCC\x81.spk");
    EXPECT_EQ(Zan::stdFilename(QString::fromUtf8("\xC3\x85ngstr\xC3\xB6m")), "A\xCC\x8Angstro\xCC\x88m");
    EXPECT_EQ(Zan::stdFilename(QString::fromUtf8("cafe\xCC\x81")), "cafe\xCC\x81");
    EXPECT_EQ(Zan::stdFilename("/tmp/plain.frq"), "/tmp/plain.frq");
    EXPECT_EQ(Zan::stdFilename(QString()), "");
}

TEST_F(FilenamesMailTest, CreateMailHandsAnEncodedLinkToTheHandler)
{
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    // Unencoded, '&' would start another query item and '#' the fragment. The "&body=injected" in
    // the body would then show up as a third item, which the count of two below rules out.
    const QString subject = "Report & status = 100% #1";
    const QString body = QString::fromUtf8("Hello,\nline two \xC3\xA9&body=injected");
    ASSERT_TRUE(Zan::createMail("support@example.org", subject, body));

    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "support@example.org");
    const QUrlQuery query(url);
    ASSERT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItems().at(0).first, "subject");
    // The default decoding leaves some sequences such as %25 encoded, so comparing with the
    // original text needs FullyDecoded.
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItems().at(1).first, "body");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body);
    EXPECT_EQ(log.messages({QtDebugMsg}), QStringList{QStringLiteral("Opening mailto-URL: \"%1\" ...").arg(url.toString())});
}

TEST_F(FilenamesMailTest, CreateMailReportsARefusingHandler)
{
    MailCatcher catcher;
    // The receiver has no slot of this name, so the call by name fails and the link counts as not
    // opened.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "noSuchSlot");
    EXPECT_FALSE(Zan::createMail("a@b.c", "s", "b"));
    EXPECT_TRUE(catcher.urls.isEmpty());
}

TEST_F(FilenamesMailTest, CreateMailWithAttachmentOpensNothing)
{
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    EXPECT_FALSE(Zan::createMailWithAttachment("a@b.c", "s", "b", QFileInfo("/tmp/logs.zip")));
    EXPECT_FALSE(Zan::createMailWithAttachment(QString(), QString(), QString(), QFileInfo()));
    EXPECT_TRUE(catcher.urls.isEmpty());
    const QString text = "createMailWithAttachment is currently only supported on windows systems.";
    // Two calls give two equal messages: full and empty arguments are refused alike.
    EXPECT_EQ(log.messages({QtDebugMsg}), (QStringList{text, text}));
}

} // namespace

#include "filenames_test.moc"
