// The four area geometry pages over the filled scenario's areas: the boxes' ranges, their units from the
// kinds' field tables, keys written through the area (its derived "calc." keys included), the annular
// sector's radius limits, and a page without an object.

#include "app/system/editors/lisoareageompageannularsector.h"
#include "app/system/editors/lisoareageompagerect.h"
#include "app/system/editors/lisoareageompagesector.h"
#include "app/system/editors/lisoareageompagetrapez.h"

#include "qel/listeners/listenerarearect.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/store/fieldspec.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"

#include <QDoubleSpinBox>
#include <QTest>

#include <map>
#include <memory>

namespace {

using Type = Qel::Kep::ListenerObjectType;

// Fixture over the filled scenario, from which area() picks a listener area of a given kind. A
// page is bound with setObject(); its boxes then read and write the area's keys, and the tests
// compare a box with the area through Qel::readText.
class AreaPagesTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
    }
    void TearDown() override
    {
        // Writes made through the pages may still be waiting to be saved, so they are flushed
        // while the manager exists.
        scenario->manager().forceSaveAllPendingChanges();
        scenario.reset();
        AppTest::TearDown();
    }

    Qel::ListenerObjectsModel *listeners() const { return scenario->manager().part<Qel::ListenerObjectsModel>(); }
    // Returns the first area of that type. Without one it records a failure and the caller gets
    // null, because a fatal ASSERT cannot be used in a function that returns a value.
    Qel::ListenerObject *area(Type type) const
    {
        for (int row = 0; row < listeners()->rowCount(); ++row)
            if (listeners()->listenerObject(row)->type() == type)
                return listeners()->listenerObject(row);
        ADD_FAILURE() << "no area of type " << int(type);
        return nullptr;
    }

    std::unique_ptr<ScenarioFixture> scenario;
};

QDoubleSpinBox *box(QWidget *page, const char *name)
{
    auto *b = page->findChild<QDoubleSpinBox *>(QLatin1String(name));
    EXPECT_TRUE(b) << name;
    return b;
}

// A listeners model whose rectangles are of class R.
template <class R>
class RectanglesModel : public Qel::ListenerObjectsModel
{
public:
    using ListenerObjectsModel::ListenerObjectsModel;

protected:
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        // The second column of the record is the object type. Other types fall back to the base
        // class, so the rest of the scenario loads as usual.
        if (record.value(1).toInt() == int(Type::Rectangle))
            return Qel::AbstractPersistentObject::makeUP<R>(this, record);
        return ListenerObjectsModel::createObject(record);
    }
};

// Rectangles whose length is described by a spec the test picks: its unit changed.
class RetypedRect : public Qel::ListenerAreaRect
{
public:
    using ListenerAreaRect::ListenerAreaRect;

    // Static and not const, so the test can change the unit for rectangles that already exist;
    // every RetypedRect shares it.
    static inline Qel::FieldSpec length{"rect.pos_x", "listener_object_geometry", Qel::FieldType::Real, "m", 0,
                                        Qel::GeometryField};

    // Hands out the address of the replaceable spec for the one key rect.pos_x, so a unit changed
    // later is seen at the next lookup. Other keys keep the base class's specs.
    const Qel::FieldSpec *fieldSpec(const QString &key) const override
    {
        return key == QLatin1String(length.key) ? &length : ListenerAreaRect::fieldSpec(key);
    }
};

// A page of that kind, bound to object (none when null).
template <class Page>
std::unique_ptr<QWidget> pageFor(Qel::ListenerObject *object)
{
    // Returned as a plain QWidget so that all instances share one signature and fit into the map
    // of functions by area type.
    auto page = std::make_unique<Page>();
    page->setObject(object);
    return page;
}

// The metre takes a space before it, the degree sign does not. An unknown unit gives a text no box
// is expected to show, so the comparison fails and names the unit.
QString suffixOfUnit(const char *unit)
{
    const QByteArray u(unit);
    if (u == "m")
        return QStringLiteral(" m");
    if (u == "deg")
        return QStringLiteral("°");
    return QStringLiteral("<no suffix for %1>").arg(QLatin1String(unit));
}

