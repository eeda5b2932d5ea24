#pragma once

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

namespace ZanGui {

// A handful of fixed colours, style-sheet snippets and the EQ marker sizes, beside the style object.
class ZanPalette
{
public:
    static ZanPalette &instance();

    QBrush selectionBrush{QColor(220, 255, 220)};
    // The foreground of list rows whose preset or measurement has a problem.
    QColor problemTextColour{Qt::red};
    // The foreground of rows that only hold defaults; the style configuration replaces it.
    QColor weakTextColour{Qt::gray};
    // The numbered badges of EQ table rows, filled by the style configuration.
    QList<QIcon> icons;
    QString tableStyleSheet{
        QStringLiteral("QTableView { selection-background-color: #dcffdc; selection-color: black; }"
                       "QTableView:disabled { selection-background-color: #969696; }")};

    QIcon contextMenuIcon() const { return m_contextMenuIcon; }
    QString warningElementStyleSheet() const { return m_warningElementStyleSheet; }
    void setWarningElementStyleSheet(const QString &sheet) { m_warningElementStyleSheet = sheet; }
    int eqMarkerSize() const { return m_eqMarkerSize; }
    void setEqMarkerSize(int size) { m_eqMarkerSize = size; }
    int eqMarkerSizeHover() const { return m_eqMarkerSizeHover; }
    void setEqMarkerSizeHover(int size) { m_eqMarkerSizeHover = size; }

private:
    ZanPalette() = default;

    QIcon m_contextMenuIcon;
    QString m_warningElementStyleSheet;
    int m_eqMarkerSize = 14;
    int m_eqMarkerSizeHover = 14;
};

} // namespace ZanGui
