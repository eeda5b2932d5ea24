/*
 * Embeds a Qt file browser beside a column that describes the chosen project and lists its
 * presets. Clicks, typed names and the accept button all lead to onFileChanged, which reopens the
 * database and has updateMetaInfo redraw the column. What is shown, and whether the dialog may be
 * accepted, is derived afresh from selectionState. The list view borrows its model from the open
 * database, so it must let go of the model before that database is closed.
 */
#include "app/designer/document/presetimportdialog.h"

#include "app/common/windowplacement.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "zangui/scaling/scaler.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int SideWidth = 150;
const QString ProjectSuffix = QStringLiteral("jovp");

} // namespace

PresetImportDialog::PresetImportDialog(const Qel::DCRUniversal *repository, Zan::DeviceTypeId currentType,
                                       const QString &startFolder, QWidget *parent)
    : QDialog(parent),
      m_repository(repository),
      m_currentType(currentType),
      m_fileBrowser(new QFileDialog(nullptr)),
      m_info(new QLabel),
      m_presetList(new QListView)
{
    setWindowTitle(tr("Import Presets from Project..."));
    const ZanGui::Scaler scaler;
    setMinimumSize(scaler.size(QSize(640, 480)));

    // A dialog is a window of its own by default; as a plain widget it can sit in the layout,
    // which also makes this dialog its parent.
    m_fileBrowser->setWindowFlags(Qt::Widget);
    // A native dialog could not be embedded, nor would it have the child widgets looked up by
    // findChild below.
    m_fileBrowser->setOption(QFileDialog::DontUseNativeDialog);
    m_fileBrowser->setFileMode(QFileDialog::ExistingFile);
    qCDebug(lcApp) << "Starting in directory" << startFolder;
    m_fileBrowser->setDirectory(startFolder);
    m_fileBrowser->setNameFilter(tr("Designer Project File (*.%2)").arg(ProjectSuffix));
    m_fileBrowser->setLabelText(QFileDialog::Accept, tr("Import Presets"));

    // Design pixels: the column grows with the font.
    const int sideWidth = scaler.px(SideWidth);
    m_info->setWordWrap(true);
    m_info->setFixedWidth(sideWidth);
    m_presetList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_presetList->setFixedWidth(sideWidth);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fileBrowser);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    layout->addWidget(line);
    auto *side = new QVBoxLayout;
    side->setContentsMargins(9, 9, 9, 9);
    side->setSizeConstraint(QLayout::SetFixedSize);
    side->addWidget(m_info);
    side->addWidget(m_presetList);
    layout->addLayout(side);
    layout->setAlignment(side, Qt::AlignTop); // the text stays on top while the list is hidden

    // The browser's own accept and reject are routed here, since closing the embedded browser
    // would not end this dialog.
    connect(m_fileBrowser, &QDialog::accepted, this, &PresetImportDialog::onBrowserAccepted);
    connect(m_fileBrowser, &QDialog::rejected, this, &QDialog::reject);
    connect(m_fileBrowser, &QFileDialog::currentChanged, this, &PresetImportDialog::onFileChanged);
    // A typed name selects no file in the browser's list: it is followed as well.
    if (auto *name = m_fileBrowser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, &PresetImportDialog::onFileNameTyped);

    // Shows the prompt and disables the accept button from the start, before a file has been
    // chosen.
    updateMetaInfo();
    // The browser's list shows its columns beside the preset column.
    WindowPlacement::fit(this, scaler.size(QSize(720 + SideWidth, 480)));
}

PresetImportDialog::~PresetImportDialog()
{
    // The database member is destroyed before the child widgets are, so the view would otherwise
    // outlive its model.
    m_presetList->setModel(nullptr); // the model goes with the database
}

void PresetImportDialog::onFileChanged(const QString &path)
{
    // The view lets go of the model first, because the reset below destroys it with the old
    // database.
    m_presetList->setModel(nullptr);
    m_selectedDb.reset();
    m_selectedPath.clear();
    // Folders, missing files and other suffixes leave no database open, which selectionState
    // reports as NothingSelected. This also happens while a name is still being typed.
    if (path.endsWith(QLatin1Char('.') + ProjectSuffix) && QFileInfo(path).isFile()) {
        m_selectedPath = QFileInfo(path).absoluteFilePath();
        m_selectedDb = Qel::DbManager::makeReadonlyDbManager(m_repository, path);
    }
    updateMetaInfo();
}

void PresetImportDialog::onFileNameTyped(const QString &text)
{
    // With the browser in /work, the text a.jovp becomes /work/a.jovp, while an absolute text is
    // taken as it stands.
    const QString path = QFileInfo(text).isAbsolute() ? text : m_fileBrowser->directory().filePath(text);
    // Picking a file in the list writes its name into the box: that file is already open.
    if (text.isEmpty() || QFileInfo(path).absoluteFilePath() != m_selectedPath)
        onFileChanged(text.isEmpty() ? QString() : path);
}

