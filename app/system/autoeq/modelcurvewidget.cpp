/*
 * Edits the parameters of one auto-EQ subsystem and shows the resulting curves. Single values
 * travel between the subsystem and the input boxes through m_connector, by field key. The bands
 * take another path: the table and the plot edit a private preset through m_eqModel, and
 * onEqsChanged copies the preset's bands to the subsystem. In the other direction
 * setBiquadsOnPreset fills the preset, with m_writing raised so that the copy does not come back.
 * Changes of the subsystem reach the plot through the connection made in setAutoEq, which must be
 * called with an object before the widget can be used.
 */
#include "app/system/autoeq/modelcurvewidget.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "app/system/autoeq/modelcurveplot.h"
#include "app/system/kit/plotutilities.h"
#include "app/system/kit/widgetmodelconnector.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqparamfile.h"
#include "qel/errors.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/filenames.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/dialogs/savefiledialog.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/input/frequencyspinbox.h"
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/style/globalstyleparams.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Preset type of the virtual matrix, whose description gives the page's band list.
constexpr Zan::PresetTypeId WorkingPresetType = 6504;
// Settings key of the folder last used, shared by saving and loading; under another name the
// remembered folder would no longer be found.
const QString FolderKey = QStringLiteral("autoEqParamPath");

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Returns the pointer in its own type, so that a widget or layout can be created, named and
// assigned to a member in one expression.
template <class Widget>
Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Made without a parent: the form gets one when buildForm adds it to another layout or sets it on
// a widget, and until then nothing owns it.
QFormLayout *formLayout(const QString &name)
{
    auto *form = new QFormLayout;
    form->setObjectName(name);
    return form;
}

ZanGui::FrequencyDoubleSpinBox *frequencyBox(const QString &name, QWidget *parent)
{
    auto *box = named(new ZanGui::FrequencyDoubleSpinBox(true, parent), name);
    box->setDecimals(0);
    return box;
}

// The texts are translated in the context of ModelCurveWidget, as a free function has no tr() of
// its own.
ZanGui::CautiousComboBox *charBox(const QString &name, QWidget *parent)
{
    auto *box = named(new ZanGui::CautiousComboBox(parent), name);
    box->addItems({ModelCurveWidget::tr("Critical"), ModelCurveWidget::tr("Bessel"), ModelCurveWidget::tr("Butterworth"),
                   ModelCurveWidget::tr("Linkwitz-Riley")});
    // The entries must exist by now, because a combo box ignores item data for an index it does
    // not have.
    Kos::Kep::setItemDataForFilterCharBox(box);
    return box;
}

// A filter falls by 6 dB per octave for each order, so the four entries correspond to orders 2, 4,
// 6 and 8.
ZanGui::CautiousComboBox *orderBox(const QString &name, QWidget *parent)
{
    auto *box = named(new ZanGui::CautiousComboBox(parent), name);
    box->addItems({ModelCurveWidget::tr("12 dB/Oct"), ModelCurveWidget::tr("24 dB/Oct"), ModelCurveWidget::tr("36 dB/Oct"),
                   ModelCurveWidget::tr("48 dB/Oct")});
    Kos::Kep::setItemDataForFilterOrderBox(box);
    return box;
}

// QFileDialog's function takes two more parameters with defaults, which are lost when its address
// is taken. This wrapper has just the four that loadFromFile passes.
QString defaultChooseOpen(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

} // namespace

