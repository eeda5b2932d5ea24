#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

namespace Zan {

// Base of every error the libraries throw. Holds the message as UTF-8 so that what() stays valid
// for the object's lifetime. raise() and clone() deliberately produce a plain Zan::Exception: an
// error that crosses a QFuture arrives as its base with the original text.
class Exception : public QException
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const char *what() const noexcept override;
    void raise() const override;
    Exception *clone() const override;

    QString message() const { return QString::fromUtf8(m_message); }

private:
    QByteArray m_message;
};

// Declares an error kind whose constructor passes its message straight to the base.
#define ZAN_PLAIN_EXCEPTION(Name, Base)                                     \
    class Name : public Base                                                \
    {                                                                       \
    public:                                                                 \
        explicit Name(const QString &message) : Base(message) {}            \
    };

ZAN_PLAIN_EXCEPTION(BlockTransferFailed, Exception)
ZAN_PLAIN_EXCEPTION(TreeImportFailure, Exception)
ZAN_PLAIN_EXCEPTION(TreeItemError, Exception)
ZAN_PLAIN_EXCEPTION(TreeExportFailure, TreeItemError)

class ConfigurationError : public Exception
{
public:
    ConfigurationError(const QString &location, const QString &detail);
};

// A configuration error's message for the user's eyes: the frame "ConfigurationError: Couldn't parse"
// left out, so that the quoted place and the fault remain; other messages as they stand. Works on the
// text, which is all an error keeps once it crossed a future.
QString messageForUser(const QString &message);

class ConfigFileNotFoundError : public ConfigurationError
{
public:
    explicit ConfigFileNotFoundError(const QString &fileName);
};

class ConfigurationErrorJP : public ConfigurationError
{
public:
    ConfigurationErrorJP(const QString &jsonPath, const QString &message);
};

class UnsupportedFormatVersion : public ConfigurationError
{
public:
    UnsupportedFormatVersion(int found, int supported);
};

class DbSelectFailed : public Exception
{
public:
    explicit DbSelectFailed(const QString &detail);
};

class DbTransactionFailed : public Exception
{
public:
    explicit DbTransactionFailed(const QString &detail);
};

class DuplicateInfoException : public Exception
{
public:
    // combinedId: product-line id, a point and the component id.
    DuplicateInfoException(const QString &combinedId, const QString &presetId);

    QString combinedId() const { return m_combinedId; }
    QString presetId() const { return m_presetId; }

private:
    QString m_combinedId;
    QString m_presetId;
};

class ExtensionReplaceFailed : public Exception
{
public:
    explicit ExtensionReplaceFailed(const QString &detail);
};

class IllegalCusConValue : public Exception
{
public:
    explicit IllegalCusConValue(const QString &detail);
};

class IllegalDeviceName : public Exception
{
public:
    explicit IllegalDeviceName(const QString &name);
};

class IllegalPresetName : public Exception
{
public:
    IllegalPresetName(const QString &name, const QString &reason);
};

class NameNotFound : public Exception
{
public:
    explicit NameNotFound(const QString &name);
};

class PresetDescriptionError : public Exception
{
public:
    PresetDescriptionError(const QString &where, const QString &detail);
};

class PresetIncompatible : public Exception
{
public:
    PresetIncompatible(const QString &preset, const QString &device, const QString &reason);
};

class PresetListParseFailed : public Exception
{
public:
    explicit PresetListParseFailed(const QString &detail);
};

class PresetLoadFailed : public Exception
{
public:
    explicit PresetLoadFailed(const QString &fileName);
};

class PresetSaveFailed : public Exception
{
public:
    // reason: the system's, when known.
    explicit PresetSaveFailed(const QString &fileName, const QString &reason = QString());
};

class PresetUnprocessingError : public Exception
{
public:
    PresetUnprocessingError(const QString &preset, const QString &detail);
};

class SchedulePresetIdxFailed : public Exception
{
public:
    explicit SchedulePresetIdxFailed(const QString &who);
};

class SplitOffParseFailed : public Exception
{
public:
    SplitOffParseFailed(qint64 needed, qint64 remaining);
};

class TreeItemAddressError : public Exception
{
public:
    TreeItemAddressError(const QString &address, const QString &reason);
};

class ChildNotFoundError : public TreeItemError
{
public:
    ChildNotFoundError(const QString &item, const QString &childTag);
};

class FailedChildCreationError : public TreeItemError
{
public:
    FailedChildCreationError(const QString &item, const QString &child, const QString &reason);
};

class IllegalChildArraySizeError : public TreeItemError
{
public:
    // size: the count asked for (resize) or left over (removal).
    IllegalChildArraySizeError(int size, const QString &itemTag, const QString &childTag, int min, int max);
};

class IllegalItemData : public TreeItemError
{
public:
    IllegalItemData(const QString &value, const QString &typeName, const QString &tag);
    // With the reason already in the user's words.
    explicit IllegalItemData(const QString &reason);
};

class TreeItemDataOutOfRange : public TreeItemError
{
public:
    TreeItemDataOutOfRange(const QString &value, const QString &tag);
};

} // namespace Zan
