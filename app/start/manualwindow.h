#pragma once

// The manual in a window of the program's own, for a desktop that cannot open the page itself (no browser
// registered): its HTML in a text browser, whose links are followed inside it; links to other sites still
// go to the desktop.

#include <QHash>
#include <QSize>
#include <QWidget>

class QTextBrowser;
class QUrl;

class ManualWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ManualWindow(QWidget *parent = nullptr);

    // Shows the page (a local HTML file) and raises the window.
    void showPage(const QString &path);
    QTextBrowser *browser() const { return m_browser; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followTitle();
    // Qt's rich text ignores a picture's max-width: each picture is scaled down, in proportion, to the
    // width of its line, again whenever the text column changes width.
    void fitPictures();
    QSize pictureSize(const QString &name);

    QTextBrowser *m_browser;
    QHash<QString, QSize> m_pictureSizes; // as stored, by name in the page; for the page shown
    bool m_fitPending = false;
};

namespace Manual {

// Opens the page with the desktop; when the desktop cannot (no program for HTML pages by `xdg-mime query
// default text/html`, or xdg-open fails), in the program's own manual window, one per owner (a child of it,
// made on first need). Without the xdg tools, Qt's desktop services decide. Nothing for an empty path.
void open(QWidget *owner, const QString &page);

} // namespace Manual
