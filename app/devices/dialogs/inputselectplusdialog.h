#pragma once

// Shows and changes the input setting of a device whose setting is a priority list: one input, or a chain
// the device falls back along when the preferred input loses its signal, with a sensitivity per input and
// a fallback threshold per level.

#include "zan/binary/inputselectplus.h"
#include "zan/common/dspenums.h"

#include <QDialog>
#include <QVector>

class QAbstractButton;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Qel {
class AbstractSyncManager;
}

class InputSelectPlusDialog : public QDialog
{
    Q_OBJECT

public:
    enum InputSelect : int {
        Analog1,
        Analog2,
        AnalogSum,
        Aes1,
        Aes2,
        AesSum,
        Dante1,
        Dante2,
        DanteSum,
        DanteAes,
        DanteAnalog,
        AesDante,
        AesAnalog,
        DanteAesAnalog,
        AesDanteAnalog,
        Unknown
    };
    enum ChannelNo : int { Channel1, Channel2, Channel12, NoChannel };

    // The sync manager must outlive the dialog.
    InputSelectPlusDialog(Qel::AbstractSyncManager *syncManager, QWidget *parent = nullptr);

    // Sends the setting; the dialog closes when the request ends.
    void accept() override;

    Zan::InputSelectPlus ispFromUI() const;
    void setIspToUI(const Zan::InputSelectPlus &isp);
    InputSelect currentInputSelect() const;
    ChannelNo currentChannelNo() const;
    double currentGainForPrio(int level) const;
    double currentThreshForPrio(int level) const;
    QVector<QDoubleSpinBox *> sensBoxesForCurrentPage() const;
    QVector<QDoubleSpinBox *> threshBoxes() const { return m_threshBoxes; }
    double gainForBox(const QDoubleSpinBox *box) const;
    void setValueFromGain(QDoubleSpinBox *box, double gain);

    static QVector<Zan::Inputtype> itypesForIs(InputSelect option, ChannelNo channel);
    static InputSelect inputSelectForIsp(const Zan::InputSelectPlus &isp);
    static bool isFallbackOption(InputSelect option) { return option >= DanteAes && option <= AesDanteAnalog; }
    static ChannelNo channelNo(Zan::Inputtype type);
    // 0 analog, 1 AES, 2 Dante, 3 any other.
    static int channelType(Zan::Inputtype type);

public slots:
    void onInputSelectChanged();
    void updateButtonState();
    void resetCurrentUIPage();
    void updateUIFromDevice();

private:
    void buildForm();
    void updateInputSelection();
    void updateCurrentStackWidget();
    void setInputSelect(InputSelect option);
    static void prepareAnalogSensBox(QDoubleSpinBox *box);
    static void prepareDigitalSensBox(QDoubleSpinBox *box);
    static void prepareAnalogThreshBox(QDoubleSpinBox *box);
    static void prepareDigitalThreshBox(QDoubleSpinBox *box);
    void onButtonClicked(QAbstractButton *button);

    Qel::AbstractSyncManager *m_syncManager;
    QVector<Zan::Inputtype> m_supported;
    bool m_selectingFromDevice = false;

    QComboBox *m_option = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_simplePage = nullptr;
    QWidget *m_fallbackPage = nullptr;
    QWidget *m_unknownPage = nullptr;
    QLabel *m_sensLabel = nullptr;
    QDoubleSpinBox *m_sensBox = nullptr;
    QComboBox *m_channel = nullptr;
    QVector<QLabel *> m_prioSensLabels;
    QVector<QDoubleSpinBox *> m_prioSensBoxes;
    QVector<QLabel *> m_threshLabels;
    QVector<QDoubleSpinBox *> m_threshBoxes;
    QDialogButtonBox *m_buttons = nullptr;
};
