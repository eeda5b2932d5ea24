#include "support/loudspeakerfixture.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/store/fieldspec.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QColor>

#include <limits>

namespace {

// What a field holds, read as its row's type: a reloaded file gives a flag back as a number.
QString asRowType(Qel::FieldType type, const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    switch (type) {
    case Qel::FieldType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Qel::FieldType::Int:
        return QString::number(value.toLongLong());
    case Qel::FieldType::Real:
        return QString::number(value.toDouble());
    case Qel::FieldType::Text:
    case Qel::FieldType::Colour:
        return QStringLiteral("'%1'").arg(value.toString());
    }
    return {};
}

enum class Outcome { Kept, Clamped, Refused };

struct TextWrite
{
    const char *what;
    Qel::FieldName key;
    QVariant written;
    Outcome outcome;
    // What the field holds afterwards, as asRowType gives it; for a refused write, what it held before.
    const char *stored;
};

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Infinity = std::numeric_limits<double>::infinity();

} // namespace

// The text path (a binder's edit, the file reader) holds a value to its field's row: one not of the row's
// type is refused and the field keeps what it held, a number outside the row's range is clamped to it;
// either with a warning (a direction is turned into the circle instead). What the object keeps is also what the file keeps.
TEST_F(LoudspeakerTest, WritesThroughTheTextPathAreHeldToTheFieldsRow)
{
    const TextWrite writes[] = {
        {"a text into a real", Qel::LsField::PosX, QStringLiteral("abc"), Outcome::Refused, "0"},
        {"NaN into a real", Qel::LsField::PosX, NaN, Outcome::Refused, "0"},
        {"infinity into a real", Qel::LsField::DirPhi, Infinity, Outcome::Refused, "0"},
        {"a flag into a real", Qel::LsField::Gain, true, Outcome::Refused, "0"},
        {"\"no\" into a flag", Qel::LsField::IsMute, QStringLiteral("no"), Outcome::Refused, "false"},
        {"a number other than 0 or 1 into a flag", Qel::LsField::IsSolo, 2, Outcome::Refused, "false"},
        {"a fraction into an index", Qel::LsField::Pinpoint, 1.5, Outcome::Refused, "null"},
        {"a number into a text", Qel::LsField::ClusterSetup, 3, Outcome::Refused, "null"},
        {"900 m into pos_y of range ±500", Qel::LsField::PosY, 900.0, Outcome::Clamped, "500"},
        {"-150 m into pos_z of range ±100", Qel::LsField::PosZ, -150, Outcome::Clamped, "-100"},
        {"a gain above 0 dB", Qel::LsField::Gain, 6.0, Outcome::Clamped, "0"},
        {"a direction below 0°, turned into the circle", Qel::LsField::DirPhi, -90.0, Outcome::Clamped, "270"},
        {"a direction past 360°", Qel::LsField::DirPhi, 725, Outcome::Clamped, "5"},
        {"a text that spells a number", Qel::LsField::PosX, QStringLiteral("1.5"), Outcome::Kept, "1.5"},
        {"a flag spelled as text", Qel::LsField::IsMute, QStringLiteral("true"), Outcome::Kept, "true"},
        {"a whole number into a real", Qel::LsField::DirPhi, 90, Outcome::Kept, "90"},
        {"a null clears", Qel::LsField::AutoEqId, QVariant(), Outcome::Kept, "null"},
    };
    for (const TextWrite &write : writes) {
        SCOPED_TRACE(write.what);
        // A fresh system for every write: a refused one shows the value as made.
        Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
        ASSERT_TRUE(s);
        const QString key = write.key;
        const Qel::FieldSpec *row = s->fieldSpec(key);
        ASSERT_TRUE(row);
        LogCapture log;
        const QVariant stored = Qel::writeText(*s, key, write.written);
        EXPECT_EQ(asRowType(row->type, stored).toStdString(), write.stored);
        EXPECT_EQ(asRowType(row->type, Qel::readText(*s, key)).toStdString(), write.stored);
        EXPECT_EQ(log.has(QtWarningMsg, {"Refused", write.key.text}), write.outcome == Outcome::Refused) << log.text().toStdString();
        EXPECT_EQ(log.has(QtWarningMsg, {"Clamped", write.key.text}), write.outcome == Outcome::Clamped) << log.text().toStdString();
        const int written = s->myId();
        s->forceSave();
        manager->reloadModels();
        Qel::LoudspeakerSystemObject *reloaded = system(written);
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(asRowType(row->type, Qel::readText(*reloaded, key)).toStdString(), write.stored) << "after reloading";
    }
}

