#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListView;
class QwtPlot;
class QwtPlotBarChart;

namespace Qel {
class TextFileFirImporter;
}

// How a text file of FIR taps is read: the separator between taps and the decimal mark. Shows the
// fields, the taps as bars and a status line; OK only while the importer has a usable tap list.
class TextFileFirImportDialog : public QDialog
{
    Q_OBJECT

public:
    TextFileFirImportDialog(Qel::TextFileFirImporter *importer, QWidget *parent = nullptr);

private:
    void onSeparatorIndexChanged(int index);
    void onDecimalMarkIndexChanged(int index);
    void update();

    Qel::TextFileFirImporter *m_importer;
    QComboBox *m_separator;
    QComboBox *m_decimalMark;
    QLabel *m_status;
    QwtPlot *m_plot;
    QListView *m_list;
    QDialogButtonBox *m_buttons;
    QwtPlotBarChart *m_bars;
};
