/*
 * Keeps the bars and the message in step with the working preset. A changed device type or a
 * replaced preset goes through updateStructure, which decides what is visible and then hands over
 * to updateValues; every other change goes straight to updateValues. That method builds a new
 * ResourceChecker each time, passes its amounts to fillBar, and has messageText turn the preset's
 * error reports into rich text. The helpers in the unnamed namespace only choose wording and
 * limits and keep no state.
 */
#include "app/designer/pages/resourceoverviewwidget.h"

#include "app/designer/document/presetmanager.h"
#include "app/designer/widgets/palette.h"

#include "qel/preset/devamplifier.h"
#include "qel/preset/deviceinputs.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/resourcechecker.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/preseterrorreport.h"
#include "zan/preset/tiaddr.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

constexpr Zan::PresetTypeId ModulePresetTypeId = 6500;
constexpr Zan::PresetTypeId KrelPresetTypeId = 4000;

// A table row without its table: messageText joins these rows and wraps them once.
const QString WarningRow = QStringLiteral("<tr><td><img src=\"://resources/warning_16x14.png\"/></td><td>%1</td></tr>");

// Shared by updateStructure and updateValues, so the biquad bar is filled for exactly the types
// that show it.
bool hasBiquadLimit(Zan::PresetTypeId type)
{
    return type == ModulePresetTypeId || type == KrelPresetTypeId;
}

// The output number (from 1) of the address's "output" step.
QString outputNumber(const Zan::TIAddr &address)
{
    // The first matching step wins. Steps count from 0 and the text from 1, so an output step with
    // index 2 gives "3".
    for (const Zan::TIAddr::Step &step : address) {
        if (step.first == Zan::OutputTag)
            return QString::number(step.second + 1);
    }
    // An address without an output step gives an empty text, and the message then names no number.
    return QString();
}

// The kind of the report and the tag at the end of its first address choose the wording. An
// Inconsistency with a tag not listed here, or a SoftRangeViolation without a tag, falls through
// to the generic text at the end.
QString reportText(const Zan::PresetErrorReport &report)
{
    // Both the list and its first address are tested before first() and last(), which need a
    // non-empty container. An empty tag stands for "no address".
    const QString tag = report.addresses.isEmpty() || report.addresses.first().isEmpty()
                            ? QString()
                            : report.addresses.first().last().first;
    if (report.kind == Zan::PresetErrorReport::Inconsistency) {
        if (tag == Zan::SpeakerComponentIdTag)
            return ResourceOverviewWidget::tr("Illegal Component ID");
        if (tag == Zan::ProductLineIdTag)
            return ResourceOverviewWidget::tr("Illegal Product Line ID");
        if (tag == Zan::PresetIdTag)
            return ResourceOverviewWidget::tr("Illegal Preset ID");
        if (tag == Zan::FirLatencyTag)
            return ResourceOverviewWidget::tr("Inconsistent latency value on Out %1")
                .arg(outputNumber(report.addresses.first()));
    } else if (report.kind == Zan::PresetErrorReport::SoftRangeViolation && !tag.isEmpty()) {
        if (tag == Zan::TargetDelayTag)
            return QStringLiteral("\"Target Latency\" (Out %1) is out of range.").arg(outputNumber(report.addresses.first()));
        // The first address ends in the distance itself, so the output number is read from the
        // last address of the report instead.
        if (tag == Zan::MeasurementMicDistanceTag)
            return ResourceOverviewWidget::tr("\"Measurement Dist.\" is farther than the measured delay of Out %1: its FIR "
                                              "cannot reach the target latency.")
                .arg(outputNumber(report.addresses.last()));
        // Every other range violation with a tag ends here, so this branch never reaches the
        // generic text below.
        return report.addresses.first().toString() + QStringLiteral(" out of recommended range.");
    }
    // The addresses follow the code, each after a colon: kind 7 with addresses A and B reads
    // "Preset Error Code 7: A: B".
    QString text = ResourceOverviewWidget::tr("Preset Error Code %1").arg(report.kind);
    for (const Zan::TIAddr &address : report.addresses)
        text += QStringLiteral(": ") + address.toString();
    return text;
}

} // namespace

// The preset pointer is taken from the manager once and not asked for again, so the widget relies
// on that object staying the working preset; new content is announced by its presetChanged signal.
ResourceOverviewWidget::ResourceOverviewWidget(PresetManager *manager, QWidget *parent)
    : QGroupBox(parent), m_manager(manager), m_preset(manager->workingPreset()), m_messageLabel(new QLabel(this)),
      m_delayMemoryBar(new QProgressBar(this)), m_firTapsBar(new QProgressBar(this)),
      m_biquadsBar(new QProgressBar(this)), m_inputsBar(new QProgressBar(this)),
      m_delayMemoryLabel(new QLabel(tr("Delay Mem"), this)), m_biquadsLabel(new QLabel(tr("Biquads"), this)),
      m_inputsLabel(new QLabel(tr("Inputs"), this))
{
    auto *grid = new QGridLayout(this);
    m_messageLabel->setMinimumHeight(50);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setMargin(0);
    // The span of -1 runs to the last column, so the message lies over both the labels and the
    // bars.
    grid->addWidget(m_messageLabel, 0, 0, 1, -1);
    grid->addWidget(m_delayMemoryLabel, 1, 0);
    grid->addWidget(m_delayMemoryBar, 1, 1);
    grid->addWidget(new QLabel(tr("FIR Taps"), this), 2, 0);
    grid->addWidget(m_firTapsBar, 2, 1);
    m_firTapsBar->setToolTip(tr("Total number of FIR taps"));
    m_firTapsBar->setMinimum(0);
    grid->addWidget(m_biquadsLabel, 3, 0);
    grid->addWidget(m_biquadsBar, 3, 1);
    m_biquadsBar->setToolTip(tr("Maximum biquads per output"));
    grid->addWidget(m_inputsLabel, 4, 0);
    grid->addWidget(m_inputsBar, 4, 1);
    m_inputsBar->setToolTip(tr("Number of input channels"));

    // These slots take fewer arguments than the signals may carry, except onValueChanged, which
    // needs the address to tell a device change from the rest.
    connect(m_preset, &Zan::DPreset::valueChanged, this, &ResourceOverviewWidget::onValueChanged);
    connect(m_preset, &Zan::DPreset::structureChanged, this, &ResourceOverviewWidget::updateValues);
    connect(m_preset, &Zan::DPreset::presetChanged, this, &ResourceOverviewWidget::updateStructure);
    // The signals report later changes only, so the first state has to be fetched here.
    updateStructure();
}

