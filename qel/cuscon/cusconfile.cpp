/*
 * Saves a controller definition, with its values if there are any, as JSON and reads it back.
 * DocumentWriter builds the whole text in memory before a file is opened. Loading goes in stages,
 * each relying on the one before: bounded read, shape check, number rewriting, parsing,
 * DocumentReader with an ObjectCursor per object, fit of values to controls, and range of the
 * numbers. Problems are thrown, and loadCusConFile turns a Zan::Exception into a refusal text.
 * Writer and reader share the order of members and the rule for versions, so a change to one needs
 * its match in the other.
 */
#include "qel/cuscon/cusconfile.h"

#include "qel/logging.h"
#include "zan/common/exception.h"
#include "zan/common/filehelpers.h"
#include "zan/common/jsonnumbers.h"
#include "zan/common/jsonshape.h"
#include "zan/cuscon/cusconeqvalue.h"
#include "zan/cuscon/cusconitemdescription.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace Qel::Cus {

namespace {

// The class versions the file carries, on the first object of each type only.
enum class Kind { Definition, Control, Connection, EqValue, BiquadParam, Values, Value, Gain };
// The writer looks a Kind up with at(), so a Kind without an entry here would throw
// std::out_of_range. Definition is at 1 because it is written with a colour; the reader expects
// none at version 0.
const std::map<Kind, int> WrittenVersions = {
    {Kind::Definition, 1}, {Kind::Control, 0}, {Kind::Connection, 0}, {Kind::EqValue, 0},
    {Kind::BiquadParam, 0}, {Kind::Values, 0}, {Kind::Value, 0}, {Kind::Gain, 0},
};

const char VersionKey[] = "cereal_class_version";

// Everything numbered up to EqParametric counts as known. A type added with a higher number is
// refused in values, both on saving and on loading, until this bound is raised.
bool isKnownType(Zan::CusConCtlType type)
{
    return quint8(type) <= quint8(Zan::CusConCtlType::EqParametric);
}

Zan::IllegalCusConValue unknownType(unsigned type)
{
    // Hexadecimal, padded to two digits: type 5 gives 0x05, type 300 gives 0x12c.
    return Zan::IllegalCusConValue(QStringLiteral("Unknown value type 0x%1").arg(type, 2, 16, QLatin1Char('0')));
}

// Good for one document: neither the buffer nor the set of versioned kinds is ever reset, so a
// second write on the same object would append to the first text and leave out the versions.
class DocumentWriter
{
public:
    DocumentWriter() : m_writer(m_buffer) {}

    QByteArray write(const Zan::CusConDefinition &definition, const Zan::CusConValues *values)
    {
        m_writer.StartObject();
        key("CusConDefinition");
        writeDefinition(definition);
        // Null values leave the member out altogether, and the loader then returns the definition
        // without values.
        if (values) {
            key("CusConValues");
            writeValues(*values);
        }
        m_writer.EndObject();
        return QByteArray(m_buffer.GetString(), int(m_buffer.GetSize()));
    }

private:
    void key(const char *name) { m_writer.Key(name); }
    void string(const QByteArray &utf8) { m_writer.String(utf8.constData(), rapidjson::SizeType(utf8.size())); }
    // Takes each byte as one Latin-1 character and recodes it as UTF-8, since the document is
    // UTF-8: byte E4 goes out as C3 A4. DocumentReader::latin1 does the reverse.
    void latin1(const QByteArray &bytes) { string(QString::fromLatin1(bytes).toUtf8()); }

    void beginObject(Kind kind)
    {
        m_writer.StartObject();
        // insert reports true only the first time, so of three controls just the first carries a
        // version. The version comes ahead of the other members, which lets the reader step over
        // it before it reads unnamed members by position.
        if (m_versioned.insert(kind).second) {
            key(VersionKey);
            m_writer.Uint(unsigned(WrittenVersions.at(kind)));
        }
    }

