#include "qel/errors.h"

namespace Qel {

InconsistentPresetLibErrorMissingPreset::InconsistentPresetLibErrorMissingPreset(const QString &preset)
    : InconsistentPresetLibError(QStringLiteral("Inconsistent preset lib: Preset %1 is missing").arg(preset))
{
}

InconsistentPresetLibErrorWrongSignature::InconsistentPresetLibErrorWrongSignature(const QString &definitionFile)
    : InconsistentPresetLibError(QStringLiteral("Inconsistent preset lib: DDD signature mismatch for %1").arg(definitionFile))
{
}

TooManyPresetsError::TooManyPresetsError()
    : InconsistentPresetLibError(QStringLiteral("Number of presets exceeds number of reserved banks on device."))
{
}

PresetVerificationError::PresetVerificationError(const QString &detail)
    : Zan::Exception(QStringLiteral("PresetVerificationError: %1").arg(detail))
    , m_detail(detail)
{
}

ScenarioDataInconsistency::ScenarioDataInconsistency(const QString &detail)
    : Zan::Exception(QStringLiteral("Found inconsistent project data: %1").arg(detail))
{
}

NameExists::NameExists(const QString &name) : Zan::IllegalPresetName(name, QStringLiteral("Name already exists."))
{
}

ConflictsPreinstalledException::ConflictsPreinstalledException()
    : Zan::Exception(QStringLiteral("Attempted upload conflicts with pre-installed presets"))
{
}

IndexReadFailed::IndexReadFailed(const QString &detail)
    : Zan::Exception(QStringLiteral("Failed to read index: %1.").arg(detail))
{
}

} // namespace Qel
