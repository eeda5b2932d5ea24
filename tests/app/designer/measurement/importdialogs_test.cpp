// The dialogs in which the user sets how a text curve and a text FIR file are read.

#include "app/designer/measurement/measurementimportcurveplot.h"
#include "app/designer/measurement/stringtablemodel.h"
#include "app/designer/measurement/textfilecurveimportdialog.h"
#include "app/designer/measurement/textfilecurveimporter.h"
#include "app/designer/measurement/textfilefirimportdialog.h"
#include "app/start/jovmanagerwindow.h"
#include "qel/project/textfilefirimporter.h"
#include "support/app/contrast.h"
#include "support/app/programfixture.h"
#include "support/testdata.h"
#include "zan/filters/firfilter.h"
#include "zan/response/samplingmetadata.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <qwt_plot_curve.h>

#include <algorithm>

namespace {

// Drives the text curve and text FIR import dialogs through their child widgets and checks the
// status line, the OK button and the values shown after a setting changes. A change in a widget
// goes to the importer, which parses the file again, and the dialog then shows the new result
// within the same call, so most tests need no event loop. The importer is created before its
// dialog and outlives it. Widgets are found by object name, so renaming one in a dialog breaks
// these tests. The contrast test is the exception in showing its dialog, because it measures drawn
// pixels.
QString textCurve(const char *name) { return TestData::path(QStringLiteral("measurement/textcurve/") + QLatin1String(name)); }

// A missing widget is reported by name. The check is an EXPECT because ASSERT macros work only in
// functions that return void.
template<class W>
W *child(QWidget &dialog, const char *name)
{
    W *widget = dialog.findChild<W *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

bool okEnabled(QWidget &dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled();
}

TEST(TextCurveImportDialog, EverySettingParsesAgain)
{
    // The file has a header line and a footer, so the default settings meet text at both ends. The
    // test removes these obstacles one at a time.
    TextFileCurveImporter importer(textCurve("footer.txt"));
    TextFileCurveImportDialog dialog(&importer);
    QLabel *status = child<QLabel>(dialog, "statusLabel");
    EXPECT_EQ(status->text(), QStringLiteral("Some values couldn't be identified as numbers"));
    // Just the start of the style is compared, which leaves the colour itself free. A ready status
    // carries no style at all.
    EXPECT_TRUE(status->styleSheet().startsWith(QStringLiteral("color: #")));
    EXPECT_FALSE(okEnabled(dialog));
    EXPECT_EQ(child<QDoubleSpinBox>(dialog, "sampleRateBox")->value(), 0.0);
    EXPECT_EQ(child<QSpinBox>(dialog, "numberOfLinesBox")->value(), 0);

    child<QSpinBox>(dialog, "headerLinesSpinBox")->setValue(1);
    EXPECT_EQ(child<QTextBrowser>(dialog, "headerDisplay")->toPlainText(), QStringLiteral("Frequency,Real,Imag"));
    QTextBrowser *footer = child<QTextBrowser>(dialog, "footerDisplay");
    // isHidden() tells whether the widget was hidden explicitly. isVisible() would be false here
    // in any case, since the dialog is never shown.
    EXPECT_TRUE(footer->isHidden());
    child<QCheckBox>(dialog, "ignoreFooterBox")->setChecked(true);
    EXPECT_FALSE(footer->isHidden());
    EXPECT_TRUE(footer->toPlainText().startsWith(QStringLiteral("End of data")));
    EXPECT_EQ(status->text(), QStringLiteral("Ready for import"));
    EXPECT_TRUE(status->styleSheet().isEmpty());
    EXPECT_TRUE(okEnabled(dialog));
    // The box shows kHz, so 44.1 stands for 44100 Hz. The 1025 lines below are data rows without
    // header and footer.
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "sampleRateBox")->value(), 44.1);
    EXPECT_EQ(child<QSpinBox>(dialog, "numberOfLinesBox")->value(), 1025);
    EXPECT_GT(child<MeasurementImportCurvePlot>(dialog, "plot")->curve()->dataSize(), 0u);
    child<QCheckBox>(dialog, "ignoreFooterBox")->setChecked(false);
    EXPECT_TRUE(footer->isHidden());

    // A comma as decimal mark and separator splits 0.5 into more fields: no three columns.
    child<QComboBox>(dialog, "decimalMarkBox")->setCurrentIndex(1);
    EXPECT_EQ(status->text(), QStringLiteral("Some values couldn't be identified as numbers"));
    EXPECT_EQ(child<MeasurementImportCurvePlot>(dialog, "plot")->curve()->dataSize(), 0u) << "the plot is cleared";
}

TEST(TextCurveImportDialog, WhiteSpaceAndTheNewStatus)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("spaces.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Nine rows from 0 to 8 * 3000 = 24000 Hz. The sample rate is twice the last frequency, hence
    // the 48.0 kHz expected below. Leading blanks, a tab between blanks and a run of three blanks
    // all have to count as plain separation.
    for (int i = 0; i < 9; ++i)
        file.write(QByteArray("  ") + QByteArray::number(i * 3000) + " \t 0.5   0.25\n");
    // Closing flushes the rows to disk before the importer reads the file by name.
    file.close();
    TextFileCurveImporter importer(file.fileName());
    TextFileCurveImportDialog dialog(&importer);
    child<QComboBox>(dialog, "columnSeparatorBox")->setCurrentIndex(2);
    EXPECT_EQ(importer.status(), TextFileCurveImporter::Ready) << "leading white space gives no empty field";
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "sampleRateBox")->value(), 48.0);

    TextFileCurveImporter shifted(textCurve("hz_from_20.txt"));
    TextFileCurveImportDialog second(&shifted);
    // With the header line skipped the numbers parse, so the status gets as far as the check of
    // the first frequency.
    child<QSpinBox>(second, "headerLinesSpinBox")->setValue(1);
    EXPECT_EQ(child<QLabel>(second, "statusLabel")->text(), QStringLiteral("Frequency vector does not start at 0 Hz: unsupported"));
    EXPECT_FALSE(okEnabled(second));
}

