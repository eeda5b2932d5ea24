// The designer through the program: the page and the curves the user ticked are there again in a later
// run; values the window cannot show leave its opening state.

#include "app/common/rescuepoints.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/window/jovdeveloperwindow.h"

#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QCheckBox>
#include <QSettings>
#include <QTabWidget>

namespace {

// What the window shows of the kept state: the open page, the ticked boxes and the curves the plots draw.
struct Shown
{
    int page = -1;
    QStringList ticked;
    QStringList drawn;

    bool operator==(const Shown &other) const
    {
        return page == other.page && ticked == other.ticked && drawn == other.drawn;
    }
    bool operator!=(const Shown &other) const { return !(*this == other); }
};

void PrintTo(const Shown &shown, std::ostream *out)
{
    *out << "page " << shown.page << ", ticked " << shown.ticked.join(QStringLiteral(", ")).toStdString()
         << ", drawn " << shown.drawn.join(QStringLiteral(", ")).toStdString();
}

class DesignerWorkingSettingsTest : public ProgramFixture
{
protected:
    JovDeveloperWindow *open()
    {
        auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
        EXPECT_TRUE(window);
        EXPECT_TRUE(waitFor([] { return !Rescue::hasStartupMarker(Rescue::DesignerMarker); }, 60000));
        return window;
    }

    static QList<QCheckBox *> boxes(JovDeveloperWindow *window) { return window->plotGroup()->control()->checkBoxes(); }

    static QString text(const Qel::FullCurveId &id)
    {
        return QStringLiteral("%1 %2 %3").arg(id.kind).arg(id.side).arg(id.channel);
    }

    static Shown shown(JovDeveloperWindow *window)
    {
        Shown state;
        state.page = window->tabWidget()->currentIndex();
        for (const QCheckBox *box : boxes(window))
            if (box->isChecked())
                state.ticked.append(text(box->property("curveId").value<Qel::FullCurveId>()));
        state.ticked.sort();
        for (const Qel::FullCurveId &id : window->plotGroup()->shownCurves())
            state.drawn.append(text(id));
        state.drawn.sort();
        return state;
    }
};

TEST_F(DesignerWorkingSettingsTest, PageAndTickedCurvesAreThereInALaterRun)
{
    JovDeveloperWindow *window = open();
    ASSERT_TRUE(window);
    const Shown opening = shown(window);
    ASSERT_GE(boxes(window).size(), 3);

    // As the user does it: another page, one curve unticked and two others ticked.
    window->tabWidget()->setCurrentIndex(3);
    for (QCheckBox *box : boxes(window).mid(0, 3))
        box->click();
    const Shown set = shown(window);
    ASSERT_EQ(set.page, 3);
    ASSERT_NE(set, opening);
    window->close();

    startAgain();
    window = open();
    ASSERT_TRUE(window);
    EXPECT_EQ(shown(window), set);

    // The program ending with the window open keeps it too.
    window->tabWidget()->setCurrentIndex(4);
    boxes(window).last()->click();
    const Shown later = shown(window);
    startAgain();
    window = open();
    ASSERT_TRUE(window);
    EXPECT_EQ(shown(window), later);
}

// Settings are outside input: what the window cannot show leaves its opening state.
TEST_F(DesignerWorkingSettingsTest, ValuesTheWindowCannotShowAreIgnored)
{
    JovDeveloperWindow *window = open();
    ASSERT_TRUE(window);
    const Shown opening = shown(window);
    window->close();
    const struct
    {
        QVariant page;
        QVariant curves;
    } stored[] = {
        // A page beyond the tabs; curves the plots do not hold (an unknown kind, an output beyond the
        // designer's six, the extra curve) beside one they hold.
        {17, QStringList{QStringLiteral("99 0 0"), QStringLiteral("4 1 9"), QStringLiteral("7 0 0"),
                         QStringLiteral("4 0 0")}},
        // No number; no curves.
        {QStringLiteral("Limiter"), QStringList{QStringLiteral("garbage"), QStringLiteral("4 0"), QString()}},
    };
    for (const auto &entry : stored) {
        SCOPED_TRACE(entry.page.toString().toStdString());
        {
            QSettings settings;
            settings.setValue(QStringLiteral("designer/window/pageTab"), entry.page);
            settings.setValue(QStringLiteral("designer/window/curves"), entry.curves);
        }
        startAgain();
        window = open();
        ASSERT_TRUE(window);
        EXPECT_EQ(shown(window), opening);
        window->close();
    }
}

} // namespace
