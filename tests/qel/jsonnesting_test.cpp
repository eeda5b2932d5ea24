// The JSON readers of outside input refuse nesting deeper than their formats need before a parser
// sees it: the recursive parsers behind cereal and RapidJSON overflow the stack on a few hundred
// thousand brackets, well inside the file bounds.
#include "qel/autoeq/autoeqparamfile.h"
#include "qel/cuscon/cusconfile.h"
#include "zan/common/exception.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/device/jsonobjwithpath.h"
#include "zan/filters/autoeqconfig.h"

#include "support/logcapture.h"
#include "support/testrepository.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A document whose member "x" holds arrays, depth levels in all.
QByteArray nestedDocument(int depth)
{
    return R"({"x":)" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
}

// Why the reader did not read the text, as it reports it; empty when it read it.
using Reader = std::function<QString(const QByteArray &)>;

QString descriptionError(const QByteArray &json)
{
    try {
        Zan::JsonObjWithPath::fromData(json, QStringLiteral("description.json"));
    } catch (const Zan::Exception &e) {
        return e.message();
    }
    return QString();
}

QString autoEqError(const QByteArray &json)
{
    try {
        Qel::AutoEqParamFile::fromJson(json);
    } catch (const Zan::Exception &e) {
        return e.message();
    }
    return QString();
}

QString controllerError(const QByteArray &json)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("controller.cvcd"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        return QStringLiteral("not written");
    file.close();
    LogCapture log;
    return Qel::Cus::loadCusConFile(path, &testRepository()).definition ? QString() : log.text();
}

} // namespace

TEST(JsonNesting, EachReaderRefusesNestingDeeperThanItsFormatNeeds)
{
    struct Case { const char *reader; Reader read; int maxDepth; };
    const Case cases[] = {
        {"definitions, drawings, indexes", descriptionError, 32},
        {"auto-EQ files", autoEqError, 16},
        {"controller files", controllerError, 32},
    };
    for (const Case &c : cases) {
        const QString refusal = QStringLiteral("JSON nested deeper than %1 levels").arg(c.maxDepth);
        EXPECT_FALSE(c.read(nestedDocument(c.maxDepth)).contains(refusal)) << c.reader;
        for (const QByteArray &json : {nestedDocument(c.maxDepth + 1), QByteArray(900000, '['),
                                       R"({"x":)" + QByteArray(200000, '{')}) {
            const QString error = c.read(json);
            EXPECT_TRUE(error.contains(refusal)) << c.reader << " at " << json.size() << " bytes: " << error.toStdString();
        }
    }
}

// Qt's parser leaks the value of a repeated key: the typed reader refuses such text first.
TEST(JsonNesting, TheTypedReaderRefusesRepeatedKeys)
{
    EXPECT_TRUE(descriptionError(R"({"edges":[[0]],"edges":[[1]]})").contains(QLatin1String("the key \"edges\" twice")));
    EXPECT_TRUE(descriptionError(R"({"a":{"b":1},"b":{"a":2}})").isEmpty());
}
