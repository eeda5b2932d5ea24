/*
 * Shows one sorted tree model in three list views, where the speaker and preset lists are rooted
 * at the single item selected in the list before them, and describes the selection in a panel. A
 * selection change re-roots or blanks the lists after it and then calls updateStuff(), which
 * refreshes panel, actions and list styling before it emits selectionChanged(). setCurrentId()
 * selects up to three levels in a row and uses m_suppress to hold these refreshes back until one
 * final call. Indexes from the views belong to the sorted model and are mapped before the source
 * model is asked about them.
 */
#include "app/devices/krel/xoverpresetfinder.h"

#include "app/common/sampleratedisplayname.h"
#include "qel/preset/readdelay.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/project/xoverpresetlistsortedmodel.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/widgethelpers.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace KrelCon {
namespace {

QLabel *columnHead(const QString &text, const char *blockPos)
{
    auto *label = new QLabel(text);
    label->setProperty("vid4_style", QStringLiteral("colhead"));
    label->setProperty("blockPos", QString::fromLatin1(blockPos));
    return label;
}

QListView *listView(const char *name, const char *blockPos)
{
    auto *view = new QListView;
    view->setObjectName(QString::fromLatin1(name));
    view->setProperty("blockPos", QString::fromLatin1(blockPos));
    return view;
}

// A page holding the list, and a blank one.
QStackedWidget *stackOf(QListView *list, const char *listPage, const char *emptyPage, const char *name)
{
    auto *stack = new QStackedWidget;
    stack->setObjectName(QString::fromLatin1(name));
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(listPage));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    // Added first, so page 0 is the list and page 1 the blank one; rootList() and the two show
    // methods rely on these numbers.
    stack->addWidget(page);
    auto *empty = new QWidget;
    empty->setObjectName(QString::fromLatin1(emptyPage));
    stack->addWidget(empty);
    return stack;
}