// The accessors read what the text path let through: "no" never mutes a system, a refused position never
// moves it.
TEST_F(LoudspeakerTest, RefusedTextWritesLeaveTheSystemAsItWas)
{
    Qel::LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
    ASSERT_TRUE(s);
    const LogCapture quiet;
    Qel::writeText(*s, QString(Qel::LsField::IsMute), QStringLiteral("no"));
    Qel::writeText(*s, QString(Qel::LsField::PosX), QStringLiteral("far"));
    EXPECT_FALSE(s->isMute());
    EXPECT_EQ(s->pos(), (Zan::Point{0, 0, 4}));
    EXPECT_FALSE(s->get(Qel::LsField::IsMute));
}

// The row's check on its own: numbers keep their type (a unique id above the int range stays unsigned),
// a colour must name one.
TEST(FieldValueCheck, NumbersKeepTheirTypeAndColoursMustNameOne)
{
    const Qel::FieldSpec uniqueId{"dsp.unique_id", "dsp", Qel::FieldType::Int, "", 0, Qel::NoFieldFlag};
    const Qel::FieldSpec colour{"colour", "", Qel::FieldType::Colour, "", 0, Qel::NoFieldFlag};
    const struct
    {
        const char *what;
        const Qel::FieldSpec &row;
        QVariant value;
        Qel::FieldValueCheck check;
        QVariant after;
    } cases[] = {
        {"an id above the int range", uniqueId, QVariant(4000000000u), Qel::FieldValueCheck::Fits, QVariant(4000000000u)},
        {"an id spelled as text", uniqueId, QStringLiteral("17"), Qel::FieldValueCheck::Fits, QVariant(qlonglong(17))},
        {"a colour's name", colour, QStringLiteral("#a0b0c0"), Qel::FieldValueCheck::Fits, QStringLiteral("#a0b0c0")},
        {"no colour", colour, QStringLiteral("greenish"), Qel::FieldValueCheck::Refused, QStringLiteral("greenish")},
    };
    for (const auto &c : cases) {
        QVariant value = c.value;
        EXPECT_EQ(Qel::checkFieldValue(c.row, value), c.check) << c.what;
        EXPECT_EQ(value, c.after) << c.what;
        EXPECT_EQ(value.userType(), c.after.userType()) << c.what;
    }
}

// A typed read converts as the variant's own toString() and kin do: a colour an editor wrote as a QColor
// reads as its name (value<QString>() gives nothing for it in Qt 5), a number held as text as the number.
TEST(FieldValueAs, TypedReadsConvertAsTheVariantsOwnConversions)
{
    EXPECT_EQ(Qel::fieldValueAs<QString>(QColor(Qt::red)), QStringLiteral("#ff0000"));
    EXPECT_TRUE(Qel::fieldValueAs<QString>(QVariant()).isNull());
    EXPECT_DOUBLE_EQ(Qel::fieldValueAs<double>(QStringLiteral("2.5")), 2.5);
    EXPECT_EQ(Qel::fieldValueAs<int>(QStringLiteral("3")), 3);
    EXPECT_TRUE(Qel::fieldValueAs<bool>(QVariant(1)));
    EXPECT_EQ(Qel::fieldValueAs<QVariant>(QColor(Qt::blue)), QVariant(QColor(Qt::blue)));
}
