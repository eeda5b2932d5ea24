#pragma once

#include "zan/binary/jov/configurationblockreason.h"

#include <QList>
#include <QWidget>

class ConfigurationGlassOverlay;
class PlusMinusWidget;
class PresetManager;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;

namespace Zan {
class DPreset;
enum class ChangeType;
class TIAddr;
} // namespace Zan

// The base of the designer's configuration pages: a scrolling area with one container per output (tabs
// or group boxes), the plus/minus pair that adds or removes a real output, the copy button whose menu
// copies the page's settings into another preset of the project, and on pages that feed FIR generation
// the blocking overlay. The page follows the working preset by itself once init() ran.
class AbstractConfigurationWidget : public QWidget
{
    Q_OBJECT

public:
    static const char *const OutputNoProp;
    // The page handles outputs 0 to 5 only; no description allows more.
    static constexpr int MaxOutputs = 6;

    AbstractConfigurationWidget(PresetManager *manager, bool withOutputTabs, bool withOverlay,
                                QWidget *parent = nullptr);
    ~AbstractConfigurationWidget() override;

    // Builds the page; calls the virtual operations, so the owner calls it once after construction.
    // A page shown meanwhile shows its contents whole when init returns, none of them before.
    void init();
    // From the start of init(): what init() emits may ask the page again meanwhile.
    bool isInitialised() const { return m_initialised; }

    virtual QString title() const = 0;

    int currentOutputTab() const;
    void goToOutput(int output);
    bool isOutputDisplayed(int output) const;
    QString titleForOutput(int output) const;
    bool isCopyToPresetOkay(const Zan::DPreset *other) const;
    void setOutputsVisible(bool visible);
    void setCopyButtonVisible(bool visible);
    void updateSize();
    void verifyUnblocked();
    void block(Jov::ConfigurationBlockReason reason);
    void unblock();

    QTabWidget *outputTabWidget() const { return m_outputTabs; }
    PlusMinusWidget *plusMinusWidget() const { return m_plusMinus; }
    ConfigurationGlassOverlay *overlay() const { return m_overlay; }
    QPushButton *copyButton() const { return m_copyButton; }
    QMenu *copyMenu() const { return m_copyMenu; }
    QWidget *outputWidget(int output) const { return m_outputWidgets.value(output); }

public slots:
    void reload();
    void addOutput();
    void removeOutput();
    void updatePlusMinusState();
    void updateChannelLayout();
    void updateCopyMenu();
    void onCopyRequested();

signals:
    void currentOutputTabChanged(int index);

protected:
    virtual void fillOutputGroupWidget(QWidget *container, int output) = 0;
    virtual QWidget *buildPrefixWidget() { return nullptr; }
    virtual QWidget *buildSuffixWidget() { return nullptr; }
    virtual void reloadOutput(int output) = 0;
    virtual void unloadOutput(int output) { Q_UNUSED(output) }
    virtual void updateGeneralWidgets() {}
    virtual void afterOutputWidgetsInitialized() {}
    virtual void onUserUnblock() {}
    virtual void onChannelLayoutChanged() {}
    virtual Jov::ConfigurationBlockReason blockReason() const { return Jov::NotBlocked; }
    virtual QString copyActionText() const = 0;
    virtual void copyToPreset(Zan::DPreset *target) = 0;
    virtual bool showsRealOutputsOnly() const { return false; }
    virtual bool hidesOffOutputs() const { return true; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    PresetManager *manager() const { return m_manager; }
    Zan::DPreset *preset() const { return m_preset; }
    QVBoxLayout *contentLayout() const { return m_contentLayout; }

private:
    void onStructureChanged(const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child);
    void onValueChanged(const Zan::TIAddr &address);
    void onUnblockedByUser();
    int nOutputs() const;

    QScrollArea *m_scrollArea;
    QPushButton *m_copyButton;
    QMenu *m_copyMenu;
    QVBoxLayout *m_contentLayout = nullptr;
    Zan::DPreset *m_preset;
    QList<QWidget *> m_outputWidgets;
    PresetManager *m_manager;
    QTabWidget *m_outputTabs = nullptr;
    PlusMinusWidget *m_plusMinus = nullptr;
    ConfigurationGlassOverlay *m_overlay = nullptr;
    bool m_outputsVisible = true;
    bool m_initialised = false;
};
