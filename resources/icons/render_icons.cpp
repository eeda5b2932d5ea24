// Renders the single-colour icon drawings of svg/ into the coloured PNG sets the program loads:
// mono/col-<rrggbb>/<name>.png, one folder per colour, every pixel the folder's colour with the
// drawing's coverage as alpha. Built on request, never part of a test run:
//   cmake --build --preset test --target render_icons && build/test/resources/render_icons resources/icons
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

constexpr int IconSizePx = 32;
// Normal and disabled colouring.
const char *const Colours[] = {"ffffff", "b3b5b6"};

QImage coverage(QSvgRenderer &drawing)
{
    QImage image(IconSizePx, IconSizePx, QImage::Format_ARGB32);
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
        const QImage shape = coverage(drawing);
        for (const char *colour : Colours) {
            const QString folder = root.filePath(QStringLiteral("mono/col-%1").arg(QLatin1String(colour)));
            QDir().mkpath(folder);
            const QString target = QDir(folder).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
            if (!tinted(shape, QColor(QLatin1Char('#') + QLatin1String(colour))).save(target)) {
                err << "cannot write " << target << '\n';
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
