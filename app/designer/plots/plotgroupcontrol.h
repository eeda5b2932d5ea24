#pragma once

#include "qel/signalflow/curveid.h"

#include <QGroupBox>
#include <QList>
#include <QMultiMap>
#include <QPair>
#include <QSet>

class EditInputSelectorModel;
class EqPlot;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SelectedInputSource;

namespace Zan {
class DPreset;
}

// The plot group's curve selection: the input, one check box per curve of the input and of each output
// it feeds, the frequency range, and a button that makes the input follow the one the pages show.
class PlotGroupControl : public QGroupBox
{
    Q_OBJECT

public:
    // selection may be null (no following).
    PlotGroupControl(Zan::DPreset *preset, SelectedInputSource *selection, QWidget *parent = nullptr);

    // 0 without entries.
    int currentInput() const;
    // 0 "20 Hz .. 20 kHz", 1 "20 Hz .. SR/2".
    int currentFreqRange() const;

    // Key -1 the input's curves, key w those of output w; the plot draws the icons. No signal.
    void setCurvesList(const QMultiMap<int, Qel::FullCurveId> &curves, const EqPlot *plot);
    void setCheckedCurves(const QSet<Qel::FullCurveId> &checked);
    // The curve list exactly that many rows tall (0: as tall as the layout makes it); it scrolls.
    void setListRows(int rows);
    // (output name, muted) per header, in order.
    void setHeaders(const QList<QPair<QString, bool>> &headers);

    QSet<Qel::FullCurveId> checkedCurves() const { return m_checked; }
    // The checked curves the list offers. A check the list keeps for a curve it leaves out (an input's
    // Total while the speaker data is not valid) comes back into force once the curve is offered again.
    QSet<Qel::FullCurveId> offeredCheckedCurves() const;
    const QList<QCheckBox *> &checkBoxes() const { return m_boxes; }
    const QList<QLabel *> &headerLabels() const { return m_headers; }
    QComboBox *inputSelector() const { return m_input; }
    QComboBox *rangeSelector() const { return m_range; }
    QPushButton *followButton() const { return m_follow; }

public slots:
    void checkUpdateInputSelector();
    void onCheckboxStateChanged(int state);

signals:
    void stateChanged();
    void currentInputChanged();
    void currentFreqRangeChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyListRows();

    SelectedInputSource *m_selection;
    QPushButton *m_follow;
    QComboBox *m_input;
    QComboBox *m_range;
    QWidget *m_container;
    QScrollArea *m_list;
    QVBoxLayout *m_curveLayout = nullptr;
    QList<QCheckBox *> m_boxes;
    QList<QLabel *> m_headers;
    QSet<Qel::FullCurveId> m_checked;
    int m_listRows = 0;
};
