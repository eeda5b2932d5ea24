/*
 * Turns a working preset into the KT5 FIR document and checks its channels, gains and taps, the
 * presets it must refuse, and the plain and enciphered files. The export draws on two sources,
 * which the fixture controls separately: the taps stored in the preset become the coefficients,
 * while the computed filters handed over by a callback give the passband gain. A channel map
 * decides which output goes into which channel.
 */
#include "../document/documentfixture.h"

#include "app/designer/export/kt5firxmlexport.h"
#include "support/deviceids.h"

#include "qel/devicetypeids.h"
#include "qel/preset/fileencryptionpw.h"
#include "zan/common/aescrypt.h"
#include "zan/common/exception.h"
#include "zan/fft/fftbuffer.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QDomDocument>
#include <QFile>

namespace {

const Zan::SamplingMetaData SmallGrid(48000.0, 257);

std::shared_ptr<const Zan::FirFilter> firOfTaps(std::vector<float> taps)
{
    // The buffer takes its size from the same grid as the filter, so the two cannot drift apart
    // when the grid is changed.
    const Zan::FftBuffer fft(SmallGrid.nSamples());
    return std::make_shared<Zan::FirFilter>(SmallGrid, std::move(taps), fft, 0);
}

// The controller's default preset as the working preset, its FIRs given by the test.
class Kt5ExportTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The type comes first and the project is cleared after it, so that the default preset is
        // made for this controller.
        manager->deviceType()->setCurrentDeviceTypeId(Qel::Dti::Kt5);
        manager->project()->clearProject();
        // Two taps of 0.25 add up to 0.5, the gain at frequency zero.
        for (int o = 0; o < 4; ++o)
            firs[o] = firOfTaps({0.25f, 0.25f}); // passband gain 0.5
    }
    void set(const QString &address, const QVariant &value)
    {
        working()->writeValue(Zan::TIAddr::fromString(address), value, false);
    }
    void setStoredTaps(int output, const FloatVector &taps)
    {
        // Changes only the taps in the preset. The computed filter in firs stays as it is, so a
        // test can make the two differ.
        working()->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, output, Zan::FirTag})->setData(Zan::variantFromFloatVector(taps));
    }
    QDomElement exported(const QList<int> &mapping)
    {
        // QMap::value returns a null pointer for an output that is not in the map, which is how a
        // test presents an output without a computed filter.
        const QByteArray xml = Kt5FirXmlExport().presetToKt5Xml(
            working(), [this](int o) { return firs.value(o); }, mapping);
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
        return doc.documentElement();
    }
    static QStringList channelNumbers(const QDomElement &root)
    {
        QStringList numbers;
        for (QDomElement e = root.firstChildElement(QStringLiteral("channel-data")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("channel-data")))
            numbers << e.attribute(QStringLiteral("number"));
        return numbers;
    }

    // Keyed by output, counted from 0.
    QMap<int, std::shared_ptr<const Zan::FirFilter>> firs;
};

} // namespace

