// The measurement imports: the text curve import ready and with a field that is no number, the text
// FIR import with padded taps, and the FIR channel chooser with a row that cannot be chosen.

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/measurement/firchannelimportdialog.h"
#include "app/designer/measurement/textfilecurveimportdialog.h"
#include "app/designer/measurement/textfilecurveimporter.h"
#include "app/designer/measurement/textfilefirimportdialog.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/textfilefirimporter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A 2 kHz band pass around 90 dB: 1025 bins to 22.05 kHz, with a footer line.
QString writeCurveFile(const QDir &dir)
{
    // The path is the result in both cases, so the importer always gets a file name, even when the
    // file could not be opened for writing.
    const QString path = dir.filePath(QStringLiteral("horn.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return path;
    file.write("Frequency [Hz],Level [dB],Phase [deg]\n");
    const int n = 1025;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 = 1024 intervals puts the first bin at 0 Hz and the last exactly at
        // 22050 Hz, a step of about 21.53 Hz.
        const double f = i * 22050.0 / (n - 1);
        // The clamp to 1 Hz keeps the logarithm finite for the first bin, where f is 0. x counts
        // decades from 2 kHz, so the level is 92 dB at 2 kHz and 92 - 14 = 78 dB at 200 Hz (x =
        // -1).
        const double x = std::log10(std::max(f, 1.0) / 2000.0);
        // The phase falls in a straight line and is written unwrapped: the last bin gets -441.00
        // degrees, not a value folded into -180 to 180.
        file.write(QByteArray::number(f, 'g', 10) + ',' + QByteArray::number(92.0 - 14.0 * x * x, 'f', 3) + ','
                   + QByteArray::number(-f / 50.0, 'f', 2) + '\n');
    }
    // A line of words at the end gives the footer option something to skip. The page ticks that
    // option before it takes the ready picture.
    file.write("Measured with 16 averages\n");
    return path;
}

QString writeTapsFile(const QDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("taps.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return path;
    const int taps = 255; // odd: the importer pads one 0.0
    for (int i = 0; i < taps; ++i) {
        // Integer division makes taps / 2 equal 127, so t runs from -127 to 127 and is exactly 0
        // at the middle tap. The comparison with 0 in the next line relies on that.
        const double t = i - taps / 2;
        // At t = 0 the quotient would be 0 / 0, so its limit 1.0 is put in by hand.
        const double sinc = t == 0 ? 1.0 : std::sin(0.3 * M_PI * t) / (0.3 * M_PI * t);
        // A Hann window: 0 at taps 0 and 254, 1 at tap 127, which keeps the response symmetric and
        // lets it fade out at both ends.
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * i / (taps - 1));
        // The middle tap comes out as 0.3 * 1 * 1 * 2.5 = 0.75. The factor 2.5 lifts the pass band
        // to a gain of about 8 dB.
        file.write(QByteArray::number(0.3 * sinc * window * 2.5, 'g', 8) + '\n');
    }
    return path;
}

} // namespace

CORVANA_GALLERY_PAGES("designer/measurement")
{
    // Holds the two text files and the database of this page. It is declared first and so
    // destroyed last, after the objects that work with those files.
    QTemporaryDir folder;
    const QDir dir(folder.path());
    {
        TextFileCurveImporter importer(writeCurveFile(dir));
        TextFileCurveImportDialog dialog(&importer);
        // This picture has to come before the settings below, which turn the same dialog into the
        // ready one.
        gallery.save(&dialog, QStringLiteral("text-curve-import-not-a-number"), QSize(900, 520));
        // The controls are looked up by object name and used at once, so a renamed control in the
        // dialog has to be renamed here too.
        dialog.findChild<QSpinBox *>(QStringLiteral("headerLinesSpinBox"))->setValue(1);
        dialog.findChild<QCheckBox *>(QStringLiteral("ignoreFooterBox"))->setChecked(true);
        // The enum value serves as the row of the combo box, so the box must list its entries in
        // enum order. The choice matches the columns written above: level in dB, then phase.
        dialog.findChild<QComboBox *>(QStringLiteral("columnsBox"))->setCurrentIndex(TextFileCurveImporter::DecibelPhase);
        QApplication::processEvents();
        gallery.save(&dialog, QStringLiteral("text-curve-import-ready"), QSize(900, 520));
    }
    {
        Qel::TextFileFirImporter importer(writeTapsFile(dir), Zan::SamplingMetaData(48000, 8193));
        TextFileFirImportDialog dialog(&importer);
        gallery.save(&dialog, QStringLiteral("text-fir-import-padded"), QSize(668, 421));
    }
    {
        Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        const auto db = Qel::DbManager::makeProjectDbManager(&repository, dir.filePath(QStringLiteral("working.db")));
        PresetManager manager(&repository, db.get(), 16);
        manager.deviceType()->setCurrentDeviceTypeId(Zan::DeviceTypeId(134));
        manager.project()->clearProject();
        // Fetched after the device type is set and the project is cleared, so that the writes
        // below go to the preset which those calls leave behind.
        Zan::DPreset *preset = manager.workingPreset();
        // One row per output. Output 2 is inactive with an empty tap vector, while output 3 is
        // active and has the most taps but another algorithm number than the rest.
        const struct
        {
            bool active;
            int algorithm;
            int taps;
        } outputs[] = {{true, 3, 512}, {true, 0, 512}, {false, 3, 0}, {true, 254, 1024}};
        for (int o = 0; o < 4; ++o) {
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::CrossoverFirTag, Zan::ActiveTag}, outputs[o].active, false);
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::CrossoverFirTag, Zan::AlgorithmIdTag}, outputs[o].algorithm, false);
            // An output without such an item is passed over. Otherwise the vector gets the given
            // number of taps, each 0.01.
            if (Zan::TreeItem *fir = preset->itemForAddressOrNull(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::FirTag}))
                fir->setData(Zan::variantFromFloatVector(FloatVector(outputs[o].taps, 0.01f)));
        }
        for (const char *name : {"Main L/R", "Front Fill"}) {
            // A row has to be added before the preset can be saved to it. Both names store the
            // same preset, so the two entries differ in name alone.
            db->presetListModel()->addNewRow();
            db->presetListModel()->savePresetToNewRow(QString::fromLatin1(name), preset);
        }
        FirChannelImportDialog dialog(db->presetListModel());
        // The preset is selected before the channel list is asked for its first row. Rows count
        // from 0, so this is the second row of the list.
        dialog.presetList()->selectionModel()->select(db->presetListModel()->index(1, 1), QItemSelectionModel::ClearAndSelect);
        dialog.channelList()->setCurrentIndex(dialog.channelList()->model()->index(0, 0));
        QApplication::processEvents();
        gallery.save(&dialog, QStringLiteral("fir-channel-import"), QSize(400, 300));
    }
}
