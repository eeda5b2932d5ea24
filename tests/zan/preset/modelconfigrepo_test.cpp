/*
 * Tests how ModelConfigRepo loads JSON configuration and answers queries for limits and hardware
 * parameters. The first group of tests reads the file built in as a Qt resource, which must be
 * registered before it can be opened. The others write their own JSON into a temporary folder, to
 * check which entry wins, what a later file replaces, what remains after a failure and how errors
 * are worded.
 */
#include "zan/common/exception.h"
#include "zan/preset/modelconfigrepo.h"
#include "zan/preset/tiaddr.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

// The resource objects sit in a static archive; referencing the initialiser makes the linker keep them.
static void initConfigResource()
{
    // The macro declares an external function, so it must be used outside any namespace. Moved
    // into the anonymous namespace below, it would refer to a different function and fail to link.
    Q_INIT_RESOURCE(config);
}

using namespace Zan;
using Interval = ModelConfigRepo::Interval;

namespace {

const QString BuiltIn = QStringLiteral(":/fax/model_config.json");

// Each call loads a fresh repository, so a test may add further files to its copy without
// affecting other tests.
ModelConfigRepo builtInRepo()
{
    initConfigResource();
    ModelConfigRepo repo;
    repo.addModelInfoFromFile(BuiltIn);
    return repo;
}

TIAddr addr(const char *text)
{
    return TIAddr::fromString(QString::fromLatin1(text));
}

DeviceSpecMini spec(int vid, int dti, QVector<quint16> mids)
{
    return DeviceSpecMini{VendorId(vid), DeviceTypeId(dti), mids};
}

// A temporary file holding json.
class ModelConfigRepoFile : public ::testing::Test
{
protected:
    // Every call in a test uses the same path and truncates it, so a document must be loaded
    // before the next one is written. The file is closed, and thereby flushed, when f goes out of
    // scope on return. EXPECT is used because ASSERT works only in functions returning void.
    QString write(const QByteArray &json)
    {
        const QString path = m_dir.filePath(QStringLiteral("model_config.json"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        return path;
    }

    // Loads json into a fresh repository and returns the error text ("" without one).
    QString loadError(const QByteArray &json)
    {
        // A new repository for each document keeps entries of an earlier case from hiding an error
        // in a later one.
        ModelConfigRepo repo;
        try {
            repo.addModelInfoFromFile(write(json));
        } catch (const Exception &e) {
            // Catching the base class covers configuration errors as well as address errors.
            // Exceptions of other types pass through and fail the test.
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(ModelConfigRepoBuiltIn, limitsOfTheBuiltInFile)
{
    const ModelConfigRepo repo = builtInRepo();

    struct Case { int pti; DeviceSpecMini spec; const char *address; std::optional<Interval> range; };
    // The vendor rows of preset type 4001 match whatever the device type and mids are, for example
    // 999 with {5, 6} or 0 with an empty list. An unlisted vendor, address or preset type yields
    // nullopt instead of an error. For 6501 the output index matters: the output[0] row has 20 to
    // 200, the output[1] row has no limits.
    const Case cases[] = {
        {4001, spec(4, 999, {5, 6}), "/device/input[2]/eq[5]/gain", Interval(-25, 15)},
        {4001, spec(49, 0, {}), "/device/input[0]/eq[0]/quality", Interval(0.25, 50)},
        {4001, spec(4, 176, {1}), "/device/input[7]/eq[19]/frequency", Interval(20, 20000)},
        {4001, spec(4, 176, {1}), "/device/input[1]/delay192", Interval(0, 65500)},
        {4001, spec(4, 176, {1}), "/device/analog-gain", Interval(0, 40)},
        {4001, spec(4, 176, {1}), "/device/aes-gain", Interval(0, 40)},
        {4001, spec(4, 176, {1}), "/device/ultimo-gain", Interval(0, 40)},
        {4001, spec(36, 176, {1}), "/device/input[2]/eq[5]/gain", std::nullopt},
        {4001, spec(4, 176, {1}), "/device/input[2]/gain", std::nullopt},
        {6501, spec(36, 0, {}), "/device/output/eq[0]/frequency", Interval(20, 200)},
        {6501, spec(36, 0, {}), "/device/output[0]/filter[2]/frequency", Interval(20, 200)},
        {6501, spec(36, 0, {}), "/device/output[1]/eq[0]/frequency", std::nullopt},
        {6501, spec(4, 0, {}), "/device/output/eq[0]/frequency", std::nullopt},
        {1234, spec(4, 176, {1}), "/device/analog-gain", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(repo.limits(c.pti, c.spec, addr(c.address)), c.range) << c.pti << " " << c.address;
}

TEST(ModelConfigRepoBuiltIn, hardwareParametersOfTheBuiltInFile)
{
    const ModelConfigRepo repo = builtInRepo();
    for (int vid : {4, 49}) {
        const DeviceSpecMini amp = spec(vid, 176, {1});
        EXPECT_EQ(repo.adcIn_dBu(amp), 22.6);
        for (int channel = 0; channel < 4; ++channel) {
            const std::optional<ModelConfigRepo::AmpChannel> c = repo.ampChannel(amp, 0, channel);
            // ASSERT, because the lines below dereference the optional, which is undefined
            // behaviour when it is empty.
            ASSERT_TRUE(c) << channel;
            EXPECT_DOUBLE_EQ(c->extGainDb, 33.6);
            EXPECT_DOUBLE_EQ(c->dacOutDbu, 10.41715);
        }
        // The built-in device has amplifier 0 with channels 0 to 3. Indexes just outside,
        // including -1, must give an empty result rather than read past the list.
        EXPECT_FALSE(repo.ampChannel(amp, 0, 4));
        EXPECT_FALSE(repo.ampChannel(amp, 0, -1));
        EXPECT_FALSE(repo.ampChannel(amp, 1, 0));
    }
    // A device listing two mids matches no hardware entry, even though both are 1 and {1} alone is
    // found.
    EXPECT_FALSE(repo.ampChannel(spec(4, 176, {1, 1}), 0, 0));
    EXPECT_FALSE(repo.adcIn_dBu(spec(4, 176, {1, 1})));
    EXPECT_FALSE(repo.adcIn_dBu(spec(36, 176, {1})));
}

TEST_F(ModelConfigRepoFile, modelListBeforeVendorList)
{
    ModelConfigRepo repo;
    // The first entry has neither "dti" nor "mid" and holds for the whole vendor; the second names
    // both and holds for that one model.
    repo.addModelInfoFromFile(write(R"({
        "preset_limits": [
            {"pti": 1, "vid": 4, "limits": {"/device/gain": [0, 10], "/device/delay": [0, 5]}},
            {"pti": 1, "vid": 4, "dti": 176, "mid": 2, "limits": {"/device/gain": [1, 2]}}
        ],
        "hardware_params": []})"));
    const DeviceSpecMini model = spec(4, 176, {2});
    EXPECT_EQ(repo.limits(1, model, addr("/device/gain")), Interval(1, 2));
    // The model list does not cover the address: the vendor list answers.
    EXPECT_EQ(repo.limits(1, model, addr("/device/delay")), Interval(0, 5));
    // Mid 3 has no model entry, so the vendor's 0 to 10 applies instead of the 1 to 2 of mid 2.
    EXPECT_EQ(repo.limits(1, spec(4, 176, {3}), addr("/device/gain")), Interval(0, 10));
}

TEST_F(ModelConfigRepoFile, laterFileReplacesEntriesOfTheSameKey)
{
    ModelConfigRepo repo = builtInRepo();
    repo.addModelInfoFromFile(write(R"({
        "preset_limits": [{"pti": 4001, "vid": 4, "limits": {"/device/analog-gain": [1, 2]}}],
        "hardware_params": [{"vid": 4, "dti": 176, "mid": 1, "adc_in_dbu": 1.5}]})"));
    EXPECT_EQ(repo.limits(4001, spec(4, 0, {}), addr("/device/analog-gain")), Interval(1, 2));
    // The whole entry of the preset type was replaced: vendor 49 came with the first file only.
    EXPECT_FALSE(repo.limits(4001, spec(49, 0, {}), addr("/device/analog-gain")));
    EXPECT_EQ(repo.adcIn_dBu(spec(4, 176, {1})), 1.5);
    EXPECT_FALSE(repo.ampChannel(spec(4, 176, {1}), 0, 0)); // no "amps": no amplifiers
    // Hardware entries are replaced one model at a time. Vendor 49 therefore keeps its value here,
    // although its limits for preset type 4001 are gone.
    EXPECT_EQ(repo.adcIn_dBu(spec(49, 176, {1})), 22.6);
}

TEST_F(ModelConfigRepoFile, limitsReadBeforeAFailingHardwareSectionStay)
{
    ModelConfigRepo repo;
    // The hardware entry lacks "mid" and "adc_in_dbu", so loading fails after the limits section
    // has been read.
    EXPECT_THROW(repo.addModelInfoFromFile(write(R"({
        "preset_limits": [{"pti": 7, "vid": 1, "limits": {"/device/gain": [0, 1]}}],
        "hardware_params": [{"vid": 1, "dti": 2}]})")),
                 ConfigurationErrorJP);
    // Nothing is rolled back: a caller that catches the exception holds a partly filled
    // repository.
    EXPECT_EQ(repo.limits(7, spec(1, 0, {}), addr("/device/gain")), Interval(0, 1));
}

TEST_F(ModelConfigRepoFile, failuresNameTheirPlace)
{
    // Must be the same path that write() uses, since the expected messages contain it.
    const QString file = m_dir.filePath(QStringLiteral("model_config.json"));
    // Builds the text for errors with a known place, such as
    // model_config.json::$.preset_limits[0].vid after the folder. Passing both values to one arg()
    // call keeps a '%' sequence in the path from being taken for a placeholder.
    const auto at = [&](const QString &path, const QString &message) {
        return QStringLiteral("ConfigurationError: Couldn't parse \"%1\": %2").arg(file + path, message);
    };
    // Errors about an interval name only "limits", without the file or the entry's index.
    const auto bare = [](const QString &message) {
        return QStringLiteral("ConfigurationError: Couldn't parse \"limits\": %1").arg(message);
    };
    struct Case { QByteArray json; QString error; };
    // Loading stops at the first error, so whatever is read before the faulty spot has to be
    // valid. The second row passes an empty "preset_limits" and fails on the missing
    // "hardware_params", which shows the order of the sections. "dti" and "mid" need each other:
    // giving one makes the other required. Mid 65536 lies one above the largest 16-bit value and
    // -1 one below zero. The address error comes without the "ConfigurationError" prefix.
    const Case cases[] = {
        {R"({"hardware_params": []})", at("::$.preset_limits", "Expected an array.")},
        {R"({"preset_limits": []})", at("::$.hardware_params", "Expected an array.")},
        {R"({"preset_limits": [5], "hardware_params": []})", at("::$.preset_limits", "Expected an array of objects.")},
        {R"({"preset_limits": [{"vid": 1, "limits": {}}], "hardware_params": []})",
         at("::$.preset_limits[0].pti", "Expected an integer.")},
        {R"({"preset_limits": [{"pti": 1, "vid": 300, "limits": {}}], "hardware_params": []})",
         at("::$.preset_limits[0].vid", "Expected VendorId")},
        {R"({"preset_limits": [{"pti": 1, "vid": 1}], "hardware_params": []})",
         at("::$.preset_limits[0].limits", "Expected an object.")},
        {R"({"preset_limits": [{"pti": 1, "vid": 1, "mid": 1, "limits": {}}], "hardware_params": []})",
         at("::$.preset_limits[0].dti", "Expected DeviceTypeId")},
        {R"({"preset_limits": [{"pti": 1, "vid": 1, "dti": 1, "limits": {}}], "hardware_params": []})",
         at("::$.preset_limits[0].mid", "Expected an integer.")},
        {R"({"preset_limits": [{"pti": 1, "vid": 1, "dti": 1, "mid": 65536, "limits": {}}], "hardware_params": []})",
         at("::$.preset_limits[0].mid", "Value 65536 outside allowed range.")},
        {R"({"preset_limits": [{"pti": 1, "vid": 1, "limits": {"/device/gain": [40, 0]}}], "hardware_params": []})",
         bare("Must be in ascending order")},
        {R"({"preset_limits": [{"pti": 1, "vid": 1, "limits": {"/device/gain": [0, 10, 20]}}], "hardware_params": []})",
         bare("Expecting an interval")},
        {R"({"preset_limits": [{"pti": 1, "vid": 1, "limits": {"/device/gain": 5}}], "hardware_params": []})",
         bare("Expecting an interval")},
        {R"({"preset_limits": [{"pti": 1, "vid": 1, "limits": {"device": [0, 1]}}], "hardware_params": []})",
         QStringLiteral("Address \"device\" invalid: must start with a '/'")},
        {R"({"preset_limits": [], "hardware_params": [{"vid": 1, "dti": 2, "mid": -1, "adc_in_dbu": 1}]})",
         at("::$.hardware_params[0].mid", "Value -1 outside allowed range.")},
        {R"({"preset_limits": [], "hardware_params": [{"vid": 1, "dti": 2, "mid": 1}]})",
         at("::$.hardware_params[0].adc_in_dbu", "Expected a number.")},
        {R"({"preset_limits": [], "hardware_params": [{"vid": 1, "dti": 2, "mid": 1, "adc_in_dbu": 1, "amps": []}]})",
         at("::$.hardware_params[0].amps", "Expected an object.")},
        {R"({"preset_limits": [], "hardware_params": [{"vid": 1, "dti": 2, "mid": 1, "adc_in_dbu": 1,
             "amps": {"#x": []}}]})",
         at("::$.hardware_params[0].amps", "Keys must be numeric if starting with '#'")},
        {R"({"preset_limits": [], "hardware_params": [{"vid": 1, "dti": 2, "mid": 1, "adc_in_dbu": 1,
             "amps": {"#0": [{"extgain_db": 1}]}}]})",
         at("::$.hardware_params[0].amps.#0[0].dac_out_dbu", "Expected a number.")},
        {R"({"preset_limits": [], "hardware_params": [{"vid": 1, "dti": 2, "mid": 1, "adc_in_dbu": 1,
             "amps": {"#0": {}}}]})",
         at("::$.hardware_params[0].amps.#0", "Expected an array.")},
    };
    // A document that loads without complaint returns "" and so fails here, as every row expects a
    // text.
    for (const Case &c : cases)
        EXPECT_EQ(loadError(c.json), c.error) << c.json.toStdString();
}

