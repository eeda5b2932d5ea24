// The built-in icons and animations under the resource names the widgets and the icon provider ask for.
#include <QImage>
#include <QMovie>
#include <gtest/gtest.h>

namespace {

const QStringList MonoIcons = {"exchange32", "recycle32", "minus32", "stop32", "remove", "speaker", "speakermute"};
// The provider's pattern: a white set for normal and a grey set for disabled use.
const QString MonoPattern = QStringLiteral("://resources/mono/col-%1/%2.png");

// Loads one icon by colour set and name: "ffffff" and "speaker" give
// ://resources/mono/col-ffffff/speaker.png. A resource that can't be loaded gives a null image,
// which the conversion keeps null.
QImage mono(const QString &colour, const QString &name)
{
    return QImage(MonoPattern.arg(colour, name)).convertToFormat(QImage::Format_ARGB32);
}

// Drops the colour, so that two colourings can be compared by shape alone.
QImage alphaOf(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Alpha8);
}

// Gives the share of pixels with an alpha of 128 or more. The image must not be empty, since its
// area is the divisor.
double coveredFraction(const QImage &image)
{
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 127;
    return double(covered) / (image.width() * image.height());
}

} // namespace

TEST(BuiltInIcons, EachMonoIconHasANormalAndADisabledColouringOfOneShape)
{
    for (const QString &name : MonoIcons) {
        SCOPED_TRACE(name.toStdString());
        for (const QString &colour : {QStringLiteral("ffffff"), QStringLiteral("b3b5b6")}) {
            SCOPED_TRACE(colour.toStdString());
            const QImage image = mono(colour, name);
            // Ends the test at a missing icon, before its pixels are read.
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(32, 32));
            // The colour set's name doubles as the hex value its pixels must have.
            const QRgb expected = QColor(QLatin1Char('#') + colour).rgb();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    // Fully transparent pixels show no colour and are passed over.
                    // Half-transparent edge pixels are held to the exact colour, and qRgb() makes
                    // them opaque so that their alpha doesn't count in the comparison.
                    if (qAlpha(pixel) > 0) {
                        ASSERT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), expected) << "at " << x << "," << y;
                    }
                }
            }
            // Of the 1024 pixels of a 32 x 32 icon, at least 52 and at most 819 have to be
            // covered.
            EXPECT_GT(coveredFraction(image), 0.05) << "a visible shape";
            EXPECT_LT(coveredFraction(image), 0.8) << "a shape, not a block";
        }
        EXPECT_EQ(alphaOf(mono("ffffff", name)), alphaOf(mono("b3b5b6", name)));
    }
}

TEST(BuiltInIcons, FixedNamesPointAtTheirDrawings)
{
    const struct {
        const char *resource;
        const char *colour;
        const char *drawing;
    } cases[] = {
        {"://speaker", "ffffff", "speaker"},
        {"://speakermute", "ffffff", "speakermute"},
        {"://speaker-disabled", "b3b5b6", "speaker"},
        {"://speakermute-disabled", "b3b5b6", "speakermute"},
        {":/zan_icons/remove_icon", "ffffff", "remove"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.resource);
        const QImage image = QImage(QString::fromLatin1(c.resource)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image, mono(c.colour, c.drawing));
    }
    // If both names held the same drawing, the cases above would still pass.
    EXPECT_NE(alphaOf(mono("ffffff", "speaker")), alphaOf(mono("ffffff", "speakermute")));
}

TEST(BuiltInIcons, BusyAnimationsTurnEndlesslyOnATransparentGround)
{
    const struct {
        const char *resource;
        int sizePx;
    } cases[] = {{"://resources/minibusy.gif", 16}, {"://resources/busy.gif", 48}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.resource);
        QMovie movie(QString::fromLatin1(c.resource));
        ASSERT_TRUE(movie.isValid());
        EXPECT_EQ(movie.loopCount(), -1) << "loops for ever";
        ASSERT_GE(movie.frameCount(), 2);
        // Null before the first frame, so that the first comparison holds by itself. From the
        // second frame on, each picture has to differ from the one before it.
        QImage previous;
        for (int frame = 0; frame < movie.frameCount(); ++frame) {
            ASSERT_TRUE(movie.jumpToFrame(frame));
            const QImage image = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(image.size(), QSize(c.sizePx, c.sizePx));
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            // The corner and the centre are both clear, so the covered pixels lie between them.
            EXPECT_EQ(qAlpha(image.pixel(c.sizePx / 2, c.sizePx / 2)), 0) << "a ring";
            EXPECT_GT(coveredFraction(image), 0.05);
            EXPECT_NE(image, previous) << "frame " << frame << " moves on";
            previous = image;
        }
    }
}
