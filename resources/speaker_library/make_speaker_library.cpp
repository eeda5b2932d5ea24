// Writes the six built-in speaker definition files (General, rk-range, r-range, m-range, s-range and
// preset-lib, ".cvsd", beside this file) with the program's own definition-file writer. Everything in
// them is invented for the program: parameters chosen here, responses computed with Zan::PistonRadiator,
// preset databases exported signed by the project database (device type 176, vendor 49) holding a
// crossover preset per filter setting of each speaker component, shaped from the built-in preset
// description and the component's own texts, and factory presets built from the built-in preset
// descriptions. The preset library names those crossover presets and states the databases' signatures. Fixed member order and time stamps: a second run
// writes the same bytes. Built on request only; run:
//   make_speaker_library resources/speaker_library

#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/presettypeids.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/speakers/cabinetdrawing.h"
#include "qel/speakers/dsdfilewriter.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/measurement/spkwriter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/response/samplingmetadata.h"

#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// Goes into both the description of a definition file, through top(), and the settings of the
// preset database packed into it, so the two name the same vendor.
constexpr int Vendor = 49;
constexpr int PresetDbDeviceType = 176;
// The amplifier type of the beam-steered systems: one of those whose presets carry beam steering.
constexpr int BeamDspType = 273;
// Serves both as the dsd id of the library's own description and as the key of its signature in
// main(), where its place in the sorted map decides where its signature is listed.
const QString PresetLibId = QStringLiteral("generic.preset_lib");
// The length of every response written here: flatSpk() and pistonSpk() size their vectors by it
// and Grid is built from it, so values and grid agree as long as both use this one constant.
constexpr int Bins = 65; // a coarse grid keeps the files small
const Zan::SamplingMetaData Grid(48000.0, Bins);

using Members = QVector<Qel::DsdMember>;

// Serialises one response, one complex value per bin of Grid, into memory instead of a file, so
// that it can be packed as a member of a definition file.
QByteArray spkBytes(const std::vector<std::complex<float>> &values)
{
    // The stream is shared with the writer, which is why it outlives the inner block and can still
    // be read after the writer is gone.
    auto stream = std::make_shared<std::ostringstream>();
    {
        // The block ends the writer's life before the stream is read. Reading it earlier, or
        // without the commit, could miss what the writer had yet to put out.
        Zan::SpkWriter writer(stream, Grid, 1);
        writer.write(values);
        writer.commit();
    }
    const std::string bytes = stream->str();
    // The explicit length keeps zero bytes of the binary data, and the constructor copies, so the
    // result does not depend on the local string.
    return QByteArray(bytes.data(), int(bytes.size()));
}

// The response 1 + 0i in every bin: unity gain and no phase shift. common() packs it as flat.spk,
// the name piston() refers to, so a piston element adds no colouring of its own.
QByteArray flatSpk()
{
    return spkBytes(std::vector<std::complex<float>>(Bins, std::complex<float>(1.0f, 0.0f)));
}

// The far field of a piston at vertical angle v (meridian) and horizontal angle h (off the axis),
// scaled by the distance so that it reads as a response at 1 m.
QByteArray pistonSpk(double radius, int vDeg, int hDeg)
{
    const Zan::PistonRadiator piston(radius);
    // Both angles become radians here. Integer degrees are enough for callers because the
    // measurements step in whole degrees, the same ones that spkName() puts into the member name.
    const double v = vDeg * M_PI / 180.0;
    const double h = hDeg * M_PI / 180.0;
    constexpr double DistanceM = 10.0;
    // The piston's axis is x. With h = 0 the point is (10, 0, 0) whatever v is; with h = 90 it is
    // (0, 10, 0) for v = 0 and (0, 0, 10) for v = 90, up to rounding. So v turns the plane around
    // the axis and h moves away from the axis within that plane.
    const Zan::Point p{DistanceM * std::cos(h), DistanceM * std::sin(h) * std::cos(v), DistanceM * std::sin(h) * std::sin(v)};
    std::vector<double> omegas(Bins);
    // Bin 0 is computed at the frequency of bin 1, so the field is never asked for at zero
    // frequency. The first two values of a response are therefore equal.
    for (int i = 0; i < Bins; ++i)
        omegas[std::size_t(i)] = std::max(i, 1) * Grid.omegaStep();
    const std::vector<std::complex<double>> field = piston.fieldVectorInMyCoords(omegas, p);
    std::vector<std::complex<float>> values(Bins);
    // Pressure in the far field falls with 1/r, so the value at 10 m is a tenth of the one at 1 m
    // and the factor 10 brings it back. The factor is real and positive: it changes the magnitude
    // and leaves the phase as the radiator returned it.
    for (int i = 0; i < Bins; ++i)
        values[std::size_t(i)] = std::complex<float>(field[std::size_t(i)] * DistanceM);
    return spkBytes(values);
}

// Builds the member name from three-digit angles: "cell", 45 and 90 give "cell/V045H090.spk". The
// plane wraps into 0 to 359, so -45 becomes V315 and 360 becomes V000; h is taken as it is. The
// folder must equal the spk_dir of the measurement that uses the files.
QString spkName(const QString &dir, int v, int h)
{
    return QStringLiteral("%1/V%2H%3.spk").arg(dir).arg((v + 360) % 360, 3, 10, QLatin1Char('0')).arg(h, 3, 10, QLatin1Char('0'));
}

// The members of a per-angle measurement of a piston: planes vFrom ... vTo in vStep, h 0 ... 180 in hStep.
Members pistonMeasurement(const QString &dir, double radius, int vFrom, int vTo, int vStep, int hStep)
{
    // The range and steps must repeat what the description states for the measurement, as nothing
    // compares them. Planes 0 to 90 in steps of 45 with h in steps of 45 give 3 x 5 = 15 members.
    Members members;
    // Both steps must be positive, even for a single plane: the axial measurement passes 0, 0 and
    // step 1 and runs once, while a step of 0 would never end the loop.
    for (int v = vFrom; v <= vTo; v += vStep) {
        // spkName() folds 360 to V000, so without this stop a full turn would add a second member
        // under a name already in the list.
        if (v == 360)
            break; // the same plane as 0
        // The h = 0 member is written again for each plane although it is the same point on the
        // axis, so that a plane's set of angles is complete by itself.
        for (int h = 0; h <= 180; h += hStep)
            members.append({spkName(dir, v, h), pistonSpk(radius, v, h)});
    }
    return members;
}

QJsonArray point(double x, double y, double z)
{
    return QJsonArray{x, y, z};
}

// An element computed from its radius alone. The filters are ids that the same description
// declares under "filters", or "bypass", which is used without a declaration. The default position
// puts the element at the reference point of its component.
QJsonObject piston(double radius, const QJsonArray &filters, const QJsonArray &position = point(0, 0, 0))
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("piston")}, {QStringLiteral("freq_resp_spk"), QStringLiteral("flat.spk")},
                       {QStringLiteral("radius"), radius}, {QStringLiteral("position"), position},
                       {QStringLiteral("max_power_aes"), 400}, {QStringLiteral("impedance"), 8},
                       {QStringLiteral("filter"), filters}};
}

