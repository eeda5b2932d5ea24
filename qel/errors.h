#pragma once

// The error kinds of the higher library, beside those of zan/common/exception.h.

#include "zan/common/exception.h"

namespace Qel {

// A preset library that does not hold together; thrown only as one of its kinds.
ZAN_PLAIN_EXCEPTION(InconsistentPresetLibError, Zan::Exception)

class InconsistentPresetLibErrorMissingPreset : public InconsistentPresetLibError
{
public:
    explicit InconsistentPresetLibErrorMissingPreset(const QString &preset);
};

class InconsistentPresetLibErrorWrongSignature : public InconsistentPresetLibError
{
public:
    explicit InconsistentPresetLibErrorWrongSignature(const QString &definitionFile);
};

class TooManyPresetsError : public InconsistentPresetLibError
{
public:
    TooManyPresetsError();
};

class PresetVerificationError : public Zan::Exception
{
public:
    explicit PresetVerificationError(const QString &detail);
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

namespace Pup {
ZAN_PLAIN_EXCEPTION(UserPresetError, Zan::Exception)
}

class ScenarioDataInconsistency : public Zan::Exception
{
public:
    explicit ScenarioDataInconsistency(const QString &detail);
};

// The local preset library already holds the name.
class NameExists : public Zan::IllegalPresetName
{
public:
    explicit NameExists(const QString &name);
};

// A project upload would overwrite presets pre-installed on the device.
class ConflictsPreinstalledException : public Zan::Exception
{
public:
    ConflictsPreinstalledException();
};

// The index of the local preset library cannot be read.
class IndexReadFailed : public Zan::Exception
{
public:
    explicit IndexReadFailed(const QString &detail);
};

} // namespace Qel
