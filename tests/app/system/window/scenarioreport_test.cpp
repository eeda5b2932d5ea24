// The scenario report of the filled scenario: the HTML's product list, system sections and locale, every
// text escaped, the PDF's pages (counted by python), and a file that cannot be written, at the start or
// part-way, leaving no file behind.

#include "app/system/window/scenarioreportgenerator.h"

#include "app/common/appstyleconfig.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "qel/store/scenario.h"
#include "zangui/style/globalstyleparams.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/filesizelimit.h"

#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>

#include <memory>

namespace {

QPixmap plainDrawing(const Qel::LoudspeakerSystemObject *)
{
    QPixmap pixmap(300, 600);
    pixmap.fill(Qt::white);
    return pixmap;
}

// The number of page objects of a PDF, counted outside the program.
int pdfPageCount(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import re,sys; print(len(re.findall(rb'/Type\\s*/Page(?!s)', open(sys.argv[1],'rb').read())))"),
                  path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return -1;
    return python.readAllStandardOutput().trimmed().toInt();
}

// The rows of the first table after the heading: each row's cells.
QVector<QStringList> tableRowsAfter(const QString &html, const QString &heading)
{
    const int start = html.indexOf(heading);
    const int end = html.indexOf(QStringLiteral("</table>"), start);
    QVector<QStringList> rows;
    if (start < 0 || end < 0)
        return rows;
    const QString table = html.mid(start, end - start);
    const QRegularExpression rowPattern(QStringLiteral("<tr>(.*?)</tr>"));
    const QRegularExpression cellPattern(QStringLiteral("<td>(.*?)</td>"));
    for (auto row = rowPattern.globalMatch(table); row.hasNext();) {
        QStringList cells;
        for (auto cell = cellPattern.globalMatch(row.next().captured(1)); cell.hasNext();)
            cells << cell.next().captured(1);
        if (!cells.isEmpty())
            rows << cells;
    }
    return rows;
}

class ScenarioReportTest : public AppTest
{
protected:
    void open(ScenarioFixture::Kind kind)
    {
        // The report's style: each system section starts a page.
        AppStyleConfig::initAndBuildStylesheet(nullptr);
        scenario = std::make_unique<ScenarioFixture>(kind);
        devices = scenario->manager().part<Qel::DevicesModel>();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        scenario.reset();
        AppTest::TearDown();
    }
    QString html() const
    {
        QTextDocument document;
        return ScenarioReportGenerator(&scenario->manager(), plainDrawing).buildHtml(&document);
    }
    QStringList folderEntries() const { return folder().entryList(QDir::Files | QDir::Hidden | QDir::System); }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::DevicesModel *devices = nullptr;
};

TEST_F(ScenarioReportTest, ProductListSumsEachTypeOverAllSystems)
{
    open(ScenarioFixture::Kind::Filled);
    QMap<QString, int> speakers;
    for (const Qel::LoudspeakerSystemObject *system : devices->speakerSystems())
        for (const Qel::LoudspeakerComponentObject *component : system->components())
            if (component->category() == 0)
                ++speakers[component->geometry().name];
    ASSERT_FALSE(speakers.isEmpty());

    const QVector<QStringList> rows = tableRowsAfter(html(), QStringLiteral("<h2>Product List</h2>"));
    QMap<QString, int> listed;
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 3);
        if (row.at(1) == QLatin1String("Speaker")) {
            EXPECT_FALSE(listed.contains(row.at(0))) << "listed twice: " << row.at(0).toStdString();
            listed[row.at(0)] = row.at(2).toInt();
        } else {
            EXPECT_EQ(row.at(1), QStringLiteral("Frame"));
        }
    }
    EXPECT_EQ(listed, speakers);
}