// An element whose directivity comes from response files. The first argument must be a
// measurement_id of the same description, and that measurement's spk_dir the folder given to
// pistonMeasurement() in main().
QJsonObject measured(const QString &measurement, const QJsonArray &filters, const QJsonArray &position = point(0, 0, 0))
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("measured")}, {QStringLiteral("measurement"), measurement},
                       {QStringLiteral("position"), position}, {QStringLiteral("max_power_aes"), 600},
                       {QStringLiteral("impedance"), 8}, {QStringLiteral("filter"), filters}};
}

// The outer size of every built-in component and frame, and where its box lies in its own coordinates
// (x forward, z up, the reference point at the origin): front face at frontM, top at topM. Line-array
// elements hang from their top front edge, so that boxes splayed at a pivot touch there; cluster and
// single boxes are centred on their radiators. A frame's links reach down to its first element.
struct Outline
{
    // The id as the description writes it, with the "~." in front. The table covers the components
    // of all the descriptions together and holds no dsd id, so a local id can stand for one box
    // only.
    const char *componentId;
    double widthM;
    double heightM;
    double depthM;
    double topM;
    double frontM;
    // Height at which a frame's links end. Links are drawn only when this lies below the underside
    // of the box, so the default 0 means none for a box whose underside is at or below the origin;
    // a box lying wholly above the origin would need its own value.
    double linkBottomM = 0.0;
};

// Reading one row: "~.point" is 0.42 high with its top at 0.21, so it spans z from -0.21 to 0.21,
// centred, and x from -0.26 to 0. "~.top" has its top at 0 and spans z from -0.40 to 0, hanging
// from the origin. A new component or frame needs a row here, or cabinets() ends the run.
constexpr Outline Outlines[] = {
    {"~.point", 0.26, 0.42, 0.26, 0.21, 0.0},      {"~.sub", 0.55, 0.55, 0.70, 0.275, 0.0},
    {"~.top", 0.70, 0.40, 0.50, 0.0, 0.0},          {"~.grid", 0.70, 0.10, 0.80, 0.10, 0.40, -0.40},
    {"~.beam", 0.30, 0.40, 0.30, 0.20, 0.0},        {"~.frame", 0.40, 0.10, 0.60, 0.10, 0.30, -0.20},
    {"~.a", 0.30, 0.45, 0.30, 0.225, 0.0},         {"~.b", 0.35, 0.50, 0.35, 0.25, 0.0},
    {"~.round", 0.25, 0.25, 0.25, 0.125, 0.0},     {"~.wide", 0.35, 0.25, 0.30, 0.125, 0.0},
};

// Returns a reference into the constant table, which stays valid for the whole run.
const Outline &outlineOf(const QString &componentId)
{
    for (const Outline &o : Outlines)
        if (componentId == QLatin1String(o.componentId))
            return o;
    // Ends the program, so no return value is needed after the loop and a box without an outline
    // cannot slip into a file without a drawing.
    qFatal("no outline for the component %s", qPrintable(componentId));
}

// Both the "cabinet" entry of a component and the member added by cabinets() get their name here,
// which keeps the reference and the packed drawing in step.
QString cabinetMember(const QString &componentId)
{
    return componentId.section(QLatin1Char('.'), 1) + QStringLiteral(".geom"); // "~.top" -> "top.geom"
}

// The drawing of the box, and for a frame two links from its underside down to its first element at the
// front.
QByteArray cabinetDrawing(const Outline &o)
{
    // The two opposite corners of the box: x runs backwards from the front face by the depth, y is
    // symmetric about 0, and z runs down from the top by the height. For "~.grid" this gives x
    // -0.40 to 0.40, y -0.35 to 0.35 and z 0 to 0.10.
    const Zan::Point low{o.frontM - o.depthM, -o.widthM / 2, o.topM - o.heightM};
    const Zan::Point high{o.frontM, o.widthM / 2, o.topM};
    QVector<QPair<Zan::Point, Zan::Point>> links;
    // For "~.grid" the underside is at 0 and the links end at -0.40, so two lines are drawn at x =
    // 0, one on each side. For "~.top" the underside is at -0.40 and the default 0 is not below
    // it, so there are none.
    if (o.linkBottomM < low.z)
        for (double side : {low.y, high.y})
            links.append({Zan::Point{0, side, low.z}, Zan::Point{0, side, o.linkBottomM}});
    return Qel::boxCabinetDrawing(low, high, links);
}

// The drawings of the components and frames of a description, one member each.
Members cabinets(const QJsonObject &description)
{
    // Works from the finished description, so components and frames must be inserted before this
    // runs. A description without "frames" yields an empty array here and simply adds nothing for
    // that section.
    Members members;
    for (const QString &section : {QStringLiteral("speaker_components"), QStringLiteral("frames")})
        for (const QJsonValue &value : description.value(section).toArray()) {
            const QString id = value.toObject().value(QStringLiteral("component_id")).toString();
            members.append({cabinetMember(id), cabinetDrawing(outlineOf(id))});
        }
    return members;
}

