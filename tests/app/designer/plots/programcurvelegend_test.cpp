// The designer's curve list as the program opens it: each curve's legend is drawn at the scale of its name
// (at 192 DPI the 16-pixel legends stood beside text twice as large).

#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/window/designerpagefilling.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "support/app/contrast.h"
#include "support/app/drawntext.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <algorithm>

namespace {

using CurveLegendProgramTest = ProgramFixture;

TEST_F(CurveLegendProgramTest, LegendsAreDrawnAtTheScaleOfTheirNames)
{
    QMainWindow *designer = openDesigner();
    ASSERT_TRUE(designer);
    QCoreApplication::processEvents();
    int seen = 0;
    for (QCheckBox *box : designer->findChildren<QCheckBox *>()) {
        if (!box->property("curveId").isValid() || !box->isVisibleTo(designer))
            continue;
        ++seen;
        SCOPED_TRACE(box->text().toStdString());
        // What the box paints: its icon at the icon size, never larger than the icon's pixmap.
        const QSize drawn = box->icon().actualSize(box->iconSize());
        const int line = box->fontMetrics().lineSpacing();
        EXPECT_GE(4 * drawn.height(), 3 * line) << "legend " << drawn.width() << "x" << drawn.height() << ", a line " << line;
    }
    EXPECT_GT(seen, 0) << "no curve listed";
}

// Each output's header in the curve list: its speaker drawn at the scale of its name (at 192 DPI a
// 16-pixel speaker stood beside a name twice its height), and a muted output's name still reads on the
// panel (its dark blue read 2.77:1).
TEST_F(CurveLegendProgramTest, OutputHeadersAreDrawnAtTheScaleOfTheirNamesAndReadWhenMuted)
{
    auto *designer = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(designer);
    ASSERT_TRUE(waitFor([designer] { return designer->pageFilling()->arePagesFilled(); }, 20000));
    auto *curves = designer->findChild<PlotGroupControl *>();
    ASSERT_TRUE(curves);
    QPushButton *mute = nullptr;
    for (QPushButton *button : designer->findChildren<QPushButton *>())
        if (button->property("muteButton").toBool() && button->property("OutputNo").toInt() == 0)
            mute = button;
    ASSERT_TRUE(mute);
    const QString name = QStringLiteral("Out 1");
    const auto header = [curves, name]() -> QLabel * {
        for (QLabel *label : curves->findChildren<QLabel *>())
            if (label->text().contains(QLatin1String("<img")) && label->text().contains(name))
                return label;
        return nullptr;
    };
    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "playing");
        if (mute->isChecked() != muted)
            mute->click();
        ASSERT_TRUE(waitFor([&] { return header() && header()->toolTip().contains(QLatin1String("muted")) == muted; }, 5000));
        QCoreApplication::processEvents();
        QLabel *label = header();
        // As the window shows it, on the panel behind.
        const auto drawn = [label] {
            QWidget *window = label->window();
            return window->grab(QRect(label->mapTo(window, QPoint()), label->size())).toImage();
        };
        const QImage whole = drawn();
        // The speaker alone: the same header without its name.
        const QString text = label->text();
        label->setText(QString(text).replace(name, QString()));
        const QRect speaker = DrawnText::inkRect(drawn());
        label->setText(text);
        ASSERT_FALSE(speaker.isEmpty());
        const QRect rightOfSpeaker(speaker.right() + 1, 0, whole.width() - speaker.right() - 1, whole.height());
        const QRect drawnName = DrawnText::inkRect(whole.copy(rightOfSpeaker));
        ASSERT_FALSE(drawnName.isEmpty());
        EXPECT_GE(5 * speaker.height(), 4 * drawnName.height())
            << "a speaker " << speaker.width() << "x" << speaker.height() << ", the name " << drawnName.height() << " high";
        // The name's strongest pixel against the header's background beside it.
        const QColor background = whole.pixelColor(rightOfSpeaker.left(), 0);
        double strongest = 1.0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = rightOfSpeaker.left(); x < whole.width(); ++x)
                strongest = std::max(strongest, Contrast::ratio(whole.pixelColor(x, y), background));
        EXPECT_GE(strongest, 4.5) << "on " << background.name().toStdString();
    }
}

} // namespace