TEST_F(ScenarioReportTest, EachSystemHasASectionWithItsDrawingAndProperties)
{
    open(ScenarioFixture::Kind::Filled);
    const QVector<Qel::LoudspeakerSystemObject *> systems = devices->speakerSystems();
    const QString report = html();
    EXPECT_EQ(report.count(QStringLiteral("<div class=\"pagebreak\"/>")), systems.size());
    for (int i = 0; i < systems.size(); ++i) {
        const Qel::LoudspeakerSystemObject *system = systems.at(i);
        const QString heading = QStringLiteral("<h2>%1</h2>").arg(system->name().toHtmlEscaped());
        ASSERT_TRUE(report.contains(heading)) << system->name().toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("src=\"widgets://system%1.png\"").arg(i + 1)));
        QStringList properties;
        for (const QStringList &row : tableRowsAfter(report, heading))
            properties << row.first();
        EXPECT_EQ(properties.contains(QStringLiteral("Pinpoint")), system->hasRigging()) << system->name().toStdString();
        EXPECT_EQ(properties.contains(QStringLiteral("Filter Setting")), system->systemCategory() == 2);
        EXPECT_TRUE(properties.contains(QStringLiteral("Weight")));
    }
}

TEST_F(ScenarioReportTest, NumbersFollowTheUsersLocale)
{
    open(ScenarioFixture::Kind::Filled);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Qel::LoudspeakerSystemObject *system = devices->speakerSystems().first();
    const QString report = html();
    const QString weight = QLocale().toString(system->weightFromComponent(0), 'f', 2) + QStringLiteral(" kg");
    EXPECT_TRUE(weight.contains(QLatin1Char(','))) << weight.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("<td>Weight</td><td>%1</td>").arg(weight))) << weight.toStdString();
    EXPECT_EQ(QLocale().toString(12.5, 'f', 2) + QStringLiteral(" kg"), QStringLiteral("12,50 kg"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<td>Gain Setting</td><td>-?\\d+,\\d dB</td>")).match(report).hasMatch());
}

TEST_F(ScenarioReportTest, ScenarioTextsAreShownNotReadAsMarkup)
{
    open(ScenarioFixture::Kind::Empty);
    scenario->manager().scenario()->set(QStringLiteral("name"), QStringLiteral("Hall <b>A</b> & B"));
    scenario->manager().scenario()->set(QStringLiteral("description"), QStringLiteral("</p><img src=\"x\">"));
    const QString report = html();
    EXPECT_TRUE(report.contains(QStringLiteral("<h1>Hall &lt;b&gt;A&lt;/b&gt; &amp; B</h1>"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("<p>&lt;/p&gt;&lt;img src=&quot;x&quot;&gt;</p>")));
    EXPECT_FALSE(report.contains(QStringLiteral("<img src=\"x\">")));
    // Without systems: the title, the description and a product table without rows.
    EXPECT_TRUE(tableRowsAfter(report, QStringLiteral("<h2>Product List</h2>")).isEmpty());
    EXPECT_FALSE(report.contains(QStringLiteral("pagebreak")));
}

TEST_F(ScenarioReportTest, PdfHasATitlePageAndAPagePerSystem)
{
    open(ScenarioFixture::Kind::Filled);
    const QString path = folder().filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(ZanGui::GlobalStyleParams::instance()->documentStyleSheet().contains(
        QStringLiteral("page-break-before: always")));
    ASSERT_TRUE(ScenarioReportGenerator(&scenario->manager(), plainDrawing).generatePdf(path));
    EXPECT_GE(pdfPageCount(path), 1 + devices->speakerSystems().size());
    EXPECT_EQ(folderEntries().filter(QStringLiteral("report")), QStringList{QStringLiteral("report.pdf")});
}

TEST_F(ScenarioReportTest, UnwritableFileIsReportedAndLeavesNoFile)
{
    open(ScenarioFixture::Kind::Filled);
    const ScenarioReportGenerator generator(&scenario->manager(), plainDrawing);
    const QString missingFolder = folder().filePath(QStringLiteral("gone/report.pdf"));
    EXPECT_FALSE(generator.generatePdf(missingFolder));
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    // A write that fails part-way, as on a full disk: reported, and neither the file nor a temporary is left.
    const QString path = folder().filePath(QStringLiteral("report.pdf"));
    const QStringList before = folderEntries();
    bool written = true;
    {
        FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.isActive());
        written = generator.generatePdf(path);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(folderEntries(), before);
}

} // namespace