    void writeDefinition(const Zan::CusConDefinition &d)
    {
        beginObject(Kind::Definition);
        key("id");
        latin1(d.id());
        key("controls");
        m_writer.StartArray();
        for (const Zan::CusConCtlDefinition &c : d.controls)
            writeControl(c);
        m_writer.EndArray();
        key("displayName");
        latin1(d.displayNameLatin1());
        key("dataSources");
        m_writer.StartArray();
        for (Zan::DeviceUniqueId uid : d.dataSources)
            m_writer.Uint(uid.value());
        m_writer.EndArray();
        key("nDevicesInvolved");
        m_writer.Int(d.nDevicesInvolved);
        // The reader fetches value0 to value2 by position after nDevicesInvolved, not by key.
        // Their order and their place right behind that member must stay as they are.
        key("value0");
        m_writer.Bool(d.isConsistent);
        key("value1");
        m_writer.Bool(d.hasDisplayName);
        key("value2");
        // rgb() sets the alpha byte to opaque, so transparency is not kept. Pure red becomes
        // 0xffff0000 = 4294901760, which is beyond a signed int and therefore written unsigned.
        m_writer.Uint(d.colour.rgb());
        m_writer.EndObject();
    }

    void writeControl(const Zan::CusConCtlDefinition &c)
    {
        beginObject(Kind::Control);
        key("name");
        latin1(c.name);
        key("type");
        m_writer.Uint(unsigned(c.type));
        key("connections");
        m_writer.StartArray();
        for (const Zan::CusConConnection &connection : c.connections) {
            beginObject(Kind::Connection);
            key("deviceUniqueId");
            m_writer.Uint(connection.deviceUniqueId.value());
            key("address");
            string(connection.address.toString().toUtf8());
            m_writer.EndObject();
        }
        m_writer.EndArray();
        // Written for controls of every type, not only for EQs, because readControl insists on the
        // member.
        key("defaultValueEq");
        writeEq(c.defaultValueEq);
        m_writer.EndObject();
    }

    void writeEq(const Zan::CusConEqValue &eq)
    {
        beginObject(Kind::EqValue);
        key("value0");
        // Tells a null band list from an empty one: null gives false and no value1, an empty list
        // gives true and an empty array.
        m_writer.Bool(eq.bands != nullptr);
        if (eq.bands) {
            key("value1");
            m_writer.StartArray();
            for (const Zan::CusConEqValue::Band &band : *eq.bands) {
                // The pair around a band is no Kind and has no version, so it bypasses
                // beginObject; the reader asks for no version here either.
                m_writer.StartObject();
                key("first");
                beginObject(Kind::BiquadParam);
                key("freq");
                m_writer.Double(band.first.freq);
                key("type");
                m_writer.Int(int(band.first.type));
                key("q");
                m_writer.Double(band.first.q);
                key("gain");
                m_writer.Double(band.first.gain);
                m_writer.EndObject();
                key("second");
                m_writer.Bool(band.second);
                m_writer.EndObject();
            }
            m_writer.EndArray();
        }
        m_writer.EndObject();
    }

    void writeValues(const Zan::CusConValues &values)
    {
        beginObject(Kind::Values);
        key("isBypass");
        m_writer.Bool(values.isBypass);
        key("ctlValues");
        m_writer.StartArray();
        for (const Zan::CusConValue &v : values.ctlValues)
            writeValue(v);
        m_writer.EndArray();
        m_writer.EndObject();
    }