ModelCurveWidget::ModelCurveWidget(Qel::ScenarioDbManager *manager, QWidget *parent)
    : QWidget(parent),
      m_connector(new WidgetModelConnector(this)),
      m_eqModel(new ZanGui::DynamicEqTableModel(this)),
      m_saveFileChooser(&ZanGui::getSaveFileName),
      m_openFileChooser(&defaultChooseOpen)
{
    // The repository is needed further down to create the working preset, so a manager without one
    // cannot be used here.
    Q_ASSERT(manager && manager->deviceConfigRepo());
    // The form comes first: bindKeys and the connections below use the widgets it creates.
    buildForm(manager);
    bindKeys();

    // A scratch preset that gives the table model a tree to edit. The subsystem keeps its own
    // bands, and the two are matched only by setBiquadsOnPreset and onEqsChanged.
    m_preset = manager->deviceConfigRepo()->createEmptyPreset(WorkingPresetType, this);
    // The bands live under input 0. The same address is used in onEqsChanged and
    // setBiquadsOnPreset, and the three must agree, or edits would be read from another item than
    // the one shown.
    m_eqModel->setAddress(m_preset, Zan::inputItemAddress(0));
    auto *delegate = new ZanGui::StyledEqTableDelegate(m_eqTableView);
    m_eqTableView->setModel(m_eqModel);
    m_eqTableView->setItemDelegate(delegate);
    m_eqTableView->setRelColumnWidths(m_relColumnWidths);
    // The plot and the table share one model, so a band changed in either shows in both.
    m_plot->setEqModel(m_eqModel);

    connect(m_continueButton, &QPushButton::clicked, this, &ModelCurveWidget::continueRequested);
    // All three kinds of preset change end in the same slot, which reads the complete band list,
    // so it need not know what changed.
    connect(m_preset, &Zan::DPreset::valueChanged, this, &ModelCurveWidget::onEqsChanged);
    connect(m_preset, &Zan::DPreset::structureChanged, this, &ModelCurveWidget::onEqsChanged);
    connect(m_preset, &Zan::DPreset::presetChanged, this, &ModelCurveWidget::onEqsChanged);
    // Whether another band fits can change with the number of rows, which moves by insertion,
    // removal or reset.
    connect(m_eqModel, &QAbstractItemModel::rowsInserted, this, &ModelCurveWidget::updateAddEqButtonState);
    connect(m_eqModel, &QAbstractItemModel::rowsRemoved, this, &ModelCurveWidget::updateAddEqButtonState);
    connect(m_eqModel, &QAbstractItemModel::modelReset, this, &ModelCurveWidget::updateAddEqButtonState);
    connect(m_addEqButton, &QPushButton::clicked, m_eqModel, &ZanGui::DynamicEqTableModel::addElement);
    connect(m_saveButton, &QPushButton::clicked, this, &ModelCurveWidget::saveToFile);
    connect(m_loadButton, &QPushButton::clicked, this, &ModelCurveWidget::loadFromFile);
    // Hovering is linked both ways: a band under the mouse in the table is marked in the plot, and
    // one under the mouse in the plot is marked in the table.
    connect(delegate, &ZanGui::StyledEqTableDelegate::elementHovered, m_plot, &ModelCurvePlot::setHighlightEq);
    connect(m_plot, &ModelCurvePlot::eqHovered, m_eqModel, &ZanGui::DynamicEqTableModel::setHoveredEq);
    // The model was filled before the connections were made, so the button's first state has to be
    // fetched by hand.
    updateAddEqButtonState();
    // Nothing can be edited until setAutoEq provides an object and enables the widget.
    setEnabled(false);
}

ModelCurveWidget::~ModelCurveWidget() = default;

void ModelCurveWidget::showEvent(QShowEvent *event)
{
    // Polished by now: the header sizes its sections in the style's font and padding.
    m_eqTableView->setMinimumWidth(qMax(200, Kos::Kep::widthForWholeHeaders(m_eqTableView, m_relColumnWidths)));
    QWidget::showEvent(event);
}

