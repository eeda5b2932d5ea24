// The system design as the program opens it, at the size it gives the window: what its editors hold
// can be reached and read.

#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/rigging/riggingsubeditor.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenariodbmanager.h"

#include "programspeakers.h"
#include "support/app/programfixture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBox>

namespace {

class SystemSizesTest : public ProgramFixture
{
protected:
    JovSystemWindow *open()
    {
        auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
        EXPECT_TRUE(window);
        return window;
    }
};

// An RK Line of nine elements in the Device tab at the window's own size: every row of the rigging
// editor can be scrolled into view whole.
TEST_F(SystemSizesTest, EveryRiggingRowCanBeReached)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    Qel::LoudspeakerSystemObject *line = addRkLine(window);
    ASSERT_TRUE(line);
    window->showDevice(line);
    // The editor's own, not the one of its group pages.
    RiggingSubEditor *rigging = nullptr;
    for (RiggingSubEditor *found : window->deviceEditor()->findChildren<RiggingSubEditor *>(QStringLiteral("riggingSubEditor"))) {
        bool own = true;
        for (QObject *up = found->parent(); up && up != window->deviceEditor(); up = up->parent())
            own = own && !QByteArray(up->metaObject()->className()).startsWith("SpeakerGroupEditor");
        if (own)
            rigging = found;
    }
    ASSERT_TRUE(rigging);
    Qel::writeText(*line, QStringLiteral("calc.n_components_wo_baseframe"), 9);
    ASSERT_TRUE(waitFor([&] { return line->nComponents() == 10; })) << line->nComponents();
    // The "Speaker" page of the editor's tool box.
    auto *pages = window->deviceEditor()->findChild<QToolBox *>(QStringLiteral("toolBox"));
    ASSERT_TRUE(pages);
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(rigging))
            pages->setCurrentIndex(i);
    QTest::qWait(50);
    ASSERT_TRUE(rigging->isVisible());
    QScrollArea *scroll = nullptr;
    for (QWidget *up = rigging->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    ASSERT_TRUE(scroll) << "the rigging editor lies in no scroll area";
    int rows = 0;
    for (QComboBox *box : rigging->findChildren<QComboBox *>()) {
        if (!box->isVisibleTo(rigging))
            continue;
        ++rows;
        scroll->ensureWidgetVisible(box, 0, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect())
            << box->objectName().toStdString() << " at " << box->mapTo(rigging, QPoint()).y();
    }
    EXPECT_GE(rows, 9);
}

} // namespace