    void writeValue(const Zan::CusConValue &v)
    {
        beginObject(Kind::Value);
        key("type");
        m_writer.Uint(unsigned(v.type));
        // A type without a case of its own gets no value member, and readValue does not look for
        // one then.
        switch (v.type) {
        case Zan::CusConCtlType::Gain: {
            const auto gain = v.value.value<QPair<bool, double>>();
            key("value");
            beginObject(Kind::Gain);
            key("isMute");
            m_writer.Bool(gain.first);
            key("gain");
            m_writer.Double(gain.second);
            m_writer.EndObject();
            break;
        }
        case Zan::CusConCtlType::Delay:
            key("value");
            // Rounded to a whole number, since readValue takes no fraction: 12.6 is stored as 13.
            m_writer.Int64(qRound64(v.value.toDouble()));
            break;
        case Zan::CusConCtlType::Mute:
            key("value");
            // Only a full mute is stored as muted; partial and unknown states read back as not muted.
            m_writer.Bool(v.value.userType() == QMetaType::Bool
                              ? v.value.toBool()
                              : v.value.value<Zan::CusConMuteValue>() == Zan::CusConMuteValue::Muted);
            break;
        case Zan::CusConCtlType::EqParametric:
            key("value");
            writeEq(v.value.value<Zan::CusConEqValue>());
            break;
        default:
            break;
        }
        key("isBypass");
        m_writer.Bool(v.isBypass);
        m_writer.EndObject();
    }

    // Has to be declared before m_writer: members are constructed in this order, and the writer is
    // given the buffer in its constructor.
    rapidjson::StringBuffer m_buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> m_writer;
    std::set<Kind> m_versioned;
};

// A missing member or a member of the wrong JSON type, said as the member and where it lies.
class ArchiveError : public Zan::Exception
{
public:
    using Zan::Exception::Exception;
};

using Value = rapidjson::Value;

// The context is the same as in the QT_TRANSLATE_NOOP marks below. These only mark a text for
// translation; the lookup happens when wrongKind passes it to tr, and a different context would
// not find it.
QString tr(const char *text)
{
    return QCoreApplication::translate("Qel::Cus::CusConFile", text);
}

// A value as the user finds it in the file.
QString shown(const Value &v)
{
    if (v.IsString())
        return tr("text");
    // Whole numbers within 64 bits keep all their digits; others get at most 12 significant ones,
    // which hides binary rounding, so 0.1 is shown as 0.1.
    if (v.IsNumber())
        return v.IsInt64() ? QString::number(v.GetInt64()) : QString::number(v.GetDouble(), 'g', 12);
    if (v.IsBool())
        return v.GetBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.IsObject())
        return tr("an object");
    if (v.IsArray())
        return tr("a list");
    return QStringLiteral("null");
}

// A value that is not what its place holds; what names the place ("\"id\" of the definition").
ArchiveError wrongKind(const Value &v, const QString &what, const char *expected)
{
    // All three texts go in with one arg call, so a percent sign followed by a digit inside one of
    // them is not taken for a placeholder. A number as id gives: "id" of the definition is 5, not
    // text.
    QString text = tr("%1 is %2, not %3.").arg(what, shown(v), tr(expected));
    // Places such as "control 2" start in lower case because they also appear inside sentences;
    // here they open one. A leading quotation mark is left as it is.
    text[0] = text.at(0).toUpper();
    return ArchiveError(text);
}

// Reads one object's members: named ones by key, unnamed ones by position after the member read last.
// where names the object in the file ("the definition", "control 2").
class ObjectCursor
{
public:
    // Two names for one object: what is used if the value turns out to be no object, where is used
    // later in messages about its members. The definition, for instance, is first
    // "CusConDefinition" of the file and then the definition.
    ObjectCursor(const Value &object, const QString &where, const QString &what)
        : m_object(object)
        , m_where(where)
    {
        if (!object.IsObject())
            throw wrongKind(object, what, QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "an object"));
        // Only after the check above, since MemberBegin may be called on objects only.
        m_next = object.MemberBegin();
    }
    ObjectCursor(const Value &object, const QString &where)
        : ObjectCursor(object, where, where)
    {
    }

    // Searches from the start each time, so named members may come in any order; if a key is
    // repeated, the first one counts. A hit also moves the position for next() to the member
    // behind it, while a miss throws and leaves it alone.
    const Value &named(const char *name)
    {
        for (auto it = m_object.MemberBegin(); it != m_object.MemberEnd(); ++it) {
            if (std::strcmp(it->name.GetString(), name) == 0) {
                m_next = it + 1;
                m_last = QLatin1String(name);
                return it->value;
            }
        }
        throw ArchiveError(tr("\"%1\" is missing from %2.").arg(QLatin1String(name), m_where));
    }
    // Looks without moving the position, unlike named().
    bool has(const char *name) const { return m_object.HasMember(name); }

    const Value &next()
    {
        // Keys are not checked here, only that there is a member left. A definition cut off too
        // early gives: the definition ends after "nDevicesInvolved": a member is missing.
        if (m_next == m_object.MemberEnd())
            throw ArchiveError(tr("%1 ends after \"%2\": a member is missing.").arg(m_where, m_last));
        m_last = QString::fromUtf8(m_next->name.GetString());
        return (m_next++)->value;
    }

    // The member read last, as its place is told: "\"id\" of the definition".
    QString last() const { return tr("\"%1\" of %2").arg(m_last, m_where); }

    // A member by name or the next one, read by read(value, its place).
    template <typename Read>
    decltype(auto) member(const char *name, Read read)
    {
        // A statement of its own, so that last() below already names this member. The result of
        // read is passed on with its exact type, which lets arrayOf return a reference into the
        // document; rapidjson values cannot be copied.
        const Value &v = named(name);
        return read(v, last());
    }
    template <typename Read>
    decltype(auto) getNext(Read read)
    {
        const Value &v = next();
        return read(v, last());
    }
    const QString &where() const { return m_where; }