// Lays out a grid of two columns: the plot across the top, the target box on the left over two
// rows, the source and algorithm boxes stacked on the right, and the buttons across the bottom. It
// sets the widget pointers that the rest of the class uses without a null check.
void ModelCurveWidget::buildForm(Qel::ScenarioDbManager *manager)
{
    setObjectName(QStringLiteral("ModelCurveWidget"));
    resize(1011, 552);
    auto *grid = named(new QGridLayout(this), QStringLiteral("gridLayout"));
    // A width of 1000 is shared at about 750 to 250, as far as the minimum sizes allow.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);

    m_plot = named(new ModelCurvePlot(this), QStringLiteral("plot"));
    m_plot->setMinimumHeight(200);
    m_plot->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    grid->addWidget(m_plot, 0, 0, 1, 2);

    auto *target = named(new QGroupBox(tr("Target Curve"), this), QStringLiteral("targetCurveBox"));
    // The filters side by side above the EQ table, which takes the box's whole width: beside them it
    // needed more than a 192-DPI screen holds for its headers.
    auto *targetRows = new QVBoxLayout(target);
    auto *columns = named(new QHBoxLayout, QStringLiteral("horizontalLayout"));
    targetRows->addLayout(columns);
    QFormLayout *hp = formLayout(QStringLiteral("formLayout_3"));
    m_hpFreqBox = frequencyBox(QStringLiteral("hPFreqBox"), target);
    m_hpCharBox = charBox(QStringLiteral("hPCharBox"), target);
    m_hpOrderBox = orderBox(QStringLiteral("hPOrderBox"), target);
    m_slopeBox = named(new ZanGui::CautiousDoubleSpinBox(target), QStringLiteral("slopeBox"));
    m_slopeBox->setSingleStep(0.1);
    m_slopeBox->setDecimals(1);
    m_slopeBox->setSuffix(QStringLiteral(" dB/Oct"));
    hp->addRow(label(QStringLiteral("hPFrequencyLabel_2"), tr("HP Freq."), target), m_hpFreqBox);
    hp->addRow(label(QStringLiteral("hPCharacteristicLabel_3"), tr("HP Char."), target), m_hpCharBox);
    hp->addRow(label(QStringLiteral("hPOrderLabel_4"), tr("HP Order"), target), m_hpOrderBox);
    hp->addRow(label(QStringLiteral("slopeLabel"), tr("Slope"), target), m_slopeBox);
    QFormLayout *lp = formLayout(QStringLiteral("formLayout_2"));
    m_lpFreqBox = frequencyBox(QStringLiteral("lPFreqBox"), target);
    m_lpCharBox = charBox(QStringLiteral("lPCharBox"), target);
    m_lpOrderBox = orderBox(QStringLiteral("lPOrderBox"), target);
    lp->addRow(label(QStringLiteral("lPFreqLabel"), tr("LP Freq."), target), m_lpFreqBox);
    lp->addRow(label(QStringLiteral("lPCharaLabel"), tr("LP Char."), target), m_lpCharBox);
    lp->addRow(label(QStringLiteral("lPOrderLabel"), tr("LP Order"), target), m_lpOrderBox);
    auto *eqColumn = named(new QVBoxLayout, QStringLiteral("verticalLayout_3"));
    eqColumn->setSpacing(0);
    m_eqTableView = named(new ZanGui::FixedRelativeColumnSizeTableView(target), QStringLiteral("eqTableView"));
    m_eqTableView->setMinimumWidth(200);
    m_eqTableView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    // Style sheets can select on such dynamic properties. They are set before the widgets are
    // first shown, since a later change would need the style to be applied again.
    m_eqTableView->setProperty("joinWithBelow", true);
    m_eqTableView->setProperty("hasHeader", true);
    Kos::Kep::prepareTableView(m_eqTableView);
    m_addEqButton = named(new QPushButton(tr("Add EQ"), target), QStringLiteral("addEqButton"));
    m_addEqButton->setProperty("joinWithAbove", true);
    // Without global style parameters the button keeps its text and has no icon.
    if (const ZanGui::GlobalStyleParams *params = ZanGui::GlobalStyleParams::instance())
        m_addEqButton->setIcon(params->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button));
    eqColumn->addWidget(m_eqTableView);
    eqColumn->addWidget(m_addEqButton);
    columns->addLayout(hp);
    columns->addLayout(lp);
    targetRows->addLayout(eqColumn);
    grid->addWidget(target, 1, 0, 2, 1);

    auto *source = named(new QGroupBox(tr("Source Curve"), this), QStringLiteral("srcCurveBox"));
    auto *sourceColumn = named(new QVBoxLayout(source), QStringLiteral("verticalLayout"));
    m_listenerObjectSelector = named(new ZanGui::CautiousComboBox(source), QStringLiteral("listenerObjectSelector"));
    // The selector works directly on the listeners' model, so objects added or removed there
    // appear without further code. Column 2, the third, supplies the text; without the model the
    // list stays empty.
    if (auto *listeners = manager->part<Qel::ListenerObjectsModel>()) {
        m_listenerObjectSelector->setModel(listeners);
        m_listenerObjectSelector->setModelColumn(2);
    }
    sourceColumn->addWidget(m_listenerObjectSelector);
    grid->addWidget(source, 1, 1, 1, 1);

    auto *algorithm = named(new QGroupBox(tr("Algorithm"), this), QStringLiteral("algorithmBox"));
    auto *algorithmColumn = named(new QVBoxLayout(algorithm), QStringLiteral("verticalLayout_2"));
    auto *algoWidget = named(new QWidget(algorithm), QStringLiteral("algoWidget"));
    QFormLayout *algoForm = formLayout(QStringLiteral("formLayout"));
    algoWidget->setLayout(algoForm);
    m_logSmoothingBox = named(new ZanGui::CautiousSpinBox(algoWidget), QStringLiteral("logSmoothingBox"));
    // The value is the denominator of the bandwidth: 3 reads as "1 / 3 Octave", and a larger
    // number means a narrower band and less smoothing.
    m_logSmoothingBox->setPrefix(QStringLiteral("1 / "));
    m_logSmoothingBox->setSuffix(tr(" Octave "));
    m_maxBoostBox = named(new ZanGui::CautiousDoubleSpinBox(algoWidget), QStringLiteral("maxBoostBox"));
    m_maxBoostBox->setDecimals(1);
    // Reports a typed value when editing ends and not at each key: typing 12.5 would otherwise
    // pass on 1 and 12 on the way.
    m_maxBoostBox->setKeyboardTracking(false);
    m_maxBoostBox->setSuffix(QStringLiteral(" dB"));
    m_maxBoostBox->setSingleStep(1.0);
    algoForm->addRow(label(QStringLiteral("smoothingLabel"), tr("Smoothing"), algoWidget), m_logSmoothingBox);
    algoForm->addRow(label(QStringLiteral("maxBoostCutLabel"), tr("Max Boost"), algoWidget), m_maxBoostBox);
    algorithmColumn->addWidget(algoWidget);
    grid->addWidget(algorithm, 2, 1, 1, 1);

    auto *buttons = named(new QHBoxLayout, QStringLiteral("horizontalLayout_2"));
    buttons->setSizeConstraint(QLayout::SetMinimumSize);
    m_saveButton = named(new QPushButton(tr("Save Parameters to File"), this), QStringLiteral("saveButton"));
    m_loadButton = named(new QPushButton(tr("Load Parameters from File"), this), QStringLiteral("loadButton"));
    m_continueButton = named(new QPushButton(tr("Continue"), this), QStringLiteral("continueButton"));
    // The button can be reached with the Tab key, but a mouse click leaves the focus where it was.
    // As an auto-default button it reacts to Enter in a dialog while it has the focus.
    m_continueButton->setFocusPolicy(Qt::TabFocus);
    m_continueButton->setAutoDefault(true);
    m_continueButton->setDefault(false);
    m_continueButton->setProperty("important", true);
    m_continueButton->setProperty("vid4_style", QStringLiteral("accent"));
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_loadButton);
    // The expanding spacer takes up the spare width and so pushes the Continue button to the right
    // edge.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_continueButton);
    grid->addLayout(buttons, 3, 0, 1, 2);

    const QList<QWidget *> order{m_hpFreqBox, m_hpCharBox, m_hpOrderBox, m_slopeBox, m_lpFreqBox, m_lpCharBox,
                                 m_lpOrderBox, m_listenerObjectSelector, m_logSmoothingBox, m_maxBoostBox,
                                 m_continueButton};
    // Each call places one widget directly behind its predecessor, so the pairs must be linked
    // from front to back; the eleven widgets give ten links.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// The low cut-off belongs to the high-pass boxes and the high cut-off to the low-pass ones, as a
