// The start window's Custom Controllers table as the program shows it over controllers installed on its
// demo amplifier, at the scale the program computes: the rows in one order whatever order the controllers
// were found in, and a row's detailed status readable whole.

#include "app/devices/cuscon/cuscondetailedstatusdisplay.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"
#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/overviewmodel.h"
#include "support/app/installedcontroller.h"
#include "support/app/programfixture.h"
#include "support/app/shownwindow.h"
#include "support/waitfor.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QTableView>

namespace {

class CusConTableProgramTest : public ProgramFixture
{
protected:
    // The names the table shows, top to bottom.
    QStringList shownNames() const
    {
        const QAbstractItemModel *shown = startWindow().findChild<QTableView *>(QStringLiteral("cusconTableView"))->model();
        QStringList names;
        for (int row = 0; row < shown->rowCount(); ++row)
            names << shown->index(row, Qel::Cus::OverviewModel::ColName).data().toString();
        return names;
    }
};

// Found in the order they were installed, the controllers are listed A to Z by name, letter case aside,
// and clicking a row's status opens that row's controller.
TEST_F(CusConTableProgramTest, TheControllersAreListedAToZWhateverOrderTheyWereFoundIn)
{
    const QStringList installed{QStringLiteral("Stage"), QStringLiteral("balcony"), QStringLiteral("Foyer")};
    for (const QString &name : installed)
        ASSERT_TRUE(InstalledController::installGain(run().customControllers(), demoAmplifier(), name))
            << name.toStdString();
    ASSERT_TRUE(waitFor([&] { return shownNames().size() == installed.size(); }, 10000));
    EXPECT_EQ(shownNames().join(QLatin1Char(',')).toStdString(), "balcony,Foyer,Stage");

    auto *table = startWindow().findChild<QTableView *>(QStringLiteral("cusconTableView"));
    emit table->clicked(table->model()->index(0, Qel::Cus::OverviewModel::ColStatus));
    CusConDetailedStatusDisplay *display = nullptr;
    ASSERT_TRUE(waitFor([&] { return (display = shownWindow<CusConDetailedStatusDisplay>()) != nullptr; }));
    EXPECT_TRUE(display->windowTitle().contains(QStringLiteral("balcony"))) << display->windowTitle().toStdString();
    display->close();
}

// "Show Detailed Status" opens at a size that shows its whole message, the devices found included: at
// 192 DPI it stayed 430x233 px and showed only "The following devices are found".
TEST_F(CusConTableProgramTest, TheDetailedStatusShowsItsWholeMessage)
{
    Qel::Cus::DeviceSyncer *syncer =
        InstalledController::installGain(run().customControllers(), demoAmplifier(), QStringLiteral("Stage"));
    ASSERT_TRUE(syncer);
    auto *model = startWindow().findChild<Qel::Cus::OverviewModel *>();
    ASSERT_TRUE(model);
    QAction *status = nullptr;
    ASSERT_TRUE(waitFor([&] { return (status = model->actionForCusCon(syncer, Qel::Cus::OverviewModel::ActShowDetailedStatus)); }));
    status->trigger();
    CusConDetailedStatusDisplay *display = nullptr;
    ASSERT_TRUE(waitFor([&] { return (display = shownWindow<CusConDetailedStatusDisplay>()) != nullptr; }));
    QCoreApplication::processEvents();
    QLabel *message = display->label();
    ASSERT_TRUE(message->text().contains(demoAmplifier()->technicalName().toHtmlEscaped()));
    EXPECT_GE(message->height(), message->heightForWidth(message->width()))
        << "the message needs " << message->heightForWidth(message->width()) << " px, has " << message->height()
        << " in a dialog of " << display->width() << "x" << display->height();
    EXPECT_GE(message->width(), message->minimumSizeHint().width());
    display->close();
}

} // namespace