// The part that speaker components and frames have in common. A speaker component becomes complete
// through single() or composite(); a frame instead gets its category, pin points and connections
// from the caller and passes an empty list of settings.
QJsonObject component(const QString &id, const QString &name, double weight, const QJsonArray &settings, bool isSub)
{
    return QJsonObject{{QStringLiteral("component_id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("weight"), weight},
                       {QStringLiteral("cabinet"), cabinetMember(id)}, {QStringLiteral("next_pivot"), point(0, 0, -0.4)},
                       {QStringLiteral("reference_point"), point(0, 0, 0)}, {QStringLiteral("filter_settings"), settings},
                       {QStringLiteral("is_sub"), isSub}};
}

// Takes the component by value and returns the extended copy, so the calls can be nested around
// component().
QJsonObject single(QJsonObject c, const QJsonObject &element)
{
    c.insert(QStringLiteral("type"), QStringLiteral("single_radiator"));
    c.insert(QStringLiteral("element"), element);
    return c;
}

QJsonObject composite(QJsonObject c, const QJsonArray &elements)
{
    c.insert(QStringLiteral("type"), QStringLiteral("composite_radiator"));
    c.insert(QStringLiteral("elements"), elements);
    return c;
}

// Leaves the content open: the caller adds either component_ids, for systems assembled from single
// boxes, or setups, for fixed arrangements.
QJsonObject system(const QString &id, const QString &name, int category)
{
    return QJsonObject{{QStringLiteral("speaker_system_id"), id}, {QStringLiteral("name"), name},
                       {QStringLiteral("manufacturer"), QStringLiteral("Zelvo")}, {QStringLiteral("system_category"), category}};
}

// The four lists start out empty so that they are present even where a description has nothing for
// them, as in the preset library. A later insert() under the same key replaces the empty list
// rather than adding to it.
QJsonObject top(const QString &dsdId, const QString &name, int version)
{
    return QJsonObject{{QStringLiteral("dsd_id"), dsdId}, {QStringLiteral("vendor_id"), Vendor}, {QStringLiteral("name"), name},
                       {QStringLiteral("version"), version}, {QStringLiteral("format_version"), 3},
                       {QStringLiteral("speaker_components"), QJsonArray()}, {QStringLiteral("speaker_systems"), QJsonArray()},
                       {QStringLiteral("filters"), QJsonArray()}, {QStringLiteral("measurements"), QJsonArray()}};
}

// The filter is a filter id, "bypass", or a "$" name that the filtersets resolve (see rRange()).
// The limiter must be a limiter_id of the same description.
QJsonObject dspChannel(const QString &filter, const QString &limiter, int route)
{
    return QJsonObject{{QStringLiteral("filter"), filter}, {QStringLiteral("limiter"), limiter}, {QStringLiteral("route"), route},
                       {QStringLiteral("dac_out_dbu"), 18}, {QStringLiteral("amp_gain"), 32}};
}

QJsonObject dsp(int modelId, const QJsonArray &channels)
{
    return QJsonObject{{QStringLiteral("model_id"), modelId}, {QStringLiteral("channels"), channels}, {QStringLiteral("adc_in_dbu"), 12}};
}

// One band with its equaliser off. The id passed here has to be the one that the dspChannel()
// calls of the same description name.
QJsonObject simpleLimiter(const QString &id)
{
    return QJsonObject{{QStringLiteral("limiter_id"), id}, {QStringLiteral("amp_max_power"), 800}, {QStringLiteral("speaker_impedance"), 8},
                       {QStringLiteral("bands"), QJsonArray{QJsonObject{{QStringLiteral("power_threshold"), 400}, {QStringLiteral("eq_active"), false}}}}};
}

// One crossover preset: a filter setting of a speaker component, under the ids and names the amplifier's
// catalogue shows.
struct CrossoverPreset
{
    // The dsd id of the description. Together with the component id and the preset id below it
    // identifies the preset; shape() stores the three in the preset, and factoryPreset() writes
    // the same three as a channel's reference to it.
    QString productLineId;
    QString productLineName;
    // Without the "~." of the description, so "~.sub" is held as "sub".
    QString componentId;
    QString componentName;
    // The filter setting in lower case; the display name keeps the setting as written, so "Std"
    // gives "std" and "Std".
    QString presetId;
    QString displayName;
    bool isSub = false;
};

// The crossover presets of a description: one per filter setting of each speaker component, in file order.
QVector<CrossoverPreset> crossoverPresets(const QJsonObject &description)
{
    // The general description yields two presets, "point"/"std" and "sub"/"std", the latter marked
    // as a sub. A component with no filter settings yields none, and frames are never looked at
    // because they stand in a section of their own.
    QVector<CrossoverPreset> presets;
    for (const QJsonValue &value : description.value(QStringLiteral("speaker_components")).toArray()) {
        const QJsonObject c = value.toObject();
        for (const QJsonValue &setting : c.value(QStringLiteral("filter_settings")).toArray()) {
            // Filled by position: the first six fields are all strings, so a changed order in
            // CrossoverPreset would still compile and would silently swap ids and names.
            presets.append({description.value(QStringLiteral("dsd_id")).toString(), description.value(QStringLiteral("name")).toString(),
                            c.value(QStringLiteral("component_id")).toString().section(QLatin1Char('.'), 1), // "~.x" -> "x"
                            c.value(QStringLiteral("name")).toString(), setting.toString().toLower(), setting.toString(),
                            c.value(QStringLiteral("is_sub")).toBool()});
        }
    }
    return presets;
}

// Fills an empty crossover preset with what identifies it: the ids and names of its component, a
// nominal band and a channel category on every output (a sub's band ends at its crossover).
void shape(Zan::DPreset *preset, const CrossoverPreset &p)
{
    // Writes straight into the item of the preset tree. An address that does not exist ends the
    // run, so a mistyped or renamed field cannot leave a preset half identified.
    const auto set = [preset](const QString &address, const QVariant &value) {
        Zan::TreeItem *item = preset->itemForAddress(Zan::TIAddr::fromString(address));
        if (!item)
            qFatal("the crossover preset has no %s", qPrintable(address));
        item->setData(value);
    };
    constexpr int SubCategory = 2;       // "SUB"
    constexpr int FullRangeCategory = 8; // "FR"
    // The upper band limit of a sub, 100, equals the frequency of the "lp" filter in general();
    // changing the crossover there means changing it here as well.
    const QString meta = QStringLiteral("/device/speaker-meta/");
    set(QStringLiteral("/device/name"), p.componentName + QLatin1Char(' ') + p.displayName);
    set(meta + QStringLiteral("product-line-id"), p.productLineId);
    set(meta + QStringLiteral("product-line-name"), p.productLineName);
    set(meta + QStringLiteral("speaker-component-id"), p.componentId);
    set(meta + QStringLiteral("speaker-component-name"), p.componentName);
    set(meta + QStringLiteral("preset-id"), p.presetId);
    set(meta + QStringLiteral("preset-display-name"), p.displayName);
    set(meta + QStringLiteral("nominal-band[0]"), p.isSub ? 30 : 60);
    set(meta + QStringLiteral("nominal-band[1]"), p.isSub ? 100 : 20000);
    set(meta + QStringLiteral("description"), QStringLiteral("%1 %2, %3").arg(p.productLineName, p.componentName, p.displayName));
    // The number of outputs is taken from the empty preset itself, so the categories follow its
    // type without a count kept here.
    const int nOutputs = preset->nChildren(Zan::TIAddr::fromString(QStringLiteral("/device")), QStringLiteral("output"));
    for (int i = 0; i < nOutputs; ++i)
        set(QStringLiteral("/device/output[%1]/speaker-channel-meta/speaker-channel-category").arg(i),
            p.isSub ? SubCategory : FullRangeCategory);
}

// A signed preset database of the amplifier family that definition files carry, holding the presets.
QByteArray presetDatabase(const Qel::DCRUniversal *repository, const QVector<CrossoverPreset> &presets, QByteArray *signature)
{
    // Everything is made in a temporary folder that is deleted when this function returns; what
    // leaves the function are the bytes read back and the signature.
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("project"));
    const QString exported = dir.filePath(QStringLiteral("presets.ddd"));
    {
        // The project database is closed at the end of this block, before the exported file is
        // opened by a second manager below.
        auto db = Qel::DbManager::makeProjectDbManager(repository, project);
        // The checks run left to right and stop at the first failure: only a database in good
        // state gets its device type, and only then its vendor. Both are set before the first
        // preset is stored and before the export.
        if (db->fileState() != Qel::DbManager::Okay || !db->setDeviceTypeId(PresetDbDeviceType)
            || !db->projectSettings()->setVendorId(Zan::VendorId(Vendor)))
            qFatal("cannot make the preset database");
        Qel::PresetListSqlModel *list = db->presetListModel();
        for (const CrossoverPreset &p : presets) {
            const std::unique_ptr<Zan::DPreset> preset(repository->createEmptyPreset(Qel::Pti::CrossoverPreset));
            shape(preset.get(), p);
            // A row has to be added first, as the save below fills the row just added. Its name,
            // such as "Point 8 Std", is the text that shape() writes as the name of the device.
            list->addNewRow();
            if (!list->savePresetToNewRow(p.componentName + QLatin1Char(' ') + p.displayName, preset.get()))
                qFatal("cannot store the crossover preset %s", qPrintable(p.presetId));
        }
        if (db->exportProject(exported, false, true) != Qel::ExportErrorCode::Success)
            qFatal("cannot export the preset database");
    }
    // Reads the result back as a user of the file would: the signature must verify and the number
    // of presets must match. The preset library passes an empty list and so expects 0 rows. The
    // signature is taken from the exported file, not from the project it came from.
    auto check = Qel::DbManager::makeReadonlyDbManager(repository, exported);
    if (!check->verifyDddSignature() || check->presetListModel()->rowCount() != presets.size())
        qFatal("the exported preset database does not verify");
    *signature = check->projectSettings()->dddSignature();
    // Closes the database before its file is read as plain bytes and before the temporary folder
    // is removed. The signature has to be fetched before this point.
    check.reset();
    QFile file(exported);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the exported preset database");
    return file.readAll();
}

// Begins the member list of every definition file. flat.spk must be present wherever a description
// uses piston(), and the fixed order of the two is part of what makes repeated runs agree.
Members common(const QByteArray &presetDb)
{
    return {{QStringLiteral("flat.spk"), flatSpk()}, {QStringLiteral("presets.ddd"), presetDb}};
}

void write(const QDir &out, const QString &name, const QJsonObject &description, const Members &members)
{
    // QJsonObject keeps its keys sorted, so the order of the insert() calls in the functions below
    // has no influence on the bytes written; the order of the members and of array entries does.
    Qel::writeDsdFile(out.filePath(name), QJsonDocument(description).toJson(QJsonDocument::Compact), members);
    std::printf("%s\n", qPrintable(out.filePath(name)));
}

QJsonObject general()
{
    QJsonObject t = top(QStringLiteral("zelvo.general"), QStringLiteral("Zelvo General"), 1);
    const QJsonArray bypass{QStringLiteral("bypass")};
    t.insert(QStringLiteral("speaker_components"),
             QJsonArray{single(component(QStringLiteral("~.point"), QStringLiteral("Point 8"), 12, QJsonArray{QStringLiteral("Std")}, false),
                               piston(0.1, bypass)),
                        single(component(QStringLiteral("~.sub"), QStringLiteral("Sub 18"), 48, QJsonArray{QStringLiteral("Std")}, true),
                               piston(0.22, QJsonArray{QStringLiteral("lp")}))});
    // Declares the "lp" that the piston of the sub refers to: a fourth-order Linkwitz-Riley filter
    // at 100. The point source uses "bypass" and needs no entry.
    t.insert(QStringLiteral("filters"), QJsonArray{QJsonObject{{QStringLiteral("filter_id"), QStringLiteral("lp")}, {QStringLiteral("strategy"), QStringLiteral("iir")},
                                                              {QStringLiteral("type"), 0}, {QStringLiteral("freq"), 100},
                                                              {QStringLiteral("char"), QStringLiteral("linkwitz-riley")}, {QStringLiteral("order"), 4}}});
    QJsonObject point = system(QStringLiteral("~.point_sys"), QStringLiteral("Point 8"), 2);
    point.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.point")});
    QJsonObject sub = system(QStringLiteral("~.sub_sys"), QStringLiteral("Sub 18"), 2);
    sub.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.sub")});
    t.insert(QStringLiteral("speaker_systems"), QJsonArray{point, sub});
    return t;
}

QJsonObject rkRange()
{
    QJsonObject t = top(QStringLiteral("zelvo.rk"), QStringLiteral("Zelvo RK"), 1);
    const QJsonArray bypass{QStringLiteral("bypass")};
    // Two equal pistons, 0.1 above and 0.1 below the reference point, so their centres are 0.2
    // apart.
    QJsonObject top10 = composite(component(QStringLiteral("~.top"), QStringLiteral("RK 10"), 32, QJsonArray{QStringLiteral("Std")}, false),
                                  QJsonArray{piston(0.12, bypass, point(0, 0, 0.1)), piston(0.12, bypass, point(0, 0, -0.1))});
    top10.insert(QStringLiteral("gravity_centre"), point(-0.2, 0, -0.15));
    // Two connections lead to the same component. The first gives the general angles; the second
    // is restricted to configurations with the grid and pairs its angles with names by position, 0
    // with "A" and 5 with "B", so both lists must keep the same length.
    top10.insert(QStringLiteral("connections"),
                 QJsonArray{QJsonObject{{QStringLiteral("to"), QStringLiteral("~.top")}, {QStringLiteral("allowed_angles"), QJsonArray{0, 1, 2, 3, 5, 7.5, 10}},
                                        {QStringLiteral("rear_anchor"), point(-0.45, 0, -0.35)}, {QStringLiteral("load_limit"), 900}},
                            QJsonObject{{QStringLiteral("to"), QStringLiteral("~.top")}, {QStringLiteral("restrict_to_configuration"), QStringLiteral("~.grid")},
                                        {QStringLiteral("allowed_angles"), QJsonArray{0, 5}},
                                        {QStringLiteral("allowed_angle_names"), QJsonArray{QStringLiteral("A"), QStringLiteral("B")}},
                                        {QStringLiteral("shift"), point(0, 0, -0.02)}}});
    // Goes under "frames" and not under "speaker_components": cabinets() still draws it, but
    // crossoverPresets() makes no preset for it.
    QJsonObject grid = component(QStringLiteral("~.grid"), QStringLiteral("RK Grid"), 25, QJsonArray(), false);
    grid.insert(QStringLiteral("frame_category"), 0);
    grid.insert(QStringLiteral("pin_points"), QJsonArray{point(-0.3, 0, 0.1), point(0, 0, 0.1), point(0.3, 0, 0.1)});
    // The limit names the component by its full id, the dsd id in place of "~". Its 12 is the same
    // number as n_max_components of the system below; the two belong together.
    grid.insert(QStringLiteral("limit"), QJsonObject{{QStringLiteral("number"), QJsonObject{{QStringLiteral("zelvo.rk.top"), 12}}}});
    grid.insert(QStringLiteral("connections"),
                QJsonArray{QJsonObject{{QStringLiteral("to"), QStringLiteral("~.top")}, {QStringLiteral("allowed_angles"), QJsonArray{0}},
                                       {QStringLiteral("load_limit"), 1500}, {QStringLiteral("rear_anchor"), point(-0.4, 0, 0)}}});
    t.insert(QStringLiteral("speaker_components"), QJsonArray{top10});
    t.insert(QStringLiteral("frames"), QJsonArray{grid});
    QJsonObject line = system(QStringLiteral("~.line"), QStringLiteral("RK Line"), 0);
    line.insert(QStringLiteral("n_max_components"), 12);
    line.insert(QStringLiteral("n_default_components"), 4);
    line.insert(QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.grid")});
    line.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.top")});
    t.insert(QStringLiteral("speaker_systems"), QJsonArray{line});
    return t;
}

QJsonObject rRange()
{
    QJsonObject t = top(QStringLiteral("zelvo.r"), QStringLiteral("Zelvo R"), 1);
    // A serial chain of three stages: a second-order Butterworth filter at the given frequency, an
    // equaliser at 2500 with gain -2, and a gain of -1.5 dB with 0.2 ms delay. The two filters
    // made from it differ only in id and frequency, 80 and 120.
    auto iir = [](const QString &id, int freq) {
        return QJsonObject{{QStringLiteral("filter_id"), id}, {QStringLiteral("class"), QStringLiteral("dsp")}, {QStringLiteral("strategy"), QStringLiteral("serial")},
                           {QStringLiteral("filters"), QJsonArray{QJsonObject{{QStringLiteral("strategy"), QStringLiteral("iir")}, {QStringLiteral("type"), 1},
                                                                              {QStringLiteral("freq"), freq}, {QStringLiteral("char"), QStringLiteral("butterworth")},
                                                                              {QStringLiteral("order"), 2}},
                                                                  QJsonObject{{QStringLiteral("strategy"), QStringLiteral("eq")}, {QStringLiteral("type"), 4},
                                                                              {QStringLiteral("freq"), 2500}, {QStringLiteral("gain"), -2}, {QStringLiteral("q"), 1.4}},
                                                                  QJsonObject{{QStringLiteral("strategy"), QStringLiteral("gain_delay")}, {QStringLiteral("gain_db"), -1.5},
                                                                              {QStringLiteral("delay_ms"), 0.2}}}}};
    };
    t.insert(QStringLiteral("filters"), QJsonArray{iir(QStringLiteral("hp_long"), 80), iir(QStringLiteral("hp_short"), 120)});
    const QJsonObject eq{{QStringLiteral("type"), 5}, {QStringLiteral("freq"), 150}, {QStringLiteral("gain"), 3}, {QStringLiteral("q"), 0.7}};
    t.insert(QStringLiteral("limiters"),
             QJsonArray{QJsonObject{{QStringLiteral("limiter_id"), QStringLiteral("lim")}, {QStringLiteral("amp_max_power"), 1200},
                                    {QStringLiteral("speaker_impedance"), 8},
                                    {QStringLiteral("bands"), QJsonArray{QJsonObject{{QStringLiteral("power_threshold"), 900}, {QStringLiteral("eqs"), QJsonArray{eq}}}}},
                                    {QStringLiteral("rms_bands"), QJsonArray{QJsonObject{{QStringLiteral("power_threshold"), 300}, {QStringLiteral("timeconstant"), 2},
                                                                                         {QStringLiteral("release_rate"), 6}, {QStringLiteral("eq_type"), 4},
                                                                                         {QStringLiteral("eq_freq"), 100}, {QStringLiteral("eq_q"), 1},
                                                                                         {QStringLiteral("eq_gain"), 2}}}}}});
    // Both sets map the name "hp", one to hp_long and the other to hp_short. The dsp channels
    // below ask for "$hp", so a further set has to map "hp" too for those channels to have a
    // filter.
    t.insert(QStringLiteral("filtersets"),
             QJsonArray{QJsonObject{{QStringLiteral("filterset_id"), QStringLiteral("~.long")}, {QStringLiteral("name"), QStringLiteral("Long throw")},
                                    {QStringLiteral("filtermap"), QJsonObject{{QStringLiteral("hp"), QStringLiteral("hp_long")}}}},
                        QJsonObject{{QStringLiteral("filterset_id"), QStringLiteral("~.short")}, {QStringLiteral("name"), QStringLiteral("Short throw")},
                                    {QStringLiteral("filtermap"), QJsonObject{{QStringLiteral("hp"), QStringLiteral("hp_short")}}}}});
    // The steps of 45 and the folder "cell" repeat the arguments of the pistonMeasurement() call
    // in main(), which makes the files for planes 0, 45 and 90. Changing either side alone would
    // leave the description asking for files that are not packed.
    t.insert(QStringLiteral("measurements"),
             QJsonArray{QJsonObject{{QStringLiteral("measurement_id"), QStringLiteral("cell")}, {QStringLiteral("symmetry"), QStringLiteral("quarter")},
                                    {QStringLiteral("spk_dir"), QStringLiteral("cell")}, {QStringLiteral("measurement_voltage"), 2.83},
                                    {QStringLiteral("angle_step_h_deg"), 45}, {QStringLiteral("angle_step_v_deg"), 45}}});
    const QJsonArray std{QStringLiteral("bypass")};
    QJsonArray cells;
    QJsonArray channels;
    // Cells from top to bottom at z = 0.3, 0.1, -0.1 and -0.3, with channel k on route k. The
    // input below lists routes 0 to 3, so a different number of cells needs a matching list there.
    for (int k = 0; k < 4; ++k) {
        cells.append(measured(QStringLiteral("cell"), std, point(0, 0, 0.3 - 0.2 * k)));
        channels.append(dspChannel(QStringLiteral("$hp"), QStringLiteral("lim"), k));
    }
    QJsonObject beam = composite(component(QStringLiteral("~.beam"), QStringLiteral("R 4"), 28, QJsonArray{QStringLiteral("Std")}, false), cells);
    beam.insert(QStringLiteral("dsps"), QJsonArray{dsp(1, channels)});
    beam.insert(QStringLiteral("inputs"), QJsonArray{QJsonObject{{QStringLiteral("route"), QJsonArray{0, 1, 2, 3}}}});
    beam.insert(QStringLiteral("connections"),
                QJsonArray{QJsonObject{{QStringLiteral("to"), QStringLiteral("~.beam")}, {QStringLiteral("allowed_angles"), QJsonArray{0}}}});
    t.insert(QStringLiteral("speaker_components"), QJsonArray{beam});
    // A rigged array hangs from a frame, beam-steered or not.
    QJsonObject frame = component(QStringLiteral("~.frame"), QStringLiteral("R Frame"), 20, QJsonArray(), false);
    frame.insert(QStringLiteral("frame_category"), 0);
    frame.insert(QStringLiteral("pin_points"), QJsonArray{point(-0.2, 0, 0.1), point(0.2, 0, 0.1)});
    frame.insert(QStringLiteral("connections"),
                 QJsonArray{QJsonObject{{QStringLiteral("to"), QStringLiteral("~.beam")}, {QStringLiteral("allowed_angles"), QJsonArray{0}},
                                        {QStringLiteral("load_limit"), 1200}, {QStringLiteral("rear_anchor"), point(-0.3, 0, 0)}}});
    t.insert(QStringLiteral("frames"), QJsonArray{frame});
    QJsonObject array = system(QStringLiteral("~.array"), QStringLiteral("R Array"), 3);
    array.insert(QStringLiteral("n_max_components"), 16);
    array.insert(QStringLiteral("n_default_components"), 6);
    array.insert(QStringLiteral("frame_ids"), QJsonArray{QStringLiteral("~.frame")});
    array.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.beam")});
    // Marks the system as driven by the beam-steering amplifier type; of the line systems here
    // only this one carries it.
    array.insert(QStringLiteral("dsp_type_id"), BeamDspType);
    array.insert(QStringLiteral("filterset_ids"), QJsonArray{QStringLiteral("~.long")});
    // A special case followed by a default: the first rule has a condition on the number of beam
    // components, the second has none. The filtersets are named by full id here, so "~.short"
    // declared above appears with the dsd id in place of "~".
    array.insert(QStringLiteral("filterset_rules"),
                 QJsonArray{QJsonObject{{QStringLiteral("use_filterset"), QStringLiteral("zelvo.r.short")},
                                        {QStringLiteral("if_contains"), QJsonObject{{QStringLiteral("zelvo.r.beam"), 8}}}},
                            QJsonObject{{QStringLiteral("use_filterset"), QStringLiteral("zelvo.r.long")}}});
    t.insert(QStringLiteral("speaker_systems"), QJsonArray{array});
    return t;
}

// Stacks the components in list order from the top down: element i sits 0.5 * i below the first
// and is turned by -10 degrees per step. For "~.a", "~.b" the second is at z = -0.5 with -10; a
// list of one leaves the single box at the origin.
QJsonObject setup(const QString &id, const QString &name, const QStringList &components)
{
    QJsonArray elements;
    for (int i = 0; i < components.size(); ++i)
        elements.append(QJsonObject{{QStringLiteral("direction"), QJsonArray{0, -10.0 * i, 0}}, {QStringLiteral("component_id"), components.at(i)},
                                    {QStringLiteral("position"), point(0, 0, -0.5 * i)}});
    return QJsonObject{{QStringLiteral("setup_id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("xglc_box_type"), name},
                       {QStringLiteral("elements"), elements}};
}

QJsonObject mRange()
{
    QJsonObject t = top(QStringLiteral("zelvo.m"), QStringLiteral("Zelvo M"), 1);
    t.insert(QStringLiteral("limiters"), QJsonArray{simpleLimiter(QStringLiteral("lim"))});
    const QJsonArray std{QStringLiteral("bypass")};
    QJsonObject a = single(component(QStringLiteral("~.a"), QStringLiteral("M A"), 18, QJsonArray{QStringLiteral("Std")}, false), piston(0.1, std));
    // The dsp model ids of this range, 11 here and 12 below, and the 1 of rRange() are repeated as
    // model_ids in presetLib(); a new model has to be added there as well.
    a.insert(QStringLiteral("dsps"), QJsonArray{dsp(11, QJsonArray{dspChannel(QStringLiteral("bypass"), QStringLiteral("lim"), 0)})});
    QJsonObject b = single(component(QStringLiteral("~.b"), QStringLiteral("M B"), 22, QJsonArray{QStringLiteral("Std")}, false), piston(0.15, std));
    b.insert(QStringLiteral("dsps"), QJsonArray{dsp(12, QJsonArray{dspChannel(QStringLiteral("bypass"), QStringLiteral("lim"), 0)})});
    t.insert(QStringLiteral("speaker_components"), QJsonArray{a, b});
    QJsonObject steered = system(QStringLiteral("~.cluster_bs"), QStringLiteral("M Cluster BS"), 4);
    steered.insert(QStringLiteral("dsp_type_id"), BeamDspType);
    // A setup may use a component more than once, as "aa" does. The order of the ids is the order
    // from top to bottom, in line with the names.
    steered.insert(QStringLiteral("setups"), QJsonArray{setup(QStringLiteral("ab"), QStringLiteral("A over B"), {QStringLiteral("~.a"), QStringLiteral("~.b")}),
                                                        setup(QStringLiteral("aa"), QStringLiteral("A over A"), {QStringLiteral("~.a"), QStringLiteral("~.a")})});
    // The counterpart without beam steering: it has no dsp_type_id, while its components still
    // carry their own dsps.
    QJsonObject plain = system(QStringLiteral("~.cluster"), QStringLiteral("M Cluster"), 1);
    plain.insert(QStringLiteral("setups"), QJsonArray{setup(QStringLiteral("b"), QStringLiteral("B"), {QStringLiteral("~.b")}),
                                                      setup(QStringLiteral("ba"), QStringLiteral("B over A"), {QStringLiteral("~.b"), QStringLiteral("~.a")})});
    t.insert(QStringLiteral("speaker_systems"), QJsonArray{steered, plain});
    return t;
}

QJsonObject sRange()
{
    QJsonObject t = top(QStringLiteral("zelvo.s"), QStringLiteral("Zelvo S"), 1);
    // The axial measurement has a single plane, fixed at 0, with h in steps of 15: 13 files. The
    // quarter one has planes 0 to 90 and h 0 to 180, both in steps of 30: 4 x 7 = 28 files. The
    // calls in main() must keep the same folders and steps.
    t.insert(QStringLiteral("measurements"),
             QJsonArray{QJsonObject{{QStringLiteral("measurement_id"), QStringLiteral("axial")}, {QStringLiteral("symmetry"), QStringLiteral("axial")},
                                    {QStringLiteral("spk_dir"), QStringLiteral("axial")}, {QStringLiteral("measurement_voltage"), 2.83},
                                    {QStringLiteral("angle_step_h_deg"), 15}, {QStringLiteral("angle_v_deg"), 0}},
                        QJsonObject{{QStringLiteral("measurement_id"), QStringLiteral("quarter")}, {QStringLiteral("symmetry"), QStringLiteral("quarter")},
                                    {QStringLiteral("spk_dir"), QStringLiteral("quarter")}, {QStringLiteral("measurement_voltage"), 2.83},
                                    {QStringLiteral("angle_step_h_deg"), 30}, {QStringLiteral("angle_step_v_deg"), 30}}});
    const QJsonArray std{QStringLiteral("bypass")};
    t.insert(QStringLiteral("speaker_components"),
             QJsonArray{single(component(QStringLiteral("~.round"), QStringLiteral("S Round"), 9, QJsonArray{QStringLiteral("Std")}, false),
                               measured(QStringLiteral("axial"), std)),
                        single(component(QStringLiteral("~.wide"), QStringLiteral("S Wide"), 11, QJsonArray{QStringLiteral("Std")}, false),
                               measured(QStringLiteral("quarter"), std))});
    QJsonObject round = system(QStringLiteral("~.round_sys"), QStringLiteral("S Round"), 2);
    round.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.round")});
    QJsonObject wide = system(QStringLiteral("~.wide_sys"), QStringLiteral("S Wide"), 2);
    wide.insert(QStringLiteral("component_ids"), QJsonArray{QStringLiteral("~.wide")});
    t.insert(QStringLiteral("speaker_systems"), QJsonArray{round, wide});
    return t;
}

// The digest as 32 lower-case hexadecimal digits. It is taken over the exact bytes of a member, so
// any change in the XML writer's output changes it.
QString md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// One changelog entry. The checksum is that of the data passed in, which must be the content the
// entry is about; for a removal that is the content being taken away.
QJsonObject change(const QString &fnam, const QString &type, const QString &id, const QByteArray &data)
{
    return QJsonObject{{QStringLiteral("fnam"), fnam}, {QStringLiteral("change"), type}, {QStringLiteral("checksum"), md5(data)}, {QStringLiteral("id"), id}};
}

// The crossover presets grouped by maker, product line (the part of its id after the maker's), component
// and preset, each in order of first appearance.
QJsonArray manufacturers(const QVector<CrossoverPreset> &presets)
{
    // Appends an id only at its first appearance, which keeps the order of the input; the search
    // is linear, which is enough for lists this short.
    const auto once = [](QStringList &list, const QString &id) {
        if (!list.contains(id))
            list.append(id);
    };
    QStringList makers;
    // The maps only look up lists by key; the output loops follow the string lists, so the maps'
    // own sorting does not show. Preset ids are keyed by line and component together, because an
    // id like "std" occurs under many components.
    QMap<QString, QStringList> lines, components, presetIds;
    for (const CrossoverPreset &p : presets) {
        const QString maker = p.productLineId.section(QLatin1Char('.'), 0, 0);
        once(makers, maker);
        once(lines[maker], p.productLineId);
        once(components[p.productLineId], p.componentId);
        once(presetIds[p.productLineId + QLatin1Char('/') + p.componentId], p.presetId);
    }
    QJsonArray result;
    for (const QString &maker : makers) {
        // Only one maker has a display name here. A dsd id starting with another one stops the
        // run, since it would otherwise be listed under the wrong name.
        if (maker != QLatin1String("zelvo"))
            qFatal("no name for the maker %s", qPrintable(maker));
        QJsonArray lineArray;
        for (const QString &line : lines.value(maker)) {
            QJsonArray componentArray;
            for (const QString &component : components.value(line))
                componentArray.append(QJsonObject{{QStringLiteral("id"), component},
                                                  {QStringLiteral("preset_ids"),
                                                   QJsonArray::fromStringList(presetIds.value(line + QLatin1Char('/') + component))}});
            // The line's id without the maker, so a dsd id ending in ".rk" is listed as "rk"; the
            // lookup above still uses the full id.
            lineArray.append(QJsonObject{{QStringLiteral("id"), line.section(QLatin1Char('.'), 1)}, {QStringLiteral("components"), componentArray}});
        }
        result.append(QJsonObject{{QStringLiteral("id"), maker}, {QStringLiteral("name"), QStringLiteral("Zelvo")},
                                  {QStringLiteral("product_lines"), lineArray}});
    }
    return result;
}

// The first analog input: a channel with an input plays at once.
constexpr int AnalogInput = 3;

// A factory preset of the amplifier: named, with one logical channel per entry, each on the next free outputs
// (as many as its crossover preset has), playing at unity gain. A demo amplifier recalls these.
QByteArray factoryPreset(const Qel::DCRUniversal *repository, const QString &name,
                         const QVector<std::pair<QString, CrossoverPreset>> &channels)
{
    const std::unique_ptr<Zan::DPreset> preset(Qel::Amp2::buildEmptyPreset(repository, DAGlobalBin::SpecVYK260K));
    // Built only to be counted: its number of outputs is how many amplifier outputs a channel
    // takes up. It is not part of the result.
    const std::unique_ptr<Zan::DPreset> crossover(repository->createEmptyPreset(Qel::Pti::CrossoverPreset));
    const auto at = [](const QString &text) { return Zan::TIAddr::fromString(text); };
    const int ways = crossover->nChildren(at(QStringLiteral("/device")), QStringLiteral("output"));
    const int nOutputs = preset->nChildren(at(QStringLiteral("/device")), QStringLiteral("output"));
    const QColor colours[] = {QColor(5, 20, 178), QColor(178, 60, 5), QColor(20, 140, 40), QColor(140, 20, 140)};
    preset->writeValue(at(QStringLiteral("/device/name")), name, true);
    // Runs on across the channels and is never reset. With crossover presets of two outputs,
    // channel 0 would take outputs 0 and 1 and channel 1 outputs 2 and 3.
    int output = 0;
    for (int c = 0; c < channels.size(); ++c) {
        const CrossoverPreset &p = channels.at(c).second;
        const QString base = QStringLiteral("/device/input[%1]/").arg(c);
        preset->writeValue(at(base + QStringLiteral("name")), channels.at(c).first, true);
        // The colours repeat after the fourth channel, so a fifth gets the first colour again and
        // the index stays within the table.
        preset->writeValue(at(base + QStringLiteral("colour")), colours[c % 4], true);
        preset->writeValue(at(base + QStringLiteral("inputtype")), AnalogInput, true);
        // These three ids have to equal the ones shape() stored in the crossover preset, as they
        // are the channel's only link to it.
        preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/product-line-id")), p.productLineId, true);
        preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/speaker-component-id")), p.componentId, true);
        preset->writeValue(at(base + QStringLiteral("speaker-preset-ref/preset-id")), p.presetId, true);
        for (int w = 0; w < ways; ++w, ++output) {
            // Checked before the write, so too many channels end the run instead of addressing an
            // output the amplifier does not have.
            if (output >= nOutputs)
                qFatal("the factory preset %s has no output left", qPrintable(name));
            const QString out = QStringLiteral("/device/output[%1]/").arg(output);
            // Ties the output to its logical channel, while the next value counts from 0 again
            // within that channel and says which way of the speaker the output feeds.
            preset->writeValue(at(out + QStringLiteral("input-ref")), c, true);
            preset->writeValue(at(out + QStringLiteral("speaker-component-channel-id")), w, true);
        }
    }
    return Zan::PresetXmlWriter::presetToXml(preset.get());
}

// The first crossover preset of that component.
CrossoverPreset crossoverOf(const QVector<CrossoverPreset> &presets, const QString &productLine, const QString &component)
{
    // Expects the full product line id but the component without "~.", as crossoverPresets()
    // stores them. Where a component has several filter settings, the first in file order is
    // returned, as a copy.
    for (const CrossoverPreset &p : presets) {
        if (p.productLineId == productLine && p.componentId == component)
            return p;
    }
    qFatal("no crossover preset for %s %s", qPrintable(productLine), qPrintable(component));
}

// signatures: those of every database of the six files, in ascending order of their DSD ids.
QJsonObject presetLib(const Qel::DCRUniversal *repository, const QVector<QByteArray> &signatures,
                      const QVector<CrossoverPreset> &crossover, Members &members)
{
    // Used for the version of the description and for the last changelog entry, so the two agree.
    // A further release needs a new entry at the end and a higher number here.
    constexpr int Version = 3;
    QJsonObject t = top(PresetLibId, QStringLiteral("Generic preset library"), Version);
    QJsonArray signatureTexts;
    // Signatures are raw bytes and JSON holds text, hence Base64. The order of the input is kept.
    for (const QByteArray &s : signatures)
        signatureTexts.append(QString::fromLatin1(s.toBase64()));
    t.insert(QStringLiteral("xov_preset_lib"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("generic")}, {QStringLiteral("name"), QStringLiteral("Generic")},
                         {QStringLiteral("ddd_signatures"), signatureTexts}, {QStringLiteral("manufacturers"), manufacturers(crossover)}});
    // Three versions of a factory library: two presets, one replaced, one removed and a third added. Each
    // plays the built-in speakers on live channels, so that a recalled one can be played at once.
    const CrossoverPreset point = crossoverOf(crossover, QStringLiteral("zelvo.general"), QStringLiteral("point"));
    const CrossoverPreset sub = crossoverOf(crossover, QStringLiteral("zelvo.general"), QStringLiteral("sub"));
    // One channel for the first preset and two for each of the others; "Bright" refers to the same
    // crossover preset twice, on separate outputs.
    const QByteArray xml = factoryPreset(repository, QStringLiteral("Flat"), {{QStringLiteral("Main"), point}});
    const QByteArray named = factoryPreset(repository, QStringLiteral("Warm"),
                                           {{QStringLiteral("Main"), point}, {QStringLiteral("Sub"), sub}});
    const QByteArray bright = factoryPreset(repository, QStringLiteral("Bright"),
                                            {{QStringLiteral("Left"), point}, {QStringLiteral("Right"), point}});
    // Followed through, version 1 holds flat and warm, version 2 holds flat and warm2, and version
    // 3 holds warm2 and bright. Entries are in ascending version order, and later ones build on
    // the ids left by earlier ones.
    const QJsonObject index{{QStringLiteral("changelog"),
                             QJsonArray{QJsonObject{{QStringLiteral("lib_version"), 1}, {QStringLiteral("description"), QJsonArray{QStringLiteral("First release")}},
                                                    {QStringLiteral("presets"), QJsonArray{change(QStringLiteral("flat.xml"), QStringLiteral("add"), QStringLiteral("flat"), xml),
                                                                                           change(QStringLiteral("warm.xml"), QStringLiteral("add"), QStringLiteral("warm"), xml)}}},
                                        QJsonObject{{QStringLiteral("lib_version"), 2}, {QStringLiteral("description"), QJsonArray{QStringLiteral("Warm renamed")}},
                                                    {QStringLiteral("presets"), QJsonArray{[&] {
                                                         // A replacement needs both ids: "id" names the
                                                         // preset that goes and "new_id" the one that takes
                                                         // its place. The checksum is that of the new
                                                         // content.
                                                         QJsonObject c = change(QStringLiteral("warm2.xml"), QStringLiteral("replace"), QStringLiteral("warm"), named);
                                                         c.insert(QStringLiteral("new_id"), QStringLiteral("warm2"));
                                                         return c;
                                                     }()}}},
                                        QJsonObject{{QStringLiteral("lib_version"), Version}, {QStringLiteral("description"), QJsonArray{QStringLiteral("Flat retired"), QStringLiteral("Bright added")}},
                                                    {QStringLiteral("presets"), QJsonArray{change(QStringLiteral("flat.xml"), QStringLiteral("remove"), QStringLiteral("flat"), xml),
                                                                                           change(QStringLiteral("bright.xml"), QStringLiteral("add"), QStringLiteral("bright"), bright)}}}}}};
    // The model ids are those given to the dsps in rRange() and mRange(). The index file is named
    // by the path under which it is packed just below.
    t.insert(QStringLiteral("extra_preset_libs"),
             QJsonArray{QJsonObject{{QStringLiteral("dsp_type_id"), PresetDbDeviceType}, {QStringLiteral("model_ids"), QJsonArray{1, 11, 12}},
                                    {QStringLiteral("index_file"), QStringLiteral("channel_presets/index.json")}}});
    members.append({QStringLiteral("channel_presets/index.json"), QJsonDocument(index).toJson(QJsonDocument::Indented)});
    // Only the presets still present after version 3 are packed, under the names their changelog
    // entries give. These are the same byte arrays from which the checksums were taken; building
    // them anew elsewhere could break the match.
    members.append({QStringLiteral("channel_presets/warm2.xml"), named});
    members.append({QStringLiteral("channel_presets/bright.xml"), bright});
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A settings scope of its own: the files are written under the key's built-in default.
    QCoreApplication::setOrganizationName(QStringLiteral("CorvanaGenerator"));
    // A QSettings object made without arguments takes its location from the organisation and
    // application names, so both are set before the repository and the databases are created.
    QCoreApplication::setApplicationName(QStringLiteral("make_speaker_library"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_speaker_library <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());

    struct Definition
    {
        QString file;
        QJsonObject description;
        // The response files of the description's measurements; empty where the elements are
        // pistons, which need only the flat response added by common().
        Members measurements;
    };
    const QVector<Definition> definitions{
        {QStringLiteral("General.cvsd"), general(), {}},
        {QStringLiteral("rk-range.cvsd"), rkRange(), {}},
        {QStringLiteral("r-range.cvsd"), rRange(), pistonMeasurement(QStringLiteral("cell"), 0.08, 0, 90, 45, 45)},
        {QStringLiteral("m-range.cvsd"), mRange(), {}},
        {QStringLiteral("s-range.cvsd"), sRange(),
         pistonMeasurement(QStringLiteral("axial"), 0.1, 0, 0, 1, 15) + pistonMeasurement(QStringLiteral("quarter"), 0.12, 0, 90, 30, 30)}};
    // By DSD id, the order in which the preset library lists them.
    QMap<QString, QByteArray> signatures;
    // Keyed by dsd id like the signatures, so the presets reach the library sorted by product line
    // and not in the order the files are written.
    QMap<QString, QVector<CrossoverPreset>> presets;
    for (const Definition &d : definitions) {
        const QString dsdId = d.description.value(QStringLiteral("dsd_id")).toString();
        presets[dsdId] = crossoverPresets(d.description);
        // The entry for the signature is created by the lookup and filled by presetDatabase()
        // during the call. Members are packed in a fixed order: the common two, the cabinet
        // drawings, then the response files.
        write(out, d.file, d.description, common(presetDatabase(&repository, presets[dsdId], &signatures[dsdId])) + cabinets(d.description)
                                                      + d.measurements);
    }
    // The library's own database holds no presets, but it is signed all the same. This has to come
    // before the signatures are collected below, or its own would be absent from the list.
    Members libMembers = common(presetDatabase(&repository, {}, &signatures[PresetLibId]));
    QVector<CrossoverPreset> named;
    for (const QVector<CrossoverPreset> &list : qAsConst(presets))
        named += list;
    // By now the map holds six signatures, and values() returns them in ascending key order. The
    // call also appends the channel presets and their index to libMembers, so the file can only be
    // written after it.
    const QJsonObject lib = presetLib(&repository, signatures.values().toVector(), named, libMembers);
    write(out, QStringLiteral("preset-lib.cvsd"), lib, libMembers);
    return 0;
}