// high-pass removes the low end. The bands have no key here, because they go through the preset.
void ModelCurveWidget::bindKeys()
{
    m_connector->add(Qel::AutoEqField::LowCutOffFilterChar, m_hpCharBox);
    m_connector->add(Qel::AutoEqField::LowCutOffFreq, m_hpFreqBox);
    m_connector->add(Qel::AutoEqField::LowCutOffOrder, m_hpOrderBox);
    m_connector->add(Qel::AutoEqField::HighCutOffFilterChar, m_lpCharBox);
    m_connector->add(Qel::AutoEqField::HighCutOffFreq, m_lpFreqBox);
    m_connector->add(Qel::AutoEqField::HighCutOffOrder, m_lpOrderBox);
    m_connector->add(Qel::AutoEqField::SlopeDbOctave, m_slopeBox);
    m_connector->add(Qel::AutoEqField::LogSmoothBwOctFraction, m_logSmoothingBox);
    m_connector->add(Qel::AutoEqField::MaxBoostDb, m_maxBoostBox);
    m_connector->add(Qel::AutoEqField::ListenerObjectId, m_listenerObjectSelector);
}

// Moves the widget to another subsystem, or disables it for null. The old connections go before
// the new ones are made, then the boxes, bands, curves and progress display are taken from the new
// object.
void ModelCurveWidget::setAutoEq(Qel::AutoEqObject *object)
{
    m_connector->setObject(object);
    m_connector->updateUi();
    // Also covers the lambda below, as it is connected with this widget as its context. Without
    // it, setting the same object twice would run each update twice.
    if (m_autoEq)
        disconnect(m_autoEq, nullptr, this, nullptr);
    m_autoEq = object;
    setEnabled(object);
    if (!object)
        return;
    connect(object, &Qel::AutoEqObject::somethingChanged, this, [this](const QString &key) {
        // Newly computed curves are only handed to the plot. Any other key may concern the target
        // filter, so the target is built again without sorting out which keys matter.
        if (key == Qel::CalcField::ModelCurve) {
            if (m_autoEq)
                m_plot->setAutoEqCurves(m_autoEq->autoEqCurves());
        } else {
            updateTargetResponse();
        }
    });
    // Curves computed earlier are shown at once; otherwise they arrive with the next change under
    // the ModelCurve key.
    if (object->isModelCurveValid())
        m_plot->setAutoEqCurves(object->autoEqCurves());
    try {
        // Fetched once, so that the table and the plot start from the same configuration.
        const Zan::AutoEqConfig config = object->autoEqConfig();
        setBiquadsOnPreset(config.biquads);
        m_plot->setTargetResponse(config);
    } catch (const Qel::ScenarioDataInconsistency &e) {
        qCWarning(lcApp) << "Auto EQ subsystem" << object->name() << "has unreadable bands:" << e.message();
    }
    // Outside the try block, so the progress of the computation is shown even when the bands could
    // not be read.
    m_plot->setProgressWatcher(object->modelCurveWatcher());
}

