#pragma once

// Picks, inspects, copies, pastes and removes the crossover (speaker) presets of one source (built-in
// library, definition file, DSP definition database or connected amplifier): three linked lists (product
// lines, speakers, presets) over one sorted model, and a panel describing the selection. The variants decide
// selection and drag modes, the context-menu actions and whether the install status is shown.

#include "zan/device/xoverpresetinfoprovider.h"

#include <QModelIndexList>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QItemSelectionModel;
class QLabel;
class QListView;
class QStackedWidget;

namespace Qel {
class DsdDddFacade;
class XoverPresetListModel;
class XoverPresetListSortedModel;
class XovPresetLibDescription;
} // namespace Qel

namespace KrelCon {

class XoverPresetFinder : public QWidget
{
    Q_OBJECT
public:
    using FullId = Zan::XoverPresetInfoProvider::FullId;

    struct Details
    {
        QString head;
        QPixmap image;
        QString body;
    };
    struct InstallStatus
    {
        QPixmap deviceIcon;
        QString deviceText;
        QPixmap libraryIcon;
        QString libraryText;
        bool visible = false;
    };

    XoverPresetFinder(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent = nullptr);
    ~XoverPresetFinder() override;

    // Once, after construction: the variant's list modes, empty columns.
    void init();

    Qel::XoverPresetListSortedModel *model() const { return m_model; }
    // The preset list's selection if it has one, else the speaker list's if it has one, else the product
    // lines'.
    QItemSelectionModel *selectionModel() const;
    QModelIndex selectedPresetIdx() const;
    bool isOnePresetSelected() const;
    // Three empty ids unless exactly one preset is selected.
    FullId currentId() const;
    void setCurrentId(const FullId &id);
    // 0 shows every preset; another code only what has presets of that sample rate.
    void setFilterForSamplerate(quint8 samplerateCode);
    Details detailsForIndex(const QModelIndex &index) const;

    void showSpeakerColumn();
    void showPresetColumn();
    void hideSpeakerColumn();
    void hidePresetColumn();
    void setInstallStatusSummaryVisibility(bool visible);

    QListView *productLineList() const { return m_listProdLine; }
    QListView *speakerList() const { return m_listSpeaker; }
    QListView *presetList() const { return m_listPreset; }
    QLabel *detailsHead() const { return m_head; }
    QLabel *detailsBody() const { return m_body; }
    QLabel *deviceStatusLabel() const { return m_devStatusLabel; }

signals:
    void selectionChanged();

public slots:
    void updateDetailView();
    void updateStuff();
    void resetUI();

protected:
    virtual InstallStatus statusForSelection(const QModelIndexList &indexes) const = 0;
    virtual void initListView(QListView *view) = 0;
    virtual void updateSelectionBasedActionState() = 0;

    void contextMenuEvent(QContextMenuEvent *event) override;

    Qel::DsdDddFacade *source() const { return m_source.get(); }
    Qel::XoverPresetListModel *sourceModel() const;

private:
    void onSelectionProdLineChanged();
    void onSelectionSpeakerChanged();
    void onSelectionPresetChanged();
    void rootList(QListView *view, QStackedWidget *stack, const QModelIndex &root);

    std::shared_ptr<Qel::DsdDddFacade> m_source;
    std::shared_ptr<Qel::XovPresetLibDescription> m_library; // the sorted model's order; outlives it
    Qel::XoverPresetListSortedModel *m_model;
    QListView *m_listProdLine;
    QListView *m_listSpeaker;
    QListView *m_listPreset;
    QStackedWidget *m_speakerStack;
    QStackedWidget *m_presetStack;
    QLabel *m_head;
    QLabel *m_image;
    QLabel *m_body;
    QLabel *m_devStatusIcon;
    QLabel *m_devStatusLabel;
    QLabel *m_libStatusIcon;
    QLabel *m_libStatusLabel;
    bool m_suppress = false;
};

} // namespace KrelCon
