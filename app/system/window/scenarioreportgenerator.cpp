#include "app/system/window/scenarioreportgenerator.h"

#include "app/logging.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariofieldkeys.h"
#include "zangui/style/globalstyleparams.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QMap>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QSaveFile>
#include <QStringList>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Every text from the scenario or a definition file goes in escaped: it is shown, never read as markup.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

class HtmlTable
{
public:
    explicit HtmlTable(const QStringList &headers)
    {
        m_html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\"><thead><tr>");
        for (const QString &header : headers)
            m_html += QStringLiteral("<th>%1</th>").arg(escaped(header));
        m_html += QStringLiteral("</tr></thead><tbody>");
    }

    void addRow(const QStringList &cells)
    {
        m_html += QStringLiteral("<tr>");
        for (const QString &cell : cells)
            m_html += QStringLiteral("<td>%1</td>").arg(escaped(cell));
        m_html += QStringLiteral("</tr>");
    }

    QString close() const { return m_html + QStringLiteral("</tbody></table>"); }

private:
    QString m_html;
};

struct ProductCount
{
    QString name;
    int count = 0;
    bool hidden = false;
};

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-- unknown --") : text;
}

QString productList(const QVector<Qel::LoudspeakerSystemObject *> &systems)
{
    // Keyed by component id, so each list runs in ascending order of id.
    QMap<QString, ProductCount> speakers;
    QMap<QString, ProductCount> frames;
    for (const Qel::LoudspeakerSystemObject *system : systems) {
        for (const Qel::LoudspeakerComponentObject *component : system->components()) {
            switch (component->category()) {
            case 0: {
                const Qel::SystemComponentGeometry geometry = component->speakerDescription().geometry;
                ProductCount &entry = speakers[geometry.id.toString()];
                entry.name = geometry.name;
                ++entry.count;
                break;
            }
            case 1: {
                const Qel::SystemComponentGeometry geometry = component->frameDescription().geometry;
                ProductCount &entry = frames[geometry.id.toString()];
                entry.name = geometry.name;
                entry.hidden = geometry.isHiddenInPartsList;
                ++entry.count;
                break;
            }
            default:
                qCWarning(lcApp) << "Component" << component->componentTypeId() << "has unknown category";
            }
        }
    }
    HtmlTable table({tr("Component Type"), tr("Category"), tr("Quantity")});
    for (const ProductCount &entry : speakers)
        table.addRow({entry.name, tr("Speaker"), QString::number(entry.count)});
    for (const ProductCount &entry : frames) {
        if (!entry.hidden)
            table.addRow({entry.name, tr("Frame"), QString::number(entry.count)});
    }
    return QStringLiteral("<h2>%1</h2><br/>").arg(escaped(tr("Product List"))) + table.close();
}

QString propertiesTable(const Qel::LoudspeakerSystemObject *system, const QLocale &locale)
{
    const Qel::SpeakerSystemDescription description = system->description();
    HtmlTable table({tr("Property"), tr("Value")});
    table.addRow({tr("Manufacturer"), orUnknown(description.manufacturer)});
    table.addRow({tr("System Type"), orUnknown(description.name)});
    if (system->hasRigging())
        table.addRow({tr("Pinpoint"), locale.toString(system->pinpoint())});
    table.addRow({tr("Weight"), locale.toString(system->weightFromComponent(0), 'f', 2) + QStringLiteral(" kg")});
    table.addRow({tr("Gain Setting"), locale.toString(system->gain(), 'f', 1) + QStringLiteral(" dB")});
    if (system->systemCategory() == 2) {
        // A system without components has no filter setting to name.
        const Qel::LoudspeakerComponentObject *first = system->nComponents() > 0 ? system->component(0) : nullptr;
        table.addRow({tr("Filter Setting"), first ? first->filterSettingName() : QStringLiteral("-")});
    }
    return table.close();
}

QString componentName(const Qel::LoudspeakerComponentObject *component)
{
    return component->geometry().name;
}

QString componentsTable(const Qel::LoudspeakerSystemObject *system, const QLocale &locale)
{
    const QString dB = QStringLiteral(" dB");
    switch (system->systemCategory()) {
    case 0:
    case 3: {
        HtmlTable table({tr("#"), tr("Component Type"), tr("Category"), tr("Mount Angle"), tr("Filter Setting"),
                         tr("Gain Setting")});
        for (int i = 0; i < system->nComponents(); ++i) {
            const Qel::LoudspeakerComponentObject *component = system->component(i);
            const bool speaker = component->category() == 0;
            table.addRow({locale.toString(i + 1), componentName(component), speaker ? tr("Speaker") : tr("Frame"),
                          locale.toString(component->mountAngle(), 'f', 1) + QStringLiteral("°"),
                          speaker ? component->filterSettingName() : QStringLiteral("-"),
                          speaker ? locale.toString(component->gain(), 'f', 1) + dB : QStringLiteral("-")});
        }
        return table.close();
    }
    case 1:
    case 4: {
        HtmlTable table({tr("#"), tr("Component Type"), tr("Filter Setting"), tr("Gain")});
        for (int i = 0; i < system->nComponents(); ++i) {
            const Qel::LoudspeakerComponentObject *component = system->component(i);
            table.addRow({locale.toString(i + 1), componentName(component), component->filterSettingName(),
                          locale.toString(component->gain(), 'f', 1) + dB});
        }
        return table.close();
    }
    default:
        return QString();
    }
}