TEST_F(Kt5ExportTest, MappedChannelsOnlyAndTheirGainNormalisedTaps)
{
    EXPECT_EQ(Kt5FirXmlExport::channelMap(working()).size(), 4);
    for (int o = 0; o < 4; ++o)
        setStoredTaps(o, {0.1f, 0.2f, 0.25f});
    set(QStringLiteral("/device/output[0]/extgain"), 26.0);
    set(QStringLiteral("/device/name"), QStringLiteral("Club"));

    // The position in a mapping is the channel and the value is the output, with -1 leaving the
    // channel out. One output may serve several channels, and a map of only -1 gives a valid
    // document without channels.
    const struct
    {
        QList<int> mapping;
        QStringList numbers;
    } cases[] = {
        {{0, 1, -1, -1}, {"0", "1"}},
        {{2, 2, 2, 2}, {"0", "1", "2", "3"}},
        {{-1, -1, -1, -1}, {}},
    };
    for (const auto &c : cases) {
        const QDomElement root = exported(c.mapping);
        EXPECT_EQ(root.tagName(), QStringLiteral("kt5-firdata"));
        EXPECT_EQ(root.firstChildElement(QStringLiteral("name")).text(), QStringLiteral("Club"));
        EXPECT_EQ(root.firstChildElement(QStringLiteral("samplingrate")).text(), QStringLiteral("48000"));
        EXPECT_EQ(channelNumbers(root), c.numbers);
    }

    // Passband gain 0.5 (-6.02 dB), largest tap 0.25: no headroom, the taps doubled, last stored first.
    const QDomElement channel = exported({0, -1, -1, -1}).firstChildElement(QStringLiteral("channel-data"));
    // 20 log10(0.5) is -6.0206, and the export subtracts exactly 6 more. A second halving would
    // give -12.0412 instead.
    EXPECT_EQ(channel.firstChildElement(QStringLiteral("passband-gain")).text(), QStringLiteral("-12.0206"));
    EXPECT_EQ(channel.firstChildElement(QStringLiteral("passband-gain")).attribute(QStringLiteral("unit")), QStringLiteral("dB"));
    // The factor 2 is 1 / 0.5 from the computed filter, not from the stored taps, which add up to
    // 0.55. So 0.25, 0.2 and 0.1 become 0.5, 0.4 and 0.2.
    EXPECT_EQ(channel.firstChildElement(QStringLiteral("coeffs")).text(), QStringLiteral("0.5\n0.4\n0.2\n"));
    EXPECT_EQ(channel.firstChildElement(QStringLiteral("downsampling")).text(), QStringLiteral("1"));
    const QDomElement limiter = channel.firstChildElement(QStringLiteral("limiter"));
    EXPECT_EQ(limiter.attribute(QStringLiteral("reference")), QStringLiteral("amp-output"));
    // The external gain set on output 0 above, which channel 0 is mapped to.
    EXPECT_EQ(limiter.firstChildElement(QStringLiteral("amp-gain")).text(), QStringLiteral("26"));
    EXPECT_FALSE(limiter.firstChildElement(QStringLiteral("impedance")).hasAttribute(QStringLiteral("unit")));
}

// A mapped output without a computed FIR, or with an all-zero one, would give 20 log10(0) and NaN taps.
TEST_F(Kt5ExportTest, OutputsWithoutAUsableFirAreRefusedByName)
{
    // Output 1 loses its computed filter, while output 2 keeps its own and has only zeros stored,
    // so each of the two sources is missing once.
    firs.remove(1);
    setStoredTaps(2, {0.0f, 0.0f});
    const struct
    {
        QList<int> mapping;
        // Messages count outputs from 1, so output 1 of the mapping is called "Out 2".
        QString named;
    } cases[] = {{{0, 1, -1, -1}, QStringLiteral("Out 2")}, {{2, -1, -1, -1}, QStringLiteral("Out 3")}};
    for (const auto &c : cases) {
        try {
            exported(c.mapping);
            // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW
            // because the message has to be examined as well.
            ADD_FAILURE() << "exported " << c.named.toStdString();
        } catch (const Zan::TreeExportFailure &e) {
            EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
        }
    }

    // Not a controller preset: no channel map.
    manager->deviceType()->setCurrentDeviceTypeId(141_dti);
    // Without a new project the working preset would still be the controller's, with its channel
    // map.
    manager->project()->clearProject();
    EXPECT_THROW(Kt5FirXmlExport::channelMap(working()), Zan::TreeExportFailure);
}

TEST_F(Kt5ExportTest, EncipheredFileDecryptsToThePlainOne)
{
    // Built once and written twice, so that any difference between the files comes from the
    // enciphering alone.
    const QByteArray document = Kt5FirXmlExport().presetToKt5Xml(
        working(), [this](int o) { return firs.value(o); }, {0, 1, 2, 3});
    const QString plain = folder().filePath(QStringLiteral("plain.xml"));
    const QString enciphered = folder().filePath(QStringLiteral("enciphered.xml"));
    Kt5FirXmlExport::writeDocument(document, plain, false);
    Kt5FirXmlExport::writeDocument(document, enciphered, true);
    QFile plainFile(plain), encipheredFile(enciphered);
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(encipheredFile.open(QIODevice::ReadOnly));
    const QByteArray cipher = encipheredFile.readAll();
    // Without this check, a writer that ignored the flag would be noticed only through the
    // decryption below.
    EXPECT_NE(cipher, document);
    EXPECT_EQ(plainFile.readAll(), document);
    // Decrypting with the application's own file password must give back every byte, with no
    // padding left at the end.
    EXPECT_EQ(Zan::AesCrypt::decrypt(cipher, Qel::FileEncryptionPw::value()), document);

    // An unwritable target is reported, not passed over.
    EXPECT_THROW(Kt5FirXmlExport::writeDocument(document, folder().filePath(QStringLiteral("no/such/folder.xml")), false),
                 Zan::PresetSaveFailed);
}