using TextCurveImportProgramTest = ProgramFixture;

// The status line's alert reads on the dialog in the program's look (4.5:1) when the dialog opens and after
// an edit: its colour was made to read on the application's light palette before the style sheet had
// polished the dialog, 2.6:1 on the dark one.
TEST_F(TextCurveImportProgramTest, TheStatusLineReadsWhenTheDialogOpensAndAfterAnEdit)
{
    TextFileCurveImporter importer(textCurve("footer.txt"));
    TextFileCurveImportDialog dialog(&importer, &startWindow());
    // Showing the dialog and handling the pending events lets the style sheet be applied and the
    // layout settle before pixels are read.
    dialog.show();
    QCoreApplication::processEvents();
    QLabel *status = child<QLabel>(dialog, "statusLabel");
    ASSERT_TRUE(status);
    const QColor background = ownBackground(&dialog);
    // Finds the highest contrast of a pixel in the label against the dialog's background. Smoothed
    // glyph edges are fainter than the text colour, so the maximum comes closest to the colour as
    // read. It starts at 1.0, the ratio of two equal colours.
    const auto strongest = [&] {
        const QImage drawn = dialog.grab().toImage();
        // The picture is of the whole dialog, so the label's origin has to be mapped into the
        // dialog's coordinates.
        const QRect area(status->mapTo(&dialog, QPoint()), status->size());
        double best = 1.0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                best = std::max(best, Contrast::ratio(drawn.pixelColor(x, y), background));
        return best;
    };
    ASSERT_EQ(status->text(), QStringLiteral("Some values couldn't be identified as numbers"));
    EXPECT_GE(strongest(), 4.5) << "as the dialog opens";
    // This edit leads to the same status text, so both measurements are of the same words and
    // differ only in when the colour was set.
    child<QComboBox>(dialog, "decimalMarkBox")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(status->text(), QStringLiteral("Some values couldn't be identified as numbers"));
    EXPECT_GE(strongest(), 4.5) << "after an edit";
}

TEST(MeasurementImportCurvePlot, DrawsWithThePalettePen)
{
    MeasurementImportCurvePlot plot;
    EXPECT_EQ(plot.curve()->pen(), MeasurementImportCurvePlot::curvePen());
    // Two values in each list make two points on the curve.
    plot.setSamples({20, 200}, {90, 95});
    EXPECT_EQ(plot.curve()->dataSize(), 2u);
}

class FirImportDialogTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &content)
    {
        // The counter rises before use, giving taps1.txt, taps2.txt and so on, so a second write
        // in a test does not overwrite the first.
        QFile file(folder.filePath(QStringLiteral("taps%1.txt").arg(++count)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The file object closes as the function returns, so the content is on disk before a
        // caller opens the path.
        return file.fileName();
    }
    QTemporaryDir folder;
    int count = 0;
};

TEST_F(FirImportDialogTest, PaddedTapsAreAcceptedAndAWrongSeparatorIsNot)
{
    // Three numbers are an odd count, so one 0.0 is appended and the filter has four coefficients.
    // Padding is mentioned in the status but still counts as ready.
    Qel::TextFileFirImporter importer(write("0.5\n0.25\n-0.125\n"), Zan::SamplingMetaData(48000, 8193));
    TextFileFirImportDialog dialog(&importer);
    QLabel *status = child<QLabel>(dialog, "statusLabel");
    EXPECT_EQ(status->text(), QStringLiteral("Ready for import (added 0.0 to reach even number of taps)"));
    EXPECT_TRUE(status->styleSheet().isEmpty());
    EXPECT_TRUE(okEnabled(dialog));
    ASSERT_NE(importer.firFilter(), nullptr);
    EXPECT_EQ(importer.firFilter()->getFirCoeffs().size(), 4u) << "one bar more than the file's numbers";

    child<QComboBox>(dialog, "separatorBox")->setCurrentIndex(1);
    // With the line of the first field that is no number, which now holds the whole file.
    EXPECT_EQ(status->text(), QStringLiteral("File contains data that couldn't be identified as numbers: Line 1 holds "
                                             "\"0.5...\", which is no finite number."));
    EXPECT_TRUE(status->styleSheet().startsWith(QStringLiteral("color: #")));
    EXPECT_FALSE(okEnabled(dialog));
}

TEST_F(FirImportDialogTest, CommaDecimalMark)
{
    Qel::TextFileFirImporter importer(write("0,5;0,25"), Zan::SamplingMetaData(48000, 8193));
    TextFileFirImportDialog dialog(&importer);
    EXPECT_FALSE(okEnabled(dialog));
    // Both settings are needed: the semicolon has to separate the fields and the comma has to
    // become the decimal mark. The result is 0.5 and 0.25, already an even count, so the status
    // says nothing of padding.
    child<QComboBox>(dialog, "separatorBox")->setCurrentIndex(2);
    child<QComboBox>(dialog, "decimalMarkBox")->setCurrentIndex(1);
    EXPECT_EQ(child<QLabel>(dialog, "statusLabel")->text(), QStringLiteral("Ready for import"));
    EXPECT_TRUE(okEnabled(dialog));
}

} // namespace
