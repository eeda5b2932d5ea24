#include "app/start/repositorysummary.h"

#include "qel/preset/dcruniversal.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

QString summaryOfBuiltInRepository()
{
    const Qel::DCRUniversal repo(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    QString text;
    QTextStream out(&text);
    printRepositorySummary(repo, out);
    out.flush();
    return text;
}

// The summary is what the program prints at start until the start window exists: every family line names a
// description the built-in repository holds, and the model count agrees with the models listed under it.
TEST(RepositorySummary, ListsTheBuiltInFamiliesAndCountsTheModelsItLists)
{
    const QStringList lines = summaryOfBuiltInRepository().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Preset families:"));

    const QRegularExpression family(QStringLiteral(R"(^  +(\d+)  \S.* \((\d+) item kinds(, routing matrix)?\)$)"));
    QStringList typeIds;
    int at = 1;
    for (; at < lines.size() && family.match(lines[at]).hasMatch(); ++at)
        typeIds << family.match(lines[at]).captured(1);
    EXPECT_TRUE(typeIds.contains(QStringLiteral("6500"))) << typeIds.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(typeIds.contains(QStringLiteral("250"))) << typeIds.join(QLatin1Char(' ')).toStdString();

    ASSERT_LT(at + 1, lines.size());
    EXPECT_TRUE(lines[at].startsWith(QStringLiteral("Item kinds: "))) << lines[at].toStdString();
    const QRegularExpression count(QStringLiteral(R"(^Models with hardware parameters: (\d+)$)"));
    const QRegularExpressionMatch models = count.match(lines[at + 1]);
    ASSERT_TRUE(models.hasMatch()) << lines[at + 1].toStdString();
    EXPECT_GT(models.captured(1).toInt(), 0);
    EXPECT_EQ(models.captured(1).toInt(), lines.size() - (at + 2));
}

} // namespace