// Refreshes the plot alone; the band table is filled in setAutoEq and loadFromFile. The exception
// is caught here because this runs from a signal, and Qt does not support exceptions passing
// through signal delivery. On failure the plot keeps the target it had.
void ModelCurveWidget::updateTargetResponse()
{
    if (!m_autoEq)
        return;
    try {
        m_plot->setTargetResponse(m_autoEq->autoEqConfig());
    } catch (const Qel::ScenarioDataInconsistency &e) {
        qCWarning(lcApp) << "Auto EQ subsystem" << m_autoEq->name() << "has unreadable bands:" << e.message();
    }
}

// Carries band edits from the preset to the subsystem, always as the complete list and not as the
// one band that changed.
void ModelCurveWidget::onEqsChanged()
{
    // While setBiquadsOnPreset is writing, the preset may hold a half-filled list: of three bands,
    // the first may be new and the others not yet written. Passing that on would overwrite the
    // subsystem's bands.
    if (m_writing || !m_autoEq)
        return;
    const Zan::TreeItem *input = m_preset->itemForAddress(Zan::inputItemAddress(0));
    m_autoEq->setBiquads(Zan::toBiquadParamExts(input));
}

void ModelCurveWidget::updateAddEqButtonState() { m_addEqButton->setEnabled(m_eqModel->mayAddElement()); }