private:
    // A reference, and m_next points into the same object, so the parsed document must outlive the
    // cursor and stay unchanged meanwhile.
    const Value &m_object;
    QString m_where;
    QString m_last;
    Value::ConstMemberIterator m_next;
};

// Strict on purpose of type: the numbers 0 and 1 are not accepted as false and true.
bool boolOf(const Value &v, const QString &what)
{
    if (!v.IsBool())
        throw wrongKind(v, what, QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "true or false"));
    return v.GetBool();
}

// Whole numbers pass as well: 1000 is read as 1000.0.
double doubleOf(const Value &v, const QString &what)
{
    if (!v.IsNumber())
        throw wrongKind(v, what, QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "a number"));
    return v.GetDouble();
}

// Takes 0 to 4294967295. A negative number, a larger one and also 1.0, which the parser keeps as a
// double, are refused.
unsigned uintOf(const Value &v, const QString &what)
{
    if (!v.IsUint())
        throw wrongKind(v, what, QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "a whole number from 0 up"));
    return v.GetUint();
}

int intOf(const Value &v, const QString &what)
{
    if (!v.IsInt())
        throw wrongKind(v, what, QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "a whole number"));
    return v.GetInt();
}

const Value &arrayOf(const Value &v, const QString &what)
{
    if (!v.IsArray())
        throw wrongKind(v, what, QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "a list"));
    return v;
}

// One reader serves one document and has to read the definition before the values. EQs and their
// parameters occur in both, and the version stands at the first of them, which the writer puts out
// in that same order.
class DocumentReader
{
public:
    explicit DocumentReader(bool utf8) : m_utf8(utf8) {}

    Zan::CusConDefinition readDefinition(const Value &object, const QString &what)
    {
        ObjectCursor o(object, tr("the definition"), what);
        const auto text = [this](const Value &v, const QString &place) { return latin1(v, place); };
        const int version = versionOf(o, Kind::Definition);
        Zan::CusConDefinition d;
        d.setId(o.member("id", text));
        const Value &controls = o.member("controls", arrayOf);
        for (rapidjson::SizeType i = 0; i < controls.Size(); ++i)
            d.controls.push_back(readControl(controls[i], int(i) + 1));
        d.setDisplayNameLatin1(o.member("displayName", text));
        const Value &sources = o.member("dataSources", arrayOf);
        for (rapidjson::SizeType i = 0; i < sources.Size(); ++i)
            d.dataSources.insert(Zan::DeviceUniqueId(uintOf(sources[i], tr("Data source %1 of the definition").arg(i + 1))));
        d.nDevicesInvolved = o.member("nDevicesInvolved", intOf);
        // Read by position, so no read by name may come between nDevicesInvolved and these: it
        // would move the cursor.
        d.isConsistent = o.getNext(boolOf);
        d.hasDisplayName = o.getNext(boolOf);
        // Version 0, which is also assumed when the version is absent, has no colour member. The
        // definition then keeps the colour it was constructed with.
        if (version != 0) {
            QColor colour;
            colour.setRgb(QRgb(o.getNext(uintOf)));
            d.colour = colour;
        }
        return d;
    }

