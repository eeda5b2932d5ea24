#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class QTextDocument;

namespace Qel {
class LoudspeakerSystemObject;
class ScenarioDbManager;
} // namespace Qel

// The PDF report of the open scenario: name, description and product list, then one section per
// loudspeaker system with its drawing, its properties and its components.
class ScenarioReportGenerator
{
public:
    // Draws one system for its section (300 x 600 pixels); the system window hands in the rigging
    // plot's drawing. Without one the sections carry no drawing.
    using SystemDrawer = std::function<QPixmap(const Qel::LoudspeakerSystemObject *system)>;

    // The size of the report's body text; headings are larger.
    static constexpr double BodyTextPt = 10.0;

    explicit ScenarioReportGenerator(Qel::ScenarioDbManager *manager, SystemDrawer drawer = {});

    // Writes the report through a temporary sibling that replaces the file only when every write
    // succeeded; false (and no file left) when the file cannot be written.
    bool generatePdf(const QString &fileName) const;

    // The report's HTML; the drawings go into the document as image resources (none when it is null).
    QString buildHtml(QTextDocument *document) const;

private:
    Qel::ScenarioDbManager *m_manager;
    SystemDrawer m_drawer;
};