// The document is laid out at the writer's resolution (1200 dpi): the application's font is sized in
// screen pixels by the style and would print a few tenths of a point high, so the report's text is
// sized in points. The headings are the document's relative sizes of it (h1 twice, h2 one and a half).
QFont reportFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(ScenarioReportGenerator::BodyTextPt);
    return font;
}

// The document's tables in document order.
QVector<QTextTable *> tablesOf(QTextFrame *frame)
{
    QVector<QTextTable *> tables;
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables.append(table);
        tables += tablesOf(child);
    }
    return tables;
}

// A table that fits on a page starts a page of its own when it would run over a page's end: split, a table
// of two rows printed its header and first row on one page, its header and second row alone on the next.
// The document is laid out as QTextDocument::print lays it out on the device: pages of its size, margins of
// 2 cm. Each table moved moves those after it, so they are looked at again.
void keepSmallTablesWhole(QTextDocument &document, QPagedPaintDevice &device)
{
    // The margins in the document's own resolution (the screen's), which the layout scales to the device's.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal sourceDpi = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    const int sourceMargin = int(2 / 2.54 * sourceDpi);
    const qreal pageHeight = device.height();
    const qreal margin = sourceMargin * device.logicalDpiY() / sourceDpi;
    for (int moved = 0;; ++moved) {
        const std::unique_ptr<QTextDocument> probe(document.clone());
        probe->documentLayout()->setPaintDevice(&device);
        QTextFrameFormat root = probe->rootFrame()->frameFormat();
        root.setMargin(sourceMargin);
        probe->rootFrame()->setFrameFormat(root);
        probe->setPageSize(QSizeF(device.width(), pageHeight));
        const QVector<QTextTable *> laidOut = tablesOf(probe->rootFrame());
        const QVector<QTextTable *> tables = tablesOf(document.rootFrame());
        int crossing = -1;
        for (int i = 0; i < laidOut.size() && i < tables.size() && crossing < 0; ++i) {
            const QRectF box = probe->documentLayout()->frameBoundingRect(laidOut.at(i));
            const bool fits = box.height() <= pageHeight - 2 * margin;
            const bool alreadyMoved = tables.at(i)->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
            if (fits && !alreadyMoved && std::floor(box.top() / pageHeight) != std::floor((box.bottom() - 1) / pageHeight))
                crossing = i;
        }
        if (crossing < 0 || moved >= tables.size())
            return;
        QTextTableFormat format = tables.at(crossing)->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        tables.at(crossing)->setFormat(format);
    }
}

} // namespace

ScenarioReportGenerator::ScenarioReportGenerator(Qel::ScenarioDbManager *manager, SystemDrawer drawer)
    : m_manager(manager), m_drawer(std::move(drawer))
{
    Q_ASSERT(manager);
}

QString ScenarioReportGenerator::buildHtml(QTextDocument *document) const
{
    const Qel::Scenario *scenario = m_manager->scenario();
    const QString name = scenario ? scenario->get(Qel::CommonField::Name) : QString();
    const QString description = scenario ? scenario->get(Qel::ScenarioField::Description) : QString();
    const QVector<Qel::LoudspeakerSystemObject *> systems = m_manager->part<Qel::DevicesModel>()->speakerSystems();
    const QLocale locale;

    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h1>%1</h1><br/><p>%2</p><br/>").arg(escaped(name), escaped(description));
    html += productList(systems);
    for (int i = 0; i < systems.size(); ++i) {
        const Qel::LoudspeakerSystemObject *system = systems.at(i);
        html += QStringLiteral("<div class=\"pagebreak\"/>");
        const QString url = QStringLiteral("widgets://system%1.png").arg(i + 1);
        QString image;
        if (m_drawer && document) {
            document->addResource(QTextDocument::ImageResource, QUrl(url), m_drawer(system));
            // In a paragraph of its own: inline after the heading, the layout put the heading on the image's
            // line, at its foot.
            image = QStringLiteral("<p><img class=\"speakerdiag\" src=\"%1\" alt=\"%2\"/></p>").arg(url, escaped(system->name()));
        }
        html += QStringLiteral("<div>\n\t\t\t\t\t\t<h2>%1</h2>\n\t\t\t\t\t\t%2\n\t\t\t\t\t\t<br/>\n\t\t\t\t\t\t")
                    .arg(escaped(system->name()), image);
        html += propertiesTable(system, locale) + QStringLiteral("<br/>");
        html += componentsTable(system, locale) + QStringLiteral("</div>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

bool ScenarioReportGenerator::generatePdf(const QString &fileName) const
{
    // The report goes to a temporary sibling that replaces the file only when every write succeeded, so a
    // full disk or a lost folder leaves no partial PDF behind and is reported.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcApp) << "Failed to open" << fileName;
        return false;
    }
    QTextDocument document;
    const QString html = buildHtml(&document);

    const QString scenarioName = m_manager->scenario() ? m_manager->scenario()->get(Qel::CommonField::Name)
                                                       : QString();
    {
        QPdfWriter writer(&file);
        writer.setTitle(tr("%1 %2 Report - %3")
                            .arg(QCoreApplication::organizationName(), QCoreApplication::applicationName(), scenarioName));
        writer.setCreator(QStringLiteral("%1 %2").arg(QCoreApplication::organizationName(),
                                                      QCoreApplication::applicationName()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        if (const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance())
            document.setDefaultStyleSheet(style->documentStyleSheet());
        document.setDefaultFont(reportFont());
        document.setHtml(html);
        keepSmallTablesWhole(document, writer);
        document.print(&writer);
    }
    if (!file.commit()) {
        qCWarning(lcApp) << "Failed to write" << fileName << file.errorString();
        return false;
    }
    return true;
}
