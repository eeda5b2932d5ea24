// The scenario report of the filled scenario: the HTML's product list, system sections and locale, every
// text escaped, the PDF's pages (counted by python) and the height of its text (read by poppler), the
// drawings' perspectives, and a file that cannot be written, at the start or part-way, leaving no file
// behind.

#include "app/system/window/scenarioreportgenerator.h"
#include "app/system/rigging/riggingplot.h"
#include "app/system/window/jovsystemwindow.h"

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

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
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

struct PdfWord
{
    QString text;
    double heightPt = 0;
    int page = 0;
};

// The words of a PDF with the heights of their boxes in points, read outside the program.
QVector<PdfWord> pdfWords(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    const QString xhtml = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression pattern(
        QStringLiteral("<page |<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    int page = 0;
    for (auto it = pattern.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.push_back({match.captured(3), match.captured(2).toDouble() - match.captured(1).toDouble(), page});
    }
    return words;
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
    scenario->manager().scenario()->set(Qel::CommonField::Name, QStringLiteral("Hall <b>A</b> & B"));
    scenario->manager().scenario()->set(Qel::ScenarioField::Description, QStringLiteral("</p><img src=\"x\">"));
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

// A table that fits on a page is printed whole on one: pushed over the title page's end by a long
// description, the product list was split, its header printed again above its last rows on the next page.
TEST_F(ScenarioReportTest, ASmallTableIsPrintedWholeOnOnePage)
{
    open(ScenarioFixture::Kind::Filled);
    const ScenarioReportGenerator generator(&scenario->manager(), plainDrawing);
    const QString path = folder().filePath(QStringLiteral("report.pdf"));
    const QString sentence = QStringLiteral("A sentence of the description, which fills about two thirds of a line. ");
    // From the list well inside the title page to a description of more than a page, a line at a time.
    for (int sentences = 40; sentences <= 110; sentences += 3) {
        SCOPED_TRACE(sentences);
        scenario->manager().scenario()->set(Qel::ScenarioField::Description, sentence.repeated(sentences));
        ASSERT_TRUE(generator.generatePdf(path));
        int headers = 0, lastPage = 0;
        for (const PdfWord &word : pdfWords(path))
            if (word.text == QLatin1String("Quantity")) {
                ++headers;
                lastPage = word.page;
            }
        EXPECT_EQ(headers, 1) << "the product list's header printed " << headers << " times, last on page " << lastPage;
    }
}

// The program's style sizes the application's font in pixels; the writer lays out at 1200 dpi, where such
// a font printed a tenth of its size. Read back: body text of 9-11 pt, headings larger, and a section (its
// heading) per loudspeaker system.
TEST_F(ScenarioReportTest, PdfTextIsPrintedAtReadableSizes)
{
    open(ScenarioFixture::Kind::Filled);
    QFont pixelSized = QApplication::font();
    pixelSized.setPixelSize(11);
    const QFont previous = QApplication::font();
    QApplication::setFont(pixelSized);
    const QString path = folder().filePath(QStringLiteral("report.pdf"));
    const bool written = ScenarioReportGenerator(&scenario->manager(), plainDrawing).generatePdf(path);
    QApplication::setFont(previous);
    ASSERT_TRUE(written);

    const QVector<PdfWord> words = pdfWords(path);
    ASSERT_FALSE(words.isEmpty()) << "pdftotext (poppler-utils) read nothing";
    // A box holds a line of the font (ascent and descent): about 1.15 times its size for the sans fonts.
    const auto boxOf = [](double pt) { return 1.15 * pt; };
    QMap<QString, double> heights;
    for (const PdfWord &word : words)
        heights[word.text] = qMax(heights.value(word.text), word.heightPt);
    for (const char *cell : {"Property", "Value", "Manufacturer", "Weight", "Quantity"}) {
        SCOPED_TRACE(cell);
        ASSERT_TRUE(heights.contains(QLatin1String(cell)));
        EXPECT_GE(heights.value(QLatin1String(cell)), boxOf(9.0) - 0.5);
        EXPECT_LE(heights.value(QLatin1String(cell)), boxOf(11.0) + 0.5);
    }
    const double body = heights.value(QStringLiteral("Manufacturer"));
    ASSERT_TRUE(heights.contains(QStringLiteral("Product")));
    EXPECT_GT(heights.value(QStringLiteral("Product")), 1.3 * body) << "the heading of the product list";

    // Each system's name stands once as a heading, each on a page after the title page.
    QSet<int> pages;
    for (const Qel::LoudspeakerSystemObject *system : devices->speakerSystems()) {
        const QString first = system->name().split(QLatin1Char(' ')).first();
        int headings = 0;
        for (const PdfWord &word : words) {
            if (word.text == first && word.heightPt > 1.3 * body) {
                ++headings;
                pages.insert(word.page);
            }
        }
        EXPECT_EQ(headings, 1) << system->name().toStdString();
    }
    EXPECT_EQ(pages.size(), devices->speakerSystems().size());
    EXPECT_FALSE(pages.contains(1));
}

// Laid out, each system's heading stands in a line of its own above its drawing.
TEST_F(ScenarioReportTest, EachSystemHeadingStandsAboveItsDrawing)
{
    open(ScenarioFixture::Kind::Filled);
    QTextDocument document;
    document.setHtml(ScenarioReportGenerator(&scenario->manager(), plainDrawing).buildHtml(&document));
    const QString image(QChar::ObjectReplacementCharacter);
    for (const Qel::LoudspeakerSystemObject *system : devices->speakerSystems()) {
        SCOPED_TRACE(system->name().toStdString());
        QTextBlock heading = document.begin();
        while (heading.isValid() && !heading.text().contains(system->name()))
            heading = heading.next();
        ASSERT_TRUE(heading.isValid());
        EXPECT_EQ(heading.text().trimmed(), system->name());
        EXPECT_EQ(heading.blockFormat().headingLevel(), 2);
        const QTextBlock drawing = heading.next();
        ASSERT_TRUE(drawing.isValid());
        EXPECT_EQ(drawing.text().trimmed(), image);
    }
}

// A rigged system is drawn from the side, with its pins; any other obliquely, so that its boxes show.
TEST_F(ScenarioReportTest, EachSystemIsDrawnInItsPerspective)
{
    open(ScenarioFixture::Kind::Filled);
    bool rigged = false;
    bool unrigged = false;
    for (Qel::LoudspeakerSystemObject *system : devices->speakerSystems()) {
        SCOPED_TRACE(system->name().toStdString());
        RiggingPlot plot;
        JovSystemWindow::showInReportPlot(plot, system, QSize(300, 600));
        EXPECT_EQ(plot.perspective(), system->hasRigging() ? RiggingPlot::Side : RiggingPlot::Oblique);
        EXPECT_EQ(plot.speakerObject(), system);
        (system->hasRigging() ? rigged : unrigged) = true;
    }
    EXPECT_TRUE(rigged);
    EXPECT_TRUE(unrigged) << "the fixture should hold a system without rigging";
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