QPixmap pictureOf(const QImage &image)
{
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace

// The members build on one another in the order of their declaration: m_source yields m_library,
// both go into m_model, and the list views exist before the stacks that wrap them. The source must
// not be null, as it is dereferenced at once. Without a speaker library m_library is null, and the
// sorted model is given a null pointer.
XoverPresetFinder::XoverPresetFinder(std::shared_ptr<Qel::DsdDddFacade> source, QWidget *parent)
    : QWidget(parent),
      m_source(std::move(source)),
      m_library(m_source->speakerLib() ? m_source->speakerLib()->xovPresetLibOwnership(
                                             Qel::ProperSpeakerLibrary::DsdIdPresetLib)
                                       : nullptr),
      m_model(new Qel::XoverPresetListSortedModel(m_source->xpilModel(), m_library.get(), this)),
      m_listProdLine(listView("listProdLine", "bottom-left")),
      m_listSpeaker(listView("listSpeaker", "bottom")),
      m_listPreset(listView("listPreset", "bottom")),
      m_speakerStack(stackOf(m_listSpeaker, "ssPageList", "ssPageEmpty", "speakerStack")),
      m_presetStack(stackOf(m_listPreset, "psPageList", "psPageEmpty", "presetStack")),
      m_head(new QLabel),
      m_image(new QLabel),
      m_body(new QLabel),
      m_devStatusIcon(new QLabel),
      m_devStatusLabel(new QLabel(tr("installed on Device"))),
      m_libStatusIcon(new QLabel),
      m_libStatusLabel(new QLabel(tr("not found in Local Library")))
{
    setObjectName(QStringLiteral("KrelCon__XoverPresetFinder"));
    setWindowTitle(tr("Form"));
    resize(588, 364);

    auto *detailView = new QFrame;
    detailView->setObjectName(QStringLiteral("detailView"));
    detailView->setFrameShape(QFrame::StyledPanel);
    detailView->setFrameShadow(QFrame::Raised);
    detailView->setProperty("blockPos", QStringLiteral("bottom-right"));
    m_head->setObjectName(QStringLiteral("detailsLabelHead"));
    m_head->setTextFormat(Qt::RichText);
    m_head->setProperty("vid4_style", QStringLiteral("heading_l"));
    m_image->setObjectName(QStringLiteral("speakerImageLabel"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setPixmap(QPixmap(QStringLiteral(":/resources/mono/speaker32.png")));
    m_body->setObjectName(QStringLiteral("detailsLabelBody"));
    m_body->setWordWrap(true);
    m_body->setProperty("vid4_style", QStringLiteral("primary"));
    m_devStatusIcon->setObjectName(QStringLiteral("devStatusIcon"));
    m_devStatusIcon->setPixmap(QPixmap(QStringLiteral(":/resources/mono/check32.png")));
    m_devStatusLabel->setObjectName(QStringLiteral("devStatusLabel"));
    m_libStatusIcon->setObjectName(QStringLiteral("libStatusIcon"));
    m_libStatusIcon->setPixmap(QPixmap(QStringLiteral(":/resources/mono/block32.png")));
    m_libStatusLabel->setObjectName(QStringLiteral("libStatusLabel"));
    auto *inner = new QGridLayout(detailView);
    inner->addWidget(m_head, 0, 0, 1, 3);
    inner->addWidget(m_image, 1, 0, 1, 2);
    inner->addWidget(m_body, 2, 0, 1, 2);
    inner->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    inner->addWidget(m_devStatusIcon, 4, 0);
    inner->addWidget(m_devStatusLabel, 4, 1);
    inner->addWidget(m_libStatusIcon, 5, 0);
    inner->addWidget(m_libStatusLabel, 5, 1);
    inner->setColumnStretch(1, 1);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(columnHead(tr("PRODUCT LINES"), "top-left"), 0, 0);
    grid->addWidget(columnHead(tr("SPEAKERS"), ""), 0, 1);
    grid->addWidget(columnHead(tr("PRESETS"), ""), 0, 2);
    grid->addWidget(columnHead(tr("PRESET DETAILS"), "top-right"), 0, 3);
    grid->addWidget(m_listProdLine, 1, 0);
    grid->addWidget(m_speakerStack, 1, 1);
    grid->addWidget(m_presetStack, 1, 2);
    grid->addWidget(detailView, 1, 3);
    grid->setRowStretch(1, 1);
    // The details column takes two of five stretch shares, each list column one.
    const int stretches[] = {1, 1, 1, 2};
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, stretches[column]);

    setContextMenuPolicy(Qt::DefaultContextMenu);
    // setModel() gives each view a selection model of its own, so the connections to
    // selectionModel() below must come after it. The lists share the data but not the selection.
    for (QListView *view : {m_listProdLine, m_listSpeaker, m_listPreset})
        view->setModel(m_model);
    connect(m_listProdLine->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &XoverPresetFinder::onSelectionProdLineChanged);
    connect(m_listSpeaker->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &XoverPresetFinder::onSelectionSpeakerChanged);
    connect(m_listPreset->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &XoverPresetFinder::onSelectionPresetChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &XoverPresetFinder::resetUI);
}

XoverPresetFinder::~XoverPresetFinder()
{
    // The views go with the base class; their selection models must not call back into this one.
    for (QListView *view : {m_listProdLine, m_listSpeaker, m_listPreset})
        disconnect(view->selectionModel(), nullptr, this, nullptr);
    // The model is a child object and is still alive after this body has run, so its reset signal
    // is cut as well.
    disconnect(m_model, nullptr, this, nullptr);
}

// The unsorted model behind m_model. An index from a view has to go through mapToSource() before
// it is used here.
Qel::XoverPresetListModel *XoverPresetFinder::sourceModel() const
{
    return m_source->xpilModel();
}

// Calls pure virtual functions of the variant, which cannot be reached from this class's
// constructor; hence a separate step after construction.
void XoverPresetFinder::init()
{
    for (QListView *view : {m_listProdLine, m_listSpeaker, m_listPreset})
        initListView(view);
    hidePresetColumn();
    hideSpeakerColumn();
    m_listProdLine->selectionModel()->clearSelection();
    updateDetailView();
    updateSelectionBasedActionState();
}

// With nothing selected anywhere this still returns the product line model, so callers get an
// empty selection and not a null pointer.
QItemSelectionModel *XoverPresetFinder::selectionModel() const
{
    if (m_listPreset->selectionModel()->hasSelection())
        return m_listPreset->selectionModel();
    if (m_listSpeaker->selectionModel()->hasSelection())
        return m_listSpeaker->selectionModel();
    return m_listProdLine->selectionModel();
}

QModelIndex XoverPresetFinder::selectedPresetIdx() const
{
    // The size is tested first, so first() is never called on an empty list. An index without a
    // parent is a top-level product line and is refused. Two selected presets count the same as
    // none, for isOnePresetSelected() and currentId() too.
    const QModelIndexList selected = m_listPreset->selectionModel()->selectedIndexes();
    if (selected.size() != 1 || !selected.first().isValid() || !selected.first().parent().isValid())
        return QModelIndex();
    return selected.first();
}

bool XoverPresetFinder::isOnePresetSelected() const
{
    return selectedPresetIdx().isValid();
}

XoverPresetFinder::FullId XoverPresetFinder::currentId() const
{
    const QModelIndex index = selectedPresetIdx();
    return index.isValid() ? sourceModel()->fullId(m_model->mapToSource(index)) : FullId();
}

// Selects the path to the id from left to right. The selection handlers still run for each level
// and root the next list; only their updateStuff() calls are suppressed. The order is therefore
// needed: selecting a product line after a speaker would clear the speaker again. An id the model
// does not know clears the product line selection, which blanks the other two lists in turn.
void XoverPresetFinder::setCurrentId(const FullId &id)
{
    const QModelIndex index = m_model->idxForId(id);
    m_suppress = true;
    // Resets the flag on every way out, an exception included. The updateStuff() call at the end
    // is made directly and does not depend on the flag.
    const auto done = qScopeGuard([this] { m_suppress = false; });
    if (!index.isValid()) {
        m_listProdLine->selectionModel()->clearSelection();
    } else {
        QModelIndexList chain;
        // Walking up from preset P over speaker S to line L and prepending each gives L, S, P,
        // which matches the order of the views below.
        for (QModelIndex i = index; i.isValid(); i = i.parent())
            chain.prepend(i);
        const QListView *views[] = {m_listProdLine, m_listSpeaker, m_listPreset};
        const auto flags = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current;
        // Stops at the shorter of the path and the three views, so an id that leads only to a
        // speaker leaves the preset list without a selection.
        for (int level = 0; level < chain.size() && level < 3; ++level)
            views[level]->selectionModel()->setCurrentIndex(chain.at(level), flags);
    }
    updateStuff();
}

void XoverPresetFinder::setFilterForSamplerate(quint8 samplerateCode)
{
    m_model->setFilterForSamplerate(samplerateCode);
}

// Expects an index of the sorted model. Names and child counts are read through that index, so the
// counts cover the rows the sorted model holds; type, categories and sample rate are asked of the
// source model.
XoverPresetFinder::Details XoverPresetFinder::detailsForIndex(const QModelIndex &index) const
{
    Details details;
    const QModelIndex sourceIndex = m_model->mapToSource(index);
    const QString name = index.data(Qel::XoverPresetListModel::NameRole).toString();
    // A lambda, so that the component is loaded only in the branches that show a picture and not
    // for a product line.
    const auto picture = [&] {
        try {
            return pictureOf(m_source->componentDescForIdx(sourceIndex).geometry.picture);
        } catch (const Zan::Exception &) {
            return QPixmap(); // a component the library cannot load shows no picture
        }
    };
    switch (sourceModel()->idxType(sourceIndex)) {
    case Qel::XoverPresetListModel::ProductLineIdx:
        details.head = name;
        details.body = tr("Product line with %n speaker(s)", nullptr, m_model->rowCount(index));
        break;
    case Qel::XoverPresetListModel::ComponentIdx:
        details.head = name;
        details.image = picture();
        details.body = tr("%n preset(s) available for this speaker", nullptr, m_model->rowCount(index));
        break;
    case Qel::XoverPresetListModel::PresetIdx: {
        // May be null. The panel then leaves out bandwidth, latency and sample rate, and shows the
        // list of ways with an empty description.
        const Zan::DPreset *preset = m_source->speakerPresetRefForIdx(sourceIndex);
        const Zan::TreeItem *meta =
            preset ? preset->itemForAddressOrNull(Zan::TIAddr{Zan::DeviceTag, Zan::SpeakerMetaTag}) : nullptr;
        QString description;
        if (meta) {
            const Zan::TreeItem *text = meta->childOrNull(Zan::DescriptionTag, 0);
            description = text ? text->data().toString() : QString();
        }
        // Preset "A" of speaker "B" gets the heading "B (A)".
        details.head = index.parent().data(Qel::XoverPresetListModel::NameRole).toString() + QStringLiteral(" (")
                       + name + QLatin1Char(')');
        details.image = picture();
        QStringList ways;
        for (Zan::SpeakerChannelCategory category : sourceModel()->categories(sourceIndex))
            ways << Qel::speakerChannelCategoryNameShort(category);
        QString body;
        if (preset) {
            body += tr("<b>Nominal Bandwidth: %1</b><br/>").arg(Qel::Amp2::renderBandwidth(meta));
            // The latency is read from output 0. A preset without that address shows 0.0 ms, and a
            // value of 2.34 is shown as 2.3.
            const Zan::TIAddr latency{Zan::DeviceTag, Zan::OutputTag, 0, Zan::FirLatencyTag};
            const double latencyMs =
                preset->hasAddress(latency) ? Qel::readDelay(preset, latency, Zan::DelayUnit::Milliseconds) : 0.0;
            // QString::arg() replaces the lowest-numbered marker present, so the lone %2 is filled
            // by this first argument.
            body += tr("<b>Nominal Latency: %2 ms</b><br/>").arg(latencyMs, 0, 'f', 1);
            body += tr("<b>Samplerate: %1</b><br/>")
                        .arg(samplerateDisplayName(Zan::samplerateFromCode(sourceModel()->samplerate(sourceIndex))));
        }
        body += QStringLiteral("<br/>");
        body += tr("<b>%n way(s):</b>", nullptr, ways.size());
        body += ZanGui::toHtmlOl(ways);
        body += QStringLiteral("<p>") + description + QStringLiteral("</p>");
        details.body = body;
        break;
    }
    // An index of no known type leaves head, image and body empty.
    case Qel::XoverPresetListModel::InvalidIdx: break;
    }
    return details;
}

// Describes nothing, one item or several, always from the list that selectionModel() picks. Head
// and body are set in each case, so text from an earlier selection does not linger; the body stays
// empty unless exactly one item is selected.
void XoverPresetFinder::updateDetailView()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    Details details;
    if (selected.isEmpty()) {
        details.head = tr("No preset selected");
    } else if (selected.size() == 1) {
        details = detailsForIndex(selected.first());
    } else {
        QModelIndexList sources;
        for (const QModelIndex &index : selected)
            sources << m_model->mapToSource(index);
        // p is the number of presets and k the number of selected items. With k = 2 speakers and p
        // = 7 the head reads "2 speaker(s) selected" and, after a line break, "(containing 7
        // preset(s))".
        const int p = sourceModel()->countPresetsBelow(sources);
        const int k = selected.size();
        // The first index can speak for all, because they come from one list and a list shows the
        // children of a single root.
        switch (sourceModel()->idxType(sources.first())) {
        case Qel::XoverPresetListModel::ProductLineIdx:
            details.head = tr("%n product line(s) selected\n", nullptr, k) + tr("(containing %n preset(s))", nullptr, p);
            break;
        case Qel::XoverPresetListModel::ComponentIdx:
            details.head = tr("%n speaker(s) selected\n", nullptr, k) + tr("(containing %n preset(s))", nullptr, p);
            break;
        case Qel::XoverPresetListModel::PresetIdx: details.head = tr("%n preset(s) selected", nullptr, p); break;
        case Qel::XoverPresetListModel::InvalidIdx: break;
        }
    }
    m_head->setText(details.head);
    m_body->setText(details.body);
    if (details.image.isNull())
        m_image->clear();
    else
        m_image->setPixmap(details.image);

    // The variant gets indexes of the sorted model. If it reports the status as not visible, the
    // four labels are hidden and keep their old contents.
    const InstallStatus status = statusForSelection(selected);
    setInstallStatusSummaryVisibility(status.visible);
    if (status.visible) {
        m_devStatusIcon->setPixmap(status.deviceIcon);
        m_devStatusLabel->setText(status.deviceText);
        m_libStatusIcon->setPixmap(status.libraryIcon);
        m_libStatusLabel->setText(status.libraryText);
    }
}

// Panel and actions are brought up to date before the signal, so that listeners find them matching
// the new selection.
void XoverPresetFinder::updateStuff()
{
    updateDetailView();
    updateSelectionBasedActionState();
    const QItemSelectionModel *active = selectionModel();
    // Marks the lists that do not hold the deciding selection. With nothing selected the product
    // line list counts as the active one.
    for (QListView *view : {m_listProdLine, m_listSpeaker, m_listPreset})
        ZanGui::setStyleProperty(view, "inactive", view->selectionModel() != active);
    ZanGui::forceStyleUpdate(this);
    emit selectionChanged();
}

// Both columns are blanked directly: once a reset has dropped the selection, clearSelection() has
// nothing to clear and the handlers that would blank them do not run.
void XoverPresetFinder::resetUI()
{
    hidePresetColumn();
    hideSpeakerColumn();
    m_listProdLine->selectionModel()->clearSelection();
    // A reset drops the selections without selectionChanged: the details and the pages that follow the
    // selection are told here.
    updateStuff();
}

// For a view an invalid root means the top level, so the speaker or preset list would display
// product lines; the blank page covers that case. Clearing a selection that exists fires the
// view's own handler, which is how blanking the speaker list reaches the preset list.
void XoverPresetFinder::rootList(QListView *view, QStackedWidget *stack, const QModelIndex &root)
{
    view->setRootIndex(root);
    view->selectionModel()->clearSelection();
    stack->setCurrentIndex(root.isValid() ? 0 : 1);
}

// Leaves the root index as it is, unlike rootList(), and only clears the selection and turns to
// the list page.
void XoverPresetFinder::showSpeakerColumn()
{
    m_listSpeaker->selectionModel()->clearSelection();
    m_speakerStack->setCurrentIndex(0);
}

void XoverPresetFinder::showPresetColumn()
{
    m_listPreset->selectionModel()->clearSelection();
    m_presetStack->setCurrentIndex(0);
}

void XoverPresetFinder::hideSpeakerColumn()
{
    rootList(m_listSpeaker, m_speakerStack, QModelIndex());
}

void XoverPresetFinder::hidePresetColumn()
{
    rootList(m_listPreset, m_presetStack, QModelIndex());
}

void XoverPresetFinder::setInstallStatusSummaryVisibility(bool visible)
{
    for (QLabel *label : {m_devStatusIcon, m_devStatusLabel, m_libStatusIcon, m_libStatusLabel})
        label->setVisible(visible);
}

void XoverPresetFinder::onSelectionProdLineChanged()
{
    const QModelIndexList selected = m_listProdLine->selectionModel()->selectedIndexes();
    // No selected line, or several, gives no single parent whose speakers could be listed, so the
    // column goes blank.
    rootList(m_listSpeaker, m_speakerStack, selected.size() == 1 ? selected.first() : QModelIndex());
    // Needed in addition, since rootList() sets off the speaker handler only if a speaker was
    // selected.
    hidePresetColumn();
    if (!m_suppress)
        updateStuff();
}

void XoverPresetFinder::onSelectionSpeakerChanged()
{
    const QModelIndexList selected = m_listSpeaker->selectionModel()->selectedIndexes();
    // Any selected preset belongs to the former speaker and is dropped by rootList().
    rootList(m_listPreset, m_presetStack, selected.size() == 1 ? selected.first() : QModelIndex());
    if (!m_suppress)
        updateStuff();
}

// No list follows this one, so there is nothing to re-root.
void XoverPresetFinder::onSelectionPresetChanged()
{
    if (!m_suppress)
        updateStuff();
}

// The menu is built from the actions added to this widget. A chosen action reports through its own
// triggered signal, so the result of exec() is not used. Accepting the event keeps it from going
// on to the parent widget.
void XoverPresetFinder::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu::exec(actions(), event->globalPos(), nullptr, this);
    event->accept();
}

} // namespace KrelCon