struct RangeCase
{
    const char *page;
    const char *box;
    double minimum;
    double maximum;
    // Keyboard tracking: when true the box reports each keystroke, when false only the finished
    // entry, on Enter or when focus leaves.
    bool tracking;
};

TEST_F(AreaPagesTest, BoxesHaveTheirRangesAndTracking)
{
    // The pages are not bound to an area, so the limits checked are those the pages set up
    // themselves.
    LisoAreaGeomPageRect rect;
    LisoAreaGeomPageTrapez trapez;
    LisoAreaGeomPageSector sector;
    LisoAreaGeomPageAnnularSector annular;
    const std::map<std::string, QWidget *> pages = {
        {"rect", &rect}, {"trapez", &trapez}, {"sector", &sector}, {"annular", &annular}};
    const RangeCase cases[] = {
        {"rect", "lengthBox", 0.01, 500, true},     {"rect", "widthBox", 0.01, 500, true},
        {"rect", "heightBox", 0, 100, true},        {"rect", "totalLengthBox", 0.01, 500, false},
        {"rect", "frontBox", -1000, 1000, false},   {"rect", "leftBox", -1000, 1000, false},
        {"rect", "rightBox", -100, 100, false},     {"rect", "backBox", -100, 100, false},
        {"trapez", "lengthBox", 0.01, 500, true},   {"trapez", "w1Box", 0.01, 500, true},
        {"trapez", "w2Box", 0.01, 500, true},       {"trapez", "totalLengthBox", 0.01, 500, false},
        {"trapez", "heightBox", 0, 100, true},      {"sector", "radiusBox", 0.01, 500, true},
        {"sector", "thetaBox", 0, 360, true},       {"sector", "heightBox", 0, 100, true},
        {"sector", "totalLengthBox", 0.01, 500, false}, {"annular", "thetaBox", 0, 360, true},
        {"annular", "heightBox", 0, 100, true},     {"annular", "totalLengthBox", 0, 500, true},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(std::string(c.page) + "." + c.box);
        QDoubleSpinBox *b = box(pages.at(c.page), c.box);
        ASSERT_TRUE(b);
        EXPECT_DOUBLE_EQ(b->minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(b->maximum(), c.maximum);
        EXPECT_EQ(b->keyboardTracking(), c.tracking);
        // Only the theta boxes hold angles: whole degrees that wrap around, where lengths have two
        // decimals and stop at their limits.
        const bool angle = QByteArray(c.box) == "thetaBox";
        EXPECT_EQ(b->suffix(), angle ? QStringLiteral("°") : QStringLiteral(" m"));
        EXPECT_EQ(b->decimals(), angle ? 0 : 2);
        EXPECT_EQ(b->wrapping(), angle);
    }
}

// Each size and calculated box shows the unit its area's field table gives the key it is bound to, before
// and after binding; a unit changed in the table changes the box's suffix.
TEST_F(AreaPagesTest, BoxesShowTheUnitsOfTheirAreasFields)
{
    const struct
    {
        Type type;
        const char *box;
        const char *key;
        const char *unit;
    } cases[] = {
        {Type::Rectangle, "lengthBox", "rect.pos_x", "m"},          {Type::Rectangle, "widthBox", "rect.pos_y", "m"},
        {Type::Rectangle, "heightBox", "rect.pos_z", "m"},          {Type::Rectangle, "totalLengthBox", "calc.l_total", "m"},
        {Type::Rectangle, "frontBox", "calc.fl_x", "m"},            {Type::Rectangle, "leftBox", "calc.fl_y", "m"},
        {Type::Rectangle, "rightBox", "calc.br_x", "m"},            {Type::Rectangle, "backBox", "calc.br_y", "m"},
        {Type::Trapezium, "lengthBox", "geom.pos_x", "m"},          {Type::Trapezium, "w1Box", "geom.pos_y", "m"},
        {Type::Trapezium, "w2Box", "geom2.pos_y", "m"},             {Type::Trapezium, "heightBox", "geom.pos_z", "m"},
        {Type::RightTrapezium, "totalLengthBox", "calc.l_total", "m"}, {Type::CircularSector, "radiusBox", "geom.pos_x", "m"},
        {Type::CircularSector, "thetaBox", "geom.pos_y", "deg"},    {Type::CircularSector, "heightBox", "geom.pos_z", "m"},
        {Type::CircularSector, "totalLengthBox", "calc.l_total", "m"}, {Type::AnnularSector, "thetaBox", "geom.pos_y", "deg"},
        {Type::AnnularSector, "innerRadiusBox", "geom.pos_x", "m"}, {Type::AnnularSector, "outerRadiusBox", "geom2.pos_x", "m"},
        {Type::AnnularSector, "heightBox", "geom.pos_z", "m"},      {Type::AnnularSector, "totalLengthBox", "calc.l_total", "m"},
    };
    const std::map<Type, std::unique_ptr<QWidget> (*)(Qel::ListenerObject *)> pages = {
        {Type::Rectangle, &pageFor<LisoAreaGeomPageRect>},
        {Type::Trapezium, &pageFor<LisoAreaGeomPageTrapez>},
        {Type::RightTrapezium, &pageFor<LisoAreaGeomPageTrapez>},
        {Type::CircularSector, &pageFor<LisoAreaGeomPageSector>},
        {Type::AnnularSector, &pageFor<LisoAreaGeomPageAnnularSector>},
    };
    for (const auto &c : cases) {
        const std::string where = Qel::Kep::listenerObjectTypeName(int(c.type)).toStdString() + " " + c.box;
        Qel::ListenerObject *object = area(c.type);
        ASSERT_TRUE(object) << where;
        const Qel::FieldSpec *spec = object->fieldSpec(QLatin1String(c.key));
        ASSERT_NE(spec, nullptr) << where << ": the area's tables lack " << c.key;
        EXPECT_STREQ(spec->unit, c.unit) << where;
        // The cast gives both entries of the list one type, without which it could not be deduced.
        // Each round makes a fresh page, so the unbound one cannot carry over a suffix from a
        // bound one.
        for (Qel::ListenerObject *bound : {static_cast<Qel::ListenerObject *>(nullptr), object}) {
            const std::unique_ptr<QWidget> page = pages.at(c.type)(bound);
            QDoubleSpinBox *b = box(page.get(), c.box);
            ASSERT_TRUE(b) << where;
            EXPECT_EQ(b->suffix(), suffixOfUnit(spec->unit)) << where << (bound ? " bound" : " unbound");
        }
    }

    // A second model over the same scenario, whose rectangles use the changeable spec. The reload
    // comes after construction, when virtual calls reach the overriding createObject.
    RectanglesModel<RetypedRect> retyped(scenario->manager().scenario(), &scenario->manager());
    retyped.reload();
    Qel::ListenerObject *rectangle = nullptr;
    for (int row = 0; row < retyped.rowCount() && !rectangle; ++row)
        if (retyped.listenerObject(row)->type() == Type::Rectangle)
            rectangle = retyped.listenerObject(row);
    ASSERT_TRUE(rectangle);
    // The spec is static and outlives this test, so it is kept for putting back afterwards.
    const Qel::FieldSpec stored = RetypedRect::length;
    // A length shown in degrees makes no sense, but proves that the suffix comes from the table:
    // with m alone a fixed suffix would pass too.
    for (const char *unit : {"deg", "m"}) {
        RetypedRect::length.unit = unit;
        LisoAreaGeomPageRect page;
        page.setObject(rectangle);
        EXPECT_EQ(box(&page, "lengthBox")->suffix(), suffixOfUnit(unit)) << unit;
    }
    RetypedRect::length = stored;
    retyped.forceSaveAllObjects();
}

TEST_F(AreaPagesTest, PagesShowAndWriteTheirAreas)
{
    Qel::ListenerObject *rectangle = area(Type::Rectangle);
    ASSERT_TRUE(rectangle);
    LisoAreaGeomPageRect page;
    page.setObject(rectangle);
    EXPECT_DOUBLE_EQ(box(&page, "lengthBox")->value(), Qel::readText(*rectangle, QStringLiteral("rect.pos_x")).toDouble());
    // setValue reports the change at once, even without typing, so the area has the width by the
    // next line. 12.5 and 7.25 below fit the box's two decimals and are not rounded.
    box(&page, "widthBox")->setValue(12.5);
    EXPECT_DOUBLE_EQ(Qel::readText(*rectangle, QStringLiteral("rect.pos_y")).toDouble(), 12.5);

    // A total length written makes the area recompute its projected length.
    const double before = Qel::readText(*rectangle, QStringLiteral("rect.pos_x")).toDouble();
    box(&page, "totalLengthBox")->setValue(before + 5.0);
    // Only the fact of a change is checked, not the new number. The length box then has to follow
    // the area without another setObject().
    EXPECT_NE(Qel::readText(*rectangle, QStringLiteral("rect.pos_x")).toDouble(), before);
    EXPECT_DOUBLE_EQ(box(&page, "lengthBox")->value(), Qel::readText(*rectangle, QStringLiteral("rect.pos_x")).toDouble());

    for (Type type : {Type::Trapezium, Type::RightTrapezium}) {
        Qel::ListenerObject *trapezium = area(type);
        ASSERT_TRUE(trapezium);
        LisoAreaGeomPageTrapez trapezPage;
        trapezPage.setObject(trapezium);
        box(&trapezPage, "w2Box")->setValue(7.25);
        EXPECT_DOUBLE_EQ(Qel::readText(*trapezium, QStringLiteral("geom2.pos_y")).toDouble(), 7.25);
    }
}

TEST_F(AreaPagesTest, CornerBoxReachesTheAreaOnlyOnEnter)
{
    Qel::ListenerObject *rectangle = area(Type::Rectangle);
    LisoAreaGeomPageRect page;
    page.setObject(rectangle);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QDoubleSpinBox *front = box(&page, "frontBox");
    const QVariant stored = Qel::readText(*rectangle, QStringLiteral("calc.fl_x"));
    front->setFocus();
    // With the old number selected, the typed 3 replaces it instead of being added to it.
    front->selectAll();
    QTest::keyClicks(front, QStringLiteral("3"));
    // The box has tracking off, so the typed digit must not have reached the area yet; Enter
    // completes the entry.
    EXPECT_EQ(Qel::readText(*rectangle, QStringLiteral("calc.fl_x")), stored);
    QTest::keyClick(front, Qt::Key_Return);
    EXPECT_NEAR(Qel::readText(*rectangle, QStringLiteral("calc.fl_x")).toDouble(), 3.0, 1e-9);
}

TEST_F(AreaPagesTest, ThetaWrapsAtFullCircle)
{
    LisoAreaGeomPageSector page;
    QDoubleSpinBox *theta = box(&page, "thetaBox");
    theta->setValue(360);
    // One step above the maximum 360 comes round to the minimum 0, not to 1.
    theta->stepBy(1);
    EXPECT_DOUBLE_EQ(theta->value(), 0.0);
}

TEST_F(AreaPagesTest, AnnularRadiiKeepTheirGap)
{
    LisoAreaGeomPageAnnularSector page;
    QDoubleSpinBox *inner = box(&page, "innerRadiusBox");
    QDoubleSpinBox *outer = box(&page, "outerRadiusBox");
    // The outer radius goes first, which raises the inner box's maximum to 29.99 and lets it take
    // 10. The inner 10 then lifts the outer minimum by the gap of 0.01 to 10.01.
    outer->setValue(30);
    inner->setValue(10);
    EXPECT_DOUBLE_EQ(outer->minimum(), 10.01);
    outer->setValue(20);
    EXPECT_DOUBLE_EQ(inner->maximum(), 19.99);
    // Outer drops to 10.01 and inner to 0, which lowers the outer minimum to 0.01. Outer at 0.01
    // then leaves 0.01 - 0.01 = 0 for the inner maximum.
    outer->setValue(outer->minimum());
    inner->setValue(0);
    outer->setValue(0.01);
    EXPECT_DOUBLE_EQ(inner->maximum(), 0.0);
    // The minimum is lowered by hand to reach an outer radius of 0, where 0 - 0.01 would give a
    // negative inner maximum.
    outer->setMinimum(0);
    outer->setValue(0);
    EXPECT_DOUBLE_EQ(inner->maximum(), 0.0) << "never below 0";
}

TEST_F(AreaPagesTest, ANewAnnularAreaShowsItsRadiiWhateverThePreviousLimits)
{
    Qel::ListenerObject *first = area(Type::AnnularSector);
    ASSERT_TRUE(first);
    const int id = listeners()->addListenerObject(Type::AnnularSector);
    ASSERT_GE(id, 0);
    Qel::ListenerObject *second = nullptr;
    for (int row = 0; row < listeners()->rowCount(); ++row)
        if (listeners()->listenerObject(row)->myId() == id)
            second = listeners()->listenerObject(row);
    ASSERT_TRUE(second);
    // The first area's radii well above the second's.
    Qel::writeText(*first, QStringLiteral("geom2.pos_x"), 200.0);
    Qel::writeText(*first, QStringLiteral("geom.pos_x"), 150.0);
    Qel::writeText(*second, QStringLiteral("geom2.pos_x"), 8.0);
    Qel::writeText(*second, QStringLiteral("geom.pos_x"), 3.0);
    LisoAreaGeomPageAnnularSector page;
    page.setObject(first);
    EXPECT_DOUBLE_EQ(box(&page, "innerRadiusBox")->value(), Qel::readText(*first, QStringLiteral("geom.pos_x")).toDouble());
    // The first area leaves limits of 150.01 for the outer minimum and 199.99 for the inner
    // maximum. The second's outer radius 8 lies below that minimum, so filling the box under the
    // old limits would turn 8 into 150.01.
    page.setObject(second);
    EXPECT_DOUBLE_EQ(box(&page, "innerRadiusBox")->value(), Qel::readText(*second, QStringLiteral("geom.pos_x")).toDouble());
    EXPECT_DOUBLE_EQ(box(&page, "outerRadiusBox")->value(), Qel::readText(*second, QStringLiteral("geom2.pos_x")).toDouble());
    EXPECT_DOUBLE_EQ(Qel::readText(*second, QStringLiteral("geom.pos_x")).toDouble(), 3.0) << "the refill wrote nothing";
    // The way back tests the other side: the inner maximum is now 7.99, which would cut the inner
    // radius 150 down.
    page.setObject(first);
    EXPECT_DOUBLE_EQ(box(&page, "outerRadiusBox")->value(), Qel::readText(*first, QStringLiteral("geom2.pos_x")).toDouble());
    EXPECT_DOUBLE_EQ(box(&page, "innerRadiusBox")->value(), Qel::readText(*first, QStringLiteral("geom.pos_x")).toDouble());
}

TEST_F(AreaPagesTest, APageWithoutObjectWritesNothing)
{
    Qel::ListenerObject *sector = area(Type::CircularSector);
    LisoAreaGeomPageSector page;
    // Bound first, so that a leftover link to the area would show when the object is taken away.
    page.setObject(sector);
    const QVariant stored = Qel::readText(*sector, QStringLiteral("geom.pos_z"));
    page.setObject(nullptr);
    box(&page, "heightBox")->setValue(stored.toDouble() + 1.0);
    EXPECT_EQ(Qel::readText(*sector, QStringLiteral("geom.pos_z")), stored);
}

} // namespace
