#pragma once

#include "app/system/rigging/speakergroupeditorpage.h"
#include "qel/store/fieldspec.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace Qel {
class AutoEqObject;
class AutoEqsModel;
class ScenarioDbManager;
class SpeakerGroupObject;
} // namespace Qel

namespace ZanGui {
class CautiousDoubleSpinBox;
class EqTableModel;
class FixedRelativeColumnSizeTableView;
} // namespace ZanGui

// The DSP tab of a speaker group: input gain, the input EQs, beam filters and input FIRs of every
// member at once; an editor while the members agree, a sync button while they differ.
class SpeakerGroupEditorDsp : public SpeakerGroupEditorPage
{
    Q_OBJECT

public:
    SpeakerGroupEditorDsp(Qel::ScenarioDbManager *manager, QWidget *parent = nullptr);
    ~SpeakerGroupEditorDsp() override;

    void updateUiState() override;
    // While the EQ table is shown, else null.
    ZanGui::EqTableModel *eqModel() const;

    void execGainSync();
    void execEqSync();
    void execBeamSync();
    // Asks first: every member's input FIR is replaced by a bypass.
    void execFirReset();
    void onAutoEqLinkActivated();

signals:
    void simulationTabRequested();
    void autoEqDialogRequested(Qel::AutoEqObject *autoEq);
    void uiStateChanged();

protected:
    bool showsMemberKey(const QString &key) const override;
    void prepareFor(Qel::SpeakerGroupObject *group) override;

private:
    // Defined (and used) in the source file only.
    template <class T>
    void execSync(Qel::FieldKey<T> key);

    QLabel *m_beamLabel;
    QStackedWidget *m_beamStack;
    QWidget *m_pageBeamSync;
    QWidget *m_pageBeamRecompute;
    QStackedWidget *m_gainStack;
    QLabel *m_firLabel;
    QPushButton *m_resetFirButton;
    QLabel *m_noAutoEqMsg;
    QStackedWidget *m_eqStack;
    QWidget *m_pageEqSync;
    QWidget *m_pageEqTable;
    QPushButton *m_syncEqButton;
    ZanGui::FixedRelativeColumnSizeTableView *m_eqTable;
    Qel::AutoEqsModel *m_autoEqs;
    ZanGui::EqTableModel *m_eqModel;
};
