#pragma once

// The window gallery: each app folder registers its pages (CORVANA_GALLERY_PAGES in
// gallery/app/<area>/<folder>/), and each page draws its windows and dialogs in their named states through
// the Gallery it is handed.

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QString>

#include <functional>

class Program;
class QWidget;

class Gallery
{
public:
    // Grabs the widget at a size in design pixels into "<folder>/<name>.png" below the output folder.
    virtual void save(QWidget *widget, const QString &name, const QSize &designSize) = 0;
    // The same with the hover text a user sees at that point of the widget (design pixels).
    virtual void saveWithHoverText(QWidget *widget, const QString &name, const QSize &designSize, const QPoint &at,
                                   const QString &text) = 0;
    // Runs the action with a prompter that pictures each box it is asked to show under the next of the
    // names and answers it as closing it would.
    virtual void saveBoxes(const QStringList &names, const std::function<void()> &action) = 0;

    // The program as main builds it (Program::setUp), its start window hidden and demo devices off, made
    // for the page that asks and destroyed after it; the pages of the program's own windows draw through it.
    virtual Program &program() = 0;

    using Pages = std::function<void(Gallery &)>;
    struct Registrar
    {
        Registrar(const char *folder, Pages pages);
    };

protected:
    ~Gallery() = default;
};

#define CORVANA_GALLERY_CONCAT2(a, b) a##b
#define CORVANA_GALLERY_CONCAT(a, b) CORVANA_GALLERY_CONCAT2(a, b)
// Registers the pages of one app folder: CORVANA_GALLERY_PAGES("common") { ... gallery.save(...) ... }
#define CORVANA_GALLERY_PAGES(folder)                                                                          \
    static void CORVANA_GALLERY_CONCAT(galleryPages, __LINE__)(Gallery & gallery);                            \
    static const Gallery::Registrar CORVANA_GALLERY_CONCAT(galleryRegistrar, __LINE__)(                       \
        folder, CORVANA_GALLERY_CONCAT(galleryPages, __LINE__));                                               \
    static void CORVANA_GALLERY_CONCAT(galleryPages, __LINE__)(Gallery & gallery)