// The browser closes itself on its button: what it accepted becomes the selection first, and only an
// importable file ends the dialog.
void PresetImportDialog::onBrowserAccepted()
{
    const QStringList files = m_fileBrowser->selectedFiles();
    const QString file = files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();
    // m_selectedPath is absolute, so the browser's file is made absolute too before they are
    // compared.
    if (file != m_selectedPath)
        onFileChanged(file);
    const SelectionState state = selectionState();
    if (state == SameType || state == ConvertibleType) {
        accept();
        return;
    }
    // Accepting has hidden the browser, so it is shown again for another choice.
    m_fileBrowser->setVisible(true);
}

QString PresetImportDialog::selectedFile() const
{
    // Without an open project this falls back to what the browser has selected, so the result may
    // be a file that cannot be imported.
    if (!m_selectedPath.isEmpty())
        return m_selectedPath;
    const QStringList files = m_fileBrowser->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QSet<int> PresetImportDialog::selectedPresetIds() const
{
    QSet<int> ids;
    // The view has a model only for an importable project, so in the other states the set is
    // empty.
    if (!m_selectedDb || !m_presetList->selectionModel() || !m_presetList->model())
        return ids;
    // Rows are translated to preset ids of the selected project's database; they say nothing about
    // ids in the working project.
    for (const QModelIndex &index : m_presetList->selectionModel()->selectedRows(0))
        ids.insert(m_selectedDb->presetListModel()->presetId(index.row()));
    return ids;
}

Zan::DeviceTypeId PresetImportDialog::selectedType() const
{
    const Qel::ProjectSettings *settings = m_selectedDb ? m_selectedDb->projectSettings() : nullptr;
    // A project without a settings row gets type 0, which selectionState then compares like any
    // other type.
    return settings && settings->isRowPresent() ? settings->deviceTypeId() : Zan::DeviceTypeId(0);
}

PresetImportDialog::SelectionState PresetImportDialog::selectionState() const
{
    if (!m_selectedDb)
        return NothingSelected;
    // The file state is checked before the settings are read, so a type is only judged for a
    // database that opened well.
    switch (m_selectedDb->fileState()) {
    case Qel::DbManager::Okay:
        break;
    case Qel::DbManager::CannotBeOpened:
        return CannotOpen;
    default:
        return Unreadable;
    }
    const Zan::DeviceTypeId type = selectedType();
    if (type == m_currentType)
        return SameType;
    // The direction matters: the question is whether presets of the selected type can become the
    // current type.
    return m_repository->isConversionPossible(type, m_currentType) ? ConvertibleType : IncompatibleType;
}

QString PresetImportDialog::currentProjectTypeName() const
{
    return m_repository->deviceNameByTypeId(m_currentType);
}

QString PresetImportDialog::selectedProjectTypeName() const
{
    const Qel::ProjectSettings *settings = m_selectedDb ? m_selectedDb->projectSettings() : nullptr;
    if (!settings || !settings->isRowPresent())
        return QStringLiteral("-");
    return m_repository->deviceNameByTypeId(settings->deviceTypeId());
}

QString PresetImportDialog::message(SelectionState state)
{
    // There is no default, so a compiler can warn when a new state has no text; the empty return
    // covers values outside the enum.
    switch (state) {
    case NothingSelected:
        return tr("Please select a Designer Project File to the left.");
    case CannotOpen:
        return tr("I cannot open this file.");
    case Unreadable:
        return tr("This file is not in a format that I can read.");
    case IncompatibleType:
        return tr("Presets cannot be imported from this project, as it belongs to an incompatible device type");
    case ConvertibleType:
        return tr("Selected presets will on import be converted.");
    case SameType:
        return tr("The presets selected below will be imported:");
    }
    return {};
}

void PresetImportDialog::updateMetaInfo()
{
    const SelectionState state = selectionState();
    const bool importable = state == SameType || state == ConvertibleType;
    // For an incompatible project the list stays visible but is empty and disabled; for the
    // remaining states it is hidden.
    const bool listShown = importable || state == IncompatibleType;
    const bool typesShown = state == ConvertibleType || state == IncompatibleType;

    m_presetList->setModel(importable ? m_selectedDb->presetListModel() : nullptr);
    // Set after the model, since a list view ignores a column that its model does not have.
    m_presetList->setModelColumn(1);
    if (importable)
        m_presetList->selectAll();
    m_presetList->setVisible(listShown);
    m_presetList->setEnabled(importable);

    QString text;
    // The label shows rich text, so type names are escaped to keep characters such as < from being
    // read as tags.
    if (typesShown)
        text = tr("<h3>Current Project Type</h3>%1").arg(currentProjectTypeName().toHtmlEscaped())
               + tr("<h3>Selected Project Type</h3>%1").arg(selectedProjectTypeName().toHtmlEscaped());
    text += QStringLiteral("<p>%1</p>").arg(message(state));
    m_info->setText(text);

    // After the file browser has set its own buttons for the new current file.
    QTimer::singleShot(0, this, [this, importable] {
        if (auto *box = m_fileBrowser->findChild<QDialogButtonBox *>()) {
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setEnabled(importable);
            }
        }
    });
}