TEST_F(ModelConfigRepoFile, ampKeysWithoutHashAreIgnored)
{
    ModelConfigRepo repo;
    // The value 7 under "x0" is not even an array, yet causes no error, because keys without '#'
    // are skipped.
    repo.addModelInfoFromFile(write(R"({"preset_limits": [], "hardware_params": [{"vid": 1, "dti": 2, "mid": 3,
        "adc_in_dbu": 4, "amps": {"x0": 7, "#12": [{"extgain_db": 1, "dac_out_dbu": 2}]}}]})"));
    // The number after '#' is the amplifier index itself: "#12" is found as 12, with no need for
    // entries 0 to 11.
    const std::optional<ModelConfigRepo::AmpChannel> c = repo.ampChannel(spec(1, 2, {3}), 12, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->extGainDb, 1);
    EXPECT_EQ(c->dacOutDbu, 2);
}

TEST_F(ModelConfigRepoFile, missingOrBrokenFile)
{
    ModelConfigRepo repo;
    // A missing file has its own exception type, so callers can tell it from a file with bad
    // content.
    EXPECT_THROW(repo.addModelInfoFromFile(m_dir.filePath(QStringLiteral("absent.json"))), ConfigFileNotFoundError);
    const QString broken = loadError("{ broken");
    // Only the beginning is compared; the parser's own description follows after the line break.
    // The place is just "::$" here, without the file name.
    EXPECT_TRUE(broken.startsWith(QStringLiteral("ConfigurationError: Couldn't parse \"::$\": Failed parsing JSON:\n")))
        << broken.toStdString();
}
