#pragma once

#include <QObject>

class DesignerPages;
class JovDevGlassOverlay;
class PresetManager;
class QTabWidget;
class QWidget;

// Fills the designer window's pages: at once, or once the window has painted itself, under its busy panel
// (the start window's button: the window is seen at once, the pages take the longest). The shown page is
// filled first, the hidden ones after it. The window sets itself up around the filling through the
// signals.
class DesignerPageFilling : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        QWidget *window;
        DesignerPages *pages;
        QTabWidget *tabs;
        JovDevGlassOverlay *overlay;
        PresetManager *document;
    };

    explicit DesignerPageFilling(const Parts &parts);

    void fillNow();
    void fillAfterFirstPaint();

    // Ready: the shown page filled and the busy panel gone; filled: every page, the hidden ones made after.
    bool arePagesReady() const { return m_pagesReady; }
    bool arePagesFilled() const { return m_pagesFilled; }

signals:
    // Before the shown page is filled: its tab is chosen now.
    void aboutToFillPages();
    // The shown page holds its contents; the busy panel still stands.
    void shownPageFilled();
    void pagesReady();
    void pagesFilled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPages();
    void onAllPagesFilled();

    Parts m_parts;
    bool m_pagesReady = false;
    bool m_pagesFilled = false;
    bool m_fillAfterPaint = false;
};
