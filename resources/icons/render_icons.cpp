// Renders the single-colour icon drawings of svg/ into the coloured PNG sets the program loads:
// mono/col-<rrggbb>/<name>.png at 32 pixels and <name>@2x.png at 64 (for icons drawn larger than 32 pixels,
// as at a high scale), one folder per colour, every pixel the folder's colour with the drawing's coverage
// as alpha. A few icons come in a colour of their own besides (ExtraColours). The
// drawings of svg/colour/ keep their colours and size and become <name>.png beside svg/ (the splash).
// Built on request, never part of a test run:
//   cmake --build --preset test --target render_icons && build/test/resources/render_icons resources/icons
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

constexpr int IconSizePx = 32;
// The sizes drawn and the suffix of each file name.
const struct {
    int sizePx;
    const char *suffix;
} Sizes[] = {{IconSizePx, ""}, {2 * IconSizePx, "@2x"}};
// Normal and disabled colouring.
const char *const Colours[] = {"ffffff", "b3b5b6"};
// Icons the windows also show in one more colour, on coloured buttons.
const struct {
    const char *name;
    const char *colour;
} ExtraColours[] = {
    {"phaseinvert32", "2b1803"},
    {"glitter32", "03151b"},
};

QStringList coloursOf(const QString &name)
{
    QStringList colours;
    for (const char *colour : Colours)
        colours.append(QLatin1String(colour));
    for (const auto &extra : ExtraColours)
        if (name == QLatin1String(extra.name))
            colours.append(QLatin1String(extra.colour));
    return colours;
}

// A colour drawing at its own size.
bool renderAsDrawn(const QString &source, const QString &target)
{
    QSvgRenderer drawing(source);
    if (!drawing.isValid())
        return false;
    QImage image(drawing.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    painter.end();
    return image.save(target);
}

QImage coverage(QSvgRenderer &drawing, int sizePx)
{
    QImage image(sizePx, sizePx, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    return image;
}

QImage tinted(const QImage &coverage, const QColor &colour)
{
    QImage image(coverage.size(), QImage::Format_ARGB32);
    for (int y = 0; y < coverage.height(); ++y)
        for (int x = 0; x < coverage.width(); ++x)
            image.setPixel(x, y, qRgba(colour.red(), colour.green(), colour.blue(), qAlpha(coverage.pixel(x, y))));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv); // no platform: drawings without text need none
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: render_icons <icon folder holding svg/>\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QDir drawings(root.filePath(QStringLiteral("svg")));
    const QStringList names = drawings.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        err << "no drawings in " << drawings.path() << '\n';
        return 1;
    }
    int failures = 0;
    for (const QString &file : names) {
        QSvgRenderer drawing(drawings.filePath(file));
        if (!drawing.isValid()) {
            err << "cannot read " << file << '\n';
            ++failures;
            continue;
        }
        for (const auto &size : Sizes) {
            const QImage shape = coverage(drawing, size.sizePx);
            for (const QString &colour : coloursOf(QFileInfo(file).completeBaseName())) {
                const QString folder = root.filePath(QStringLiteral("mono/col-%1").arg(colour));
                QDir().mkpath(folder);
                const QString target = QDir(folder).filePath(QFileInfo(file).completeBaseName()
                                                             + QLatin1String(size.suffix) + QStringLiteral(".png"));
                if (!tinted(shape, QColor(QLatin1Char('#') + colour)).save(target)) {
                    err << "cannot write " << target << '\n';
                    ++failures;
                }
            }
        }
    }
    const QDir colourDrawings(drawings.filePath(QStringLiteral("colour")));
    for (const QString &file : colourDrawings.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        const QString target = root.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
        if (!renderAsDrawn(colourDrawings.filePath(file), target)) {
            err << "cannot render " << file << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
