// app_gallery <folder> [app folder...]: draws the windows and dialogs of app in their named states with the
// program's style, font and scale and saves one PNG per picture into <folder>/<app folder>/. Run it under
// Xvfb (scripts/screenshots.sh) for real fonts; QT_FONT_DPI=192 doubles the scale. It fails when a
// picture cannot be written or an image the style names cannot be read.

#include "app/common/messageboxprompter.h"
#include "app/start/program.h"
#include "gallery/app/gallery.h"
#include "support/app/gallerypicture.h"
#include "zangui/scaling/scaler.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QAbstractItemView>
#include <QMovie>
#include <QPainter>
#include <QToolTip>
#include <QPixmap>
#include <QPointer>
#include <QStandardPaths>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariantAnimation>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace {

std::map<QString, std::vector<Gallery::Pages>> &registry()
{
    static std::map<QString, std::vector<Gallery::Pages>> pages;
    return pages;
}

int failures = 0;

// The application's font before the first set-up: the set-up replaces it with a pixel font of its scale,
// and a later set-up that found that one would take the scale anew from it.
QFont &platformFont()
{
    static QFont font;
    return font;
}
QtMessageHandler previousHandler = nullptr;

void countMissingImages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("Failed to read pixmap")))
        ++failures;
    previousHandler(type, context, message);
}

class FolderGallery : public Gallery
{
public:
    FolderGallery(const QDir &output, const QString &folder) : m_folder(output.filePath(folder)) {}

    // Built for the page that asks, gone after it: a page that makes a start window of its own must not
    // meet the program's, whose databases go by the same names.
    Program &program() override
    {
        if (!m_program) {
            // As at the start of a run, so that every page's program has the same scale.
            QApplication::setFont(platformFont());
            // The demo projects the program finds beside itself or in its install, from the sources here.
            Program::Options options;
            options.demoFolder = QStringLiteral(CORVANA_DEMO_PROJECTS_DIR);
            m_program = Program::setUp(options);
        }
        return *m_program;
    }
    void endPage() { m_program.reset(); }

    void save(QWidget *widget, const QString &name, const QSize &designSize) override
    {
        write(picture(widget, designSize), name);
        widget->hide();
    }

    void saveWithHoverText(QWidget *widget, const QString &name, const QSize &designSize, const QPoint &at,
                           const QString &text) override
    {
        QPixmap shot = picture(widget, designSize);
        const QPoint where(ZanGui::Scaler().px(at.x()), ZanGui::Scaler().px(at.y()));
        QToolTip::showText(widget->mapToGlobal(where), text, widget);
        QApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel") && top->isVisible()) {
                QPainter painter(&shot);
                top->render(&painter, where + QPoint(ZanGui::Scaler().px(24), -ZanGui::Scaler().px(8)));
            }
        }
        QToolTip::hideText();
        write(shot, name);
        widget->hide();
    }

    void saveBoxes(const QStringList &names, const std::function<void()> &action) override
    {
        class PicturingPrompter : public Prompter
        {
        public:
            PicturingPrompter(FolderGallery *gallery, const QStringList &names) : m_gallery(gallery), m_names(names) {}
            int show(QWidget *parent, const Box &box) override
            {
                const std::unique_ptr<QMessageBox> message = MessageBoxPrompter::createMessageBox(parent, box);
                message->adjustSize();
                const QSize size = message->sizeHint();
                const QString name = m_names.isEmpty() ? QStringLiteral("box-unnamed") : m_names.takeFirst();
                m_gallery->save(message.get(), name,
                                QSize(qRound(size.width() / ZanGui::Scaler::factor), qRound(size.height() / ZanGui::Scaler::factor)));
                return escapeIndex(box);
            }

        private:
            FolderGallery *m_gallery;
            QStringList m_names;
        } prompter(this, names);
        Prompter::install(&prompter);
        action();
        Prompter::install(nullptr);
    }

private:
    // A blink, a fade or a busy animation is pictured at its start, not at the phase the run's timing reached.
    QPixmap picture(QWidget *widget, const QSize &designSize)
    {
        QList<QPointer<QVariantAnimation>> paused;
        for (QVariantAnimation *animation : widget->findChildren<QVariantAnimation *>()) {
            if (animation->state() != QAbstractAnimation::Running)
                continue;
            animation->pause();
            animation->setCurrentTime(0);
            paused.append(animation);
        }
        // Layouts nested in tabs and scroll areas settle over more than one turn of the loop: a single
        // one drew some rows before their widgets had their place.
        widget->resize(ZanGui::Scaler().size(designSize));
        widget->show();
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        // Item views place their rows and their index widgets on a timer of their own, which a loaded
        // machine may not have run within those turns: a list drew without its last row, a table with its
        // row buttons missing and one of them at the corner.
        QList<QAbstractItemView *> views = widget->findChildren<QAbstractItemView *>();
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            views.prepend(view);
        for (QAbstractItemView *view : qAsConst(views))
            view->doItemsLayout();
        for (int turn = 0; turn < 2; ++turn)
            QApplication::processEvents();
        QList<QPointer<QMovie>> stopped;
        for (QMovie *movie : widget->findChildren<QMovie *>()) {
            if (movie->state() != QMovie::Running)
                continue;
            movie->setPaused(true);
            movie->jumpToFrame(0);
            stopped.append(movie);
        }
        const QPixmap shot = GalleryPicture::grab(widget, designSize);
        for (const QPointer<QVariantAnimation> &animation : qAsConst(paused))
            if (animation)
                animation->resume();
        for (const QPointer<QMovie> &movie : qAsConst(stopped))
            if (movie)
                movie->setPaused(false);
        return shot;
    }

    void write(const QPixmap &shot, const QString &name)
    {
        QDir().mkpath(m_folder.path());
        const QString path = m_folder.filePath(name + QStringLiteral(".png"));
        if (!shot.save(path)) {
            QTextStream(stderr) << "could not write " << path << '\n';
            ++failures;
        }
    }

    QDir m_folder;
    std::unique_ptr<Program> m_program;
};

} // namespace

Gallery::Registrar::Registrar(const char *folder, Pages pages)
{
    registry()[QString::fromLatin1(folder)].push_back(std::move(pages));
}

int main(int argc, char **argv)
{
    // The program's names for the texts that carry them; test mode and a home of the run's own keep the
    // user's folders and settings out of reach.
    QApplication::setOrganizationName(QStringLiteral("Zelvo"));
    QApplication::setApplicationName(QStringLiteral("Corvana"));
    QStandardPaths::setTestModeEnabled(true);
    Program::prepareApplication();
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: app_gallery <folder> [app folder...]\n";
        return 2;
    }
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral("settings")));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    previousHandler = qInstallMessageHandler(countMissingImages);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QStringList wanted;
    for (int i = 2; i < argc; ++i)
        wanted.append(QString::fromLocal8Bit(argv[i]));

    // The program's look for every page: set up as the program sets it up, from the font the platform
    // gives (so at the program's own scale); it stays when the program goes.
    platformFont() = QApplication::font();
    Program::setUp({}).reset();
    QTextStream(stdout) << "scale factor " << ZanGui::Scaler::factor << '\n';

    for (const auto &[folder, pages] : registry()) {
        if (!wanted.isEmpty() && !wanted.contains(folder))
            continue;
        FolderGallery gallery(output, folder);
        for (const Gallery::Pages &page : pages) {
            page(gallery);
            gallery.endPage();
        }
    }
    if (failures > 0)
        QTextStream(stderr) << failures << " pictures or images failed\n";
    return failures == 0 ? 0 : 1;
}