    Zan::CusConValues readValues(const Value &object, const QString &what)
    {
        ObjectCursor o(object, tr("the values"), what);
        versionOf(o, Kind::Values);
        Zan::CusConValues values;
        values.isBypass = o.member("isBypass", boolOf);
        const Value &list = o.member("ctlValues", arrayOf);
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
            values.ctlValues.append(readValue(list[i], int(i) + 1));
        return values;
    }

private:
    // The first object of a type fixes its version for the rest of the document.
    int versionOf(ObjectCursor &o, Kind kind)
    {
        auto known = m_versions.find(kind);
        if (known != m_versions.end())
            return known->second;
        // Reading the key by name also moves the cursor behind it. The next getNext, as in readEq,
        // thus lands on the first real member, whether or not this object carried a version.
        const int version = o.has(VersionKey) ? int(o.member(VersionKey, uintOf)) : 0;
        m_versions.emplace(kind, version);
        return version;
    }

    QByteArray latin1(const Value &v, const QString &what) const
    {
        if (!v.IsString())
            throw wrongKind(v, what, QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "text"));
        // In a UTF-8 file the text is decoded and narrowed to one byte per character, C3 A4
        // becoming E4; characters outside Latin-1 do not survive. In any other file the bytes are
        // taken over as they are.
        const QByteArray raw(v.GetString(), int(v.GetStringLength()));
        return m_utf8 ? QString::fromUtf8(raw).toLatin1() : raw;
    }

    Zan::CusConCtlDefinition readControl(const Value &object, int number)
    {
        ObjectCursor o(object, tr("control %1").arg(number));
        const auto text = [this](const Value &v, const QString &place) { return latin1(v, place); };
        versionOf(o, Kind::Control);
        Zan::CusConCtlDefinition c;
        c.name = o.member("name", text);
        const unsigned type = o.member("type", uintOf);
        // Just the byte range is checked here, so a control may have a type that isKnownType
        // rejects; readValue is stricter with the types of values.
        if (type > 255)
            throw ArchiveError(tr("The type %1 of %2 is none of a control.").arg(type).arg(o.where()));
        c.type = Zan::CusConCtlType(type);
        const Value &connections = o.member("connections", arrayOf);
        for (rapidjson::SizeType i = 0; i < connections.Size(); ++i) {
            ObjectCursor co(connections[i], tr("connection %1 of control %2").arg(i + 1).arg(number));
            versionOf(co, Kind::Connection);
            const Zan::DeviceUniqueId uid(co.member("deviceUniqueId", uintOf));
            // Addresses are decoded as UTF-8 whatever m_utf8 says, and they are not narrowed to
            // Latin-1 like the names.
            const Value &address = co.named("address");
            if (!address.IsString())
                throw wrongKind(address, co.last(), QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "text"));
            c.connections.push_back(
                {uid, Zan::TIAddr::fromString(QString::fromUtf8(address.GetString(), int(address.GetStringLength())))});
        }
        c.defaultValueEq = readEq(o.named("defaultValueEq"), tr("the default EQ of control %1").arg(number));
        return c;
    }

    Zan::CusConEqValue readEq(const Value &object, const QString &where)
    {
        ObjectCursor o(object, where);
        // Has to come first: both members below are read by position, and a version in front of
        // them would otherwise be taken for value0.
        versionOf(o, Kind::EqValue);
        if (!o.getNext(boolOf))
            return Zan::CusConEqValue(nullptr);
        auto bands = std::make_unique<Zan::CusConEqValue::Bands>();
        const Value &list = o.getNext(arrayOf);
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            // Place names nest, so an error deep inside can be found: the parameters of band 2 of
            // the default EQ of control 1.
            const QString band = tr("band %1 of %2").arg(i + 1).arg(where);
            ObjectCursor bo(list[i], band);
            ObjectCursor po(bo.named("first"), tr("the parameters of %1").arg(band));
            versionOf(po, Kind::BiquadParam);
            Zan::BiquadParam p;
            p.freq = po.member("freq", doubleOf);
            const int type = po.member("type", intOf);
            // Checked before the cast to the enum. The test relies on EqLowPass6 and EqAllpass12
            // being the lowest and highest values with no gaps between them.
            if (type < Zan::EqLowPass6 || type > Zan::EqAllpass12)
                throw ArchiveError(tr("The EQ type %1 of %2 is none the program knows.").arg(type).arg(band));
            p.type = Zan::Eqtype(type);
            p.q = po.member("q", doubleOf);
            p.gain = po.member("gain", doubleOf);
            bands->push_back({p, bo.member("second", boolOf)});
        }
        return Zan::CusConEqValue(std::move(bands));
    }

    Zan::CusConValue readValue(const Value &object, int number)
    {
        ObjectCursor o(object, tr("value %1").arg(number));
        versionOf(o, Kind::Value);
        Zan::CusConValue v;
        const unsigned type = o.member("type", uintOf);
        // The cast keeps only the low byte, so 258 would pass as 2. That is why the next test
        // looks at the uncut number as well.
        v.type = Zan::CusConCtlType(quint8(type));
        if (type > 255 || !isKnownType(v.type))
            throw unknownType(type);
        switch (v.type) {
        case Zan::CusConCtlType::Gain: {
            ObjectCursor g(o.named("value"), tr("the gain of value %1").arg(number), o.last());
            versionOf(g, Kind::Gain);
            const bool isMute = g.member("isMute", boolOf);
            v.value = QVariant::fromValue(qMakePair(isMute, g.member("gain", doubleOf)));
            break;
        }
        case Zan::CusConCtlType::Delay: {
            const Value &delay = o.named("value");
            if (!delay.IsInt())
                throw wrongKind(delay, o.last(), QT_TRANSLATE_NOOP("Qel::Cus::CusConFile", "a whole number"));
            v.value = QVariant(delay.GetInt());
            break;
        }
        case Zan::CusConCtlType::Mute:
            // The file knows two states only, so a partial mute never comes out of loading.
            v.value = QVariant::fromValue(o.member("value", boolOf) ? Zan::CusConMuteValue::Muted
                                                                          : Zan::CusConMuteValue::NotMuted);
            break;
        case Zan::CusConCtlType::EqParametric:
            v.value = QVariant::fromValue(readEq(o.named("value"), tr("the EQ of value %1").arg(number)));
            break;
        default:
            break;
        }
        v.isBypass = o.member("isBypass", boolOf);
        return v;
    }

    bool m_utf8;
    std::map<Kind, int> m_versions;
};

