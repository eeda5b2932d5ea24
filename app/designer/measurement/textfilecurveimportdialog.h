#pragma once

#include <QDialog>

class MeasurementImportCurvePlot;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QTableView;
class QTextBrowser;
class TextFileCurveImporter;

// How a measurement text file is read: header lines, separator, decimal mark, column meaning and
// footer. Every change parses the file again; OK only while the importer is Ready. The widgets carry
// object names, which tests and style sheets find them by.
class TextFileCurveImportDialog : public QDialog
{
    Q_OBJECT

public:
    TextFileCurveImportDialog(TextFileCurveImporter *importer, QWidget *parent = nullptr);

private:
    void onColumnSeparatorIndexChanged(int index);
    void onDecimalMarkIndexChanged(int index);
    void update();

    TextFileCurveImporter *m_importer;
    QSpinBox *m_headerLines;
    QComboBox *m_separator;
    QComboBox *m_decimalMark;
    QComboBox *m_columns;
    QDoubleSpinBox *m_sampleRate;
    QSpinBox *m_lines;
    QCheckBox *m_ignoreFooter;
    QLabel *m_status;
    MeasurementImportCurvePlot *m_plot;
    QTextBrowser *m_header;
    QTableView *m_table;
    QTextBrowser *m_footer;
    QDialogButtonBox *m_buttons;
};