void ModelCurveWidget::setBiquadsOnPreset(const Bands &bands)
{
    m_writing = true;
    // Lowers the flag on every way out, an exception included; left raised, it would make
    // onEqsChanged ignore all later edits. It sets false and not the former value, so calls must
    // not be nested.
    const auto cleared = qScopeGuard([this] { m_writing = false; });
    Zan::TreeItem *input = m_preset->itemForAddress(Zan::inputItemAddress(0));
    // Resized first, so that a child exists for each index written below. Going from five bands to
    // two drops the surplus, and an empty list leaves no rows.
    input->resizeChildArray(Zan::EqTag, bands.size());
    for (int i = 0; i < bands.size(); ++i)
        Zan::writeBiquadParamExtToItem(bands.at(i), input->child(Zan::EqTag, i));
}

// Falls back to the documents folder until a file has been saved or loaded successfully.
QString ModelCurveWidget::parameterFolder() const
{
    return QSettings()
        .value(FolderKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toString();
}

void ModelCurveWidget::rememberFolderOf(const QString &fileName)
{
    // Keeps the folder without the file name: "/data/eq/hall.aeq" is stored as "/data/eq".
    QSettings().setValue(FolderKey, QFileInfo(fileName).absolutePath());
}

void ModelCurveWidget::saveToFile()
{
    if (!m_autoEq)
        return;
    const QString name = m_autoEq->name();
    // The subsystem's name may contain characters that a file name must not, so it is converted
    // before the suffix is added. The user can still change the proposal in the dialog.
    const QString proposal = QDir(parameterFolder()).filePath(Zan::makeSafeFileName(name) + QStringLiteral(".aeq"));
    const QString fileName = m_saveFileChooser(this, tr("Save Auto EQ Parameters to File..."), proposal,
                                               tr("Auto EQ Parameters (*.aeq)"));
    // An empty name means that the dialog was cancelled, which is no error and gets no message.
    if (fileName.isEmpty())
        return;
    try {
        // Opened as the dialog names it: a name converted to another normalisation names another file here.
        Qel::AutoEqParamFile::write(fileName, m_autoEq->autoEqConfig());
    } catch (const Zan::Exception &e) {
        // The technical reason goes to the log, while the user is told the subsystem and the file.
        // Returning here keeps the folder of a failed attempt from being remembered.
        qCWarning(lcApp) << "Auto EQ Parameters" << fileName << "couldn't be written:" << e.message();
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Saving Auto EQ Parameters"),
                                 tr("Auto EQ Parameters for Subsystem \"%1\" could not be saved to %2.")
                                     .arg(name, fileName));
        return;
    }
    rememberFolderOf(fileName);
}

void ModelCurveWidget::loadFromFile()
{
    if (!m_autoEq)
        return;
    const QString fileName = m_openFileChooser(this, tr("Load Auto EQ Parameters from File..."), parameterFolder(),
                                               tr("Auto EQ Parameters (*.aeq)"));
    if (fileName.isEmpty())
        return;
    // Declared outside the try block and applied only after reading has succeeded, so an
    // unreadable file leaves the subsystem, the table and the remembered folder as they were.
    Zan::AutoEqConfig config;
    try {
        config = Qel::AutoEqParamFile::read(fileName);
    } catch (const Qel::AutoEqParamFileError &e) {
        qCWarning(lcApp) << "Auto EQ config" << fileName << "not readable:" << e.message();
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Unreadable Auto EQ Parameters"),
                                 tr("The file \"%1\" could not be read as Auto EQ parameters:\n%2").arg(fileName, e.message()));
        return;
    }
    m_autoEq->setAutoEqConfig(config);
    // The subsystem already has these bands from the line above; this brings the table in line,
    // and m_writing keeps them from being sent back a second time.
    setBiquadsOnPreset(config.biquads);
    rememberFolderOf(fileName);
}