// Decides for the whole document how names are read. Plain ASCII counts as UTF-8, which makes no
// difference because its bytes are the same in Latin-1.
bool isValidUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

void checkValueTypes(const Zan::CusConValues &values)
{
    for (const Zan::CusConValue &v : values.ctlValues)
        if (!isKnownType(v.type))
            throw unknownType(unsigned(v.type));
}

// The items that scale a controller's numbers to device codes: a number outside what one takes would be
// thrown at whoever sends it, so files are checked against them as they are read.
struct ControllerItems
{
    explicit ControllerItems(const Zan::DeviceConfigRepo *repository)
        : gain(Zan::cusConItemDescription(repository, Zan::CusConPresetTypeId, Zan::GainTag))
        , delay(Zan::cusConItemDescription(repository, Zan::CusConPresetTypeId, Zan::Delay192Tag))
        , frequency(Zan::cusConItemDescription(repository, Zan::CusConPresetTypeId, Zan::FrequencyTag))
        , quality(Zan::cusConItemDescription(repository, Zan::CusConPresetTypeId, Zan::QualityTag))
    {
    }

    // References only, nothing is copied: the descriptions must outlive this object.
    // numbersRefusal keeps it no longer than one call.
    const Zan::TreeItemDescription &gain;
    const Zan::TreeItemDescription &delay;
    const Zan::TreeItemDescription &frequency;
    const Zan::TreeItemDescription &quality;
};