void ResourceOverviewWidget::onValueChanged(const Zan::TIAddr &address)
{
    // The emptiness test must come first, because last() needs at least one step. A new device
    // type can change which bars apply, so it takes the longer route.
    if (!address.isEmpty() && address.last().first == Zan::DeviceTypeIdTag)
        updateStructure();
    else
        updateValues();
}

// Each label is switched together with its bar, so no caption is left standing alone. The FIR bar
// is not touched here and stays visible for every type.
void ResourceOverviewWidget::updateStructure()
{
    const Zan::PresetTypeId type = Zan::DeviceConfigRepo::presetTypeId(m_preset);
    const bool biquads = hasBiquadLimit(type);
    m_biquadsLabel->setVisible(biquads);
    m_biquadsBar->setVisible(biquads);
    const bool delayMemory = type == ModulePresetTypeId;
    m_delayMemoryLabel->setVisible(delayMemory);
    m_delayMemoryBar->setVisible(delayMemory);
    const bool inputs = Qel::inputMisconfigurationPossible(Qel::Dev::getCtxDti(m_preset));
    m_inputsLabel->setVisible(inputs);
    m_inputsBar->setVisible(inputs);
    updateValues();
}

void ResourceOverviewWidget::updateValues()
{
    const PresetManager::Address address = m_manager->workingPresetAddr();
    // With the address (false, 3) the checker gets 3; with (true, 3) it gets -1, so the second
    // part counts only when the first is not set.
    const Qel::ResourceChecker checker(m_preset, m_manager->presetListModel(),
                                       address.first ? -1 : address.second);
    const Zan::PresetTypeId type = Zan::DeviceConfigRepo::presetTypeId(m_preset);
    fillBar(m_firTapsBar, checker.firTaps());
    if (hasBiquadLimit(type))
        fillBar(m_biquadsBar, checker.biquads());
    if (type == ModulePresetTypeId) {
        fillBar(m_inputsBar, checker.inputs());
        fillBar(m_delayMemoryBar, checker.delayMemory());
    }
    m_messageLabel->setText(messageText(m_preset->errorReports(), checker.hasDuplicateId()));
}

void ResourceOverviewWidget::fillBar(QProgressBar *bar, const Qel::AbstractResource &resource)
{
    const int total = resource.totalAmount();
    const int used = resource.usedAmount();
    // The maximum goes first, because QProgressBar ignores a value outside its current range.
    bar->setMaximum(total);
    // Divided as doubles, since integers would give 0 for anything below full. With a total of
    // 500, 449 is good, 450 is exactly 0.9 and already almost full, 500 is still almost full, and
    // 501 is over full. 0 / 0 is NaN, which fails the comparison below and so lands in the else
    // branch.
    const double ratio = double(used) / double(total);
    if (ratio <= 1.0) {
        bar->setStyleSheet(ratio < 0.9 ? Palette::ResourceBarStyleSheetGood : Palette::ResourceBarStyleSheetAlmostFull);
        bar->setValue(used);
    } else {
        // Over full, or nothing available at all (0 / 0 has no ratio).
        bar->setStyleSheet(Palette::ResourceBarStyleSheetOverFull);
        // The used amount would be beyond the maximum and be ignored, leaving the old value on the
        // bar.
        bar->setValue(total);
    }
    // The text keeps the real amounts even where the bar is capped, for example "620 / 500".
    bar->setFormat(total == Qel::AbstractResource::Unlimited ? QStringLiteral("%1").arg(used)
                                                             : QStringLiteral("%1 / %2").arg(used).arg(total));
}

// Rows keep the order of the reports, with the duplicate-ID row last because it comes from the
// checker and not from the preset.
QString ResourceOverviewWidget::messageText(const QList<Zan::PresetErrorReport> &reports, bool duplicateIds)
{
    QString rows;
    for (const Zan::PresetErrorReport &report : reports)
        rows += WarningRow.arg(reportText(report));
    if (duplicateIds)
        rows += WarningRow.arg(tr("Duplicate IDs"));
    // Tested on the joined rows, so a duplicate ID alone is enough to suppress the all-clear text.
    if (rows.isEmpty())
        return tr("<h3 align=center>No range violations</h3>");
    return QStringLiteral("<table>") + rows + QStringLiteral("</table>");
}