// control counts from 0, the text from 1. An index past the last control makes at() throw
// std::out_of_range.
QString controlName(const Zan::CusConDefinition &definition, int control)
{
    return QStringLiteral("control %1 (\"%2\")").arg(control + 1).arg(definition.controls.at(std::size_t(control)).qtName());
}

// The first number of the bands that the items do not take, in the user's words; of names the bands.
QString bandsRefusal(const Zan::CusConEqValue &eq, const ControllerItems &items, const QString &of)
{
    for (int band = 0; band < eq.nBands(); ++band) {
        const Zan::BiquadParam &p = eq.bands->at(std::size_t(band)).first;
        // Pairs each number with the item that judges it. The order decides which of several bad
        // numbers in a band is reported: frequency, then quality, then gain.
        const struct
        {
            const Zan::TreeItemDescription &item;
            const char *name;
            double number;
        } numbers[] = {{items.frequency, "frequency", p.freq}, {items.quality, "quality", p.q}, {items.gain, "gain", p.gain}};
        for (const auto &n : numbers) {
            const QString refusal =
                n.item.numberRefusal(n.number, QStringLiteral("The %1 of %2 band %3").arg(QLatin1String(n.name), of).arg(band + 1));
            if (!refusal.isEmpty())
                return refusal;
        }
    }
    return {};
}

QString valueRefusal(const Zan::CusConValue &value, const ControllerItems &items, const QString &control)
{
    // Mutes and the remaining types hold no number to check. A gain is checked even when it is
    // muted, because the number is kept along with the flag.
    switch (value.type) {
    case Zan::CusConCtlType::Gain:
        return items.gain.numberRefusal(value.value.value<QPair<bool, double>>().second,
                                        QStringLiteral("The gain of %1").arg(control));
    case Zan::CusConCtlType::Delay:
        return items.delay.numberRefusal(value.value.toDouble(), QStringLiteral("The delay of %1").arg(control));
    case Zan::CusConCtlType::EqParametric:
        return bandsRefusal(value.value.value<Zan::CusConEqValue>(), items, QStringLiteral("the EQ of %1,").arg(control));
    default:
        return {};
    }
}

// Empty when every number of the definition (its EQ defaults) and of the values (read for its controls)
// is one the controller items take, else the message for the first that is not.
QString numbersRefusal(const Zan::CusConDefinition &definition, const Zan::CusConValues *values,
                       const Zan::DeviceConfigRepo *repository)
{
    const ControllerItems items(repository);
    // The default EQs of all controls come first, whatever the control type, so a bad default is
    // reported ahead of a bad value.
    for (int i = 0; i < int(definition.controls.size()); ++i) {
        const QString refusal = bandsRefusal(definition.controls.at(std::size_t(i)).defaultValueEq, items,
                                             QStringLiteral("the default EQ of %1,").arg(controlName(definition, i)));
        if (!refusal.isEmpty())
            return refusal;
    }
    // Values belong to controls by position, and controlName looks the control up for each of
    // them. There must not be more values than controls, so the consistency check in
    // loadCusConFile has to run before this.
    for (int i = 0; values && i < values->ctlValues.size(); ++i) {
        const QString refusal = valueRefusal(values->ctlValues.at(i), items, controlName(definition, i));
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

} // namespace

bool saveCusConFile(const Zan::CusConDefinition &definition, const Zan::CusConValues *values,
                    const QString &fileName)
{
    // Throws out of this function instead of returning false, and does so before the target file
    // is touched. False is returned for file errors only.
    if (values)
        checkValueTypes(*values);
    const QByteArray document = DocumentWriter().write(definition, values);
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so an earlier
    // failure leaves an existing file as it was. Comparing the sizes catches a write that was cut
    // short.
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit()) {
        qCWarning(lcCusCon).noquote() << "CusCon" << fileName << "not writable:" << file.errorString();
        return false;
    }
    return true;
}

CusConFileContents loadCusConFile(const QString &fileName, const Zan::DeviceConfigRepo *repository)
{
    CusConFileContents contents;
    try {
        QString error;
        const std::optional<QByteArray> bytes = Zan::readBoundedFile(fileName, MaxFileBytes, &error);
        if (!bytes) {
            // A missing result can have several causes, so the size is asked for again: a file
            // above the limit gets a message with both numbers, anything else the text from the
            // read.
            const qint64 size = QFileInfo(fileName).size();
            if (size > MaxFileBytes)
                throw Zan::Exception(QCoreApplication::translate("Qel::Cus::CusConFile",
                                                                 "The file holds %1 bytes: larger than %2 bytes, the "
                                                                 "most a controller file holds.")
                                         .arg(size)
                                         .arg(MaxFileBytes));
            throw Zan::Exception(error);
        }
        // Has to come before Parse, which by default calls itself for each nested level and could
        // use up the stack on very deep text. Repeated keys are let through; ObjectCursor::named
        // takes the first.
        const QString refusal = Zan::jsonShapeRefusal(*bytes, MaxNestingDepth, Zan::JsonKeys::MayRepeat);
        if (!refusal.isEmpty())
            throw Zan::Exception(refusal);
        const QByteArray parsable = Zan::jsonWithReadableNumbers(*bytes, &error);
        if (!error.isEmpty())
            throw Zan::Exception(error);
        rapidjson::Document document;
        document.Parse(parsable.constData(), std::size_t(parsable.size()));
        if (document.HasParseError())
            throw Zan::Exception(QStringLiteral("The file is no JSON text (line %1): %2")
                                     .arg(parsable.left(int(document.GetErrorOffset())).count('\n') + 1)
                                     .arg(QString::fromUtf8(rapidjson::GetParseError_En(document.GetParseError()))));
        if (!document.IsObject())
            throw Zan::Exception(QStringLiteral("The file holds no controller: its text is no JSON object."));

        // Judged on the bytes as read from the file. By default the parser does not validate the
        // encoding, so Latin-1 names can get this far.
        DocumentReader reader(isValidUtf8(*bytes));
        ObjectCursor root(document, tr("the file"));
        const Value &definitionObject = root.named("CusConDefinition");
        auto definition = std::make_unique<Zan::CusConDefinition>(reader.readDefinition(definitionObject, root.last()));
        std::unique_ptr<Zan::CusConValues> values;
        // Values are optional. If they are missing or a member in them is missing or of the wrong
        // kind, the ArchiveError ends here and loading goes on with the definition alone. An
        // unknown value type is a different exception and is not caught at this point.
        try {
            const Value &valuesObject = root.named("CusConValues");
            values = std::make_unique<Zan::CusConValues>(reader.readValues(valuesObject, root.last()));
        } catch (const ArchiveError &e) {
            qCDebug(lcCusCon).noquote() << "No CusCon values in" << fileName << ":" << e.what();
        }
        // Values that can be read but do not match the controls refuse the whole file, unlike
        // absent ones.
        if (values && !definition->isConsistentWith(*values)) {
            qCWarning(lcCusCon).noquote() << "CusCon values inconsistent in" << fileName;
            CusConFileContents refused;
            refused.refusal = QStringLiteral("The file's values do not fit its controls.");
            return refused;
        }
        const QString numbers = numbersRefusal(*definition, values.get(), repository);
        if (!numbers.isEmpty())
            throw Zan::Exception(numbers);
        // Handed over only after every check has passed, so a result with a refusal never carries
        // a definition or values.
        contents.definition = std::move(definition);
        contents.values = std::move(values);
    } catch (const Zan::Exception &e) {
        qCWarning(lcCusCon).noquote() << "CusCon" << fileName << "not readable:" << e.what();
        CusConFileContents refused;
        refused.refusal = e.message();
        return refused;
    }
    return contents;
}

} // namespace Qel::Cus
