#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace Zan {
class CusConDefinition;
class DeviceConfigRepo;
struct CusConValues;
} // namespace Zan

namespace Qel::Cus {

// What a controller file holds: both null when the file cannot be used, values null when it holds none
// that fit the definition's controls.
struct CusConFileContents
{
    std::unique_ptr<Zan::CusConDefinition> definition;
    std::unique_ptr<Zan::CusConValues> values;
    // Why the definition is null, in the user's words; empty when it was read.
    QString refusal;
};

// Writes the definition and, unless values is null, the values as a JSON document (UTF-8, four-space
// indentation; names converted from Latin-1). Throws Zan::IllegalCusConValue for a value of unknown
// type before anything is written; false when the file cannot be written (the old file then stays).
bool saveCusConFile(const Zan::CusConDefinition &definition, const Zan::CusConValues *values,
                    const QString &fileName);

// The deepest nesting of objects and arrays read: the format needs 8 (an EQ default's band pair);
// RapidJSON's parser recurses, and some hundred thousand brackets overflow it.
constexpr int MaxNestingDepth = 32;

// Files above this size are refused unread: the parsed document takes some eighteen times a file's size.
constexpr qint64 MaxFileBytes = 1024 * 1024;

// Never throws; logs why a file or its values could not be used. Files that are not valid UTF-8 (older
// files held raw Latin-1 names) are read as Latin-1. Every number (gains, delays, EQ bands, also the
// definition's EQ defaults) must be one the repository's controller items take (cusConItemDescription):
// a file with another is refused, naming the number and the range; so is every file when the
// repository lacks those items.
CusConFileContents loadCusConFile(const QString &fileName, const Zan::DeviceConfigRepo *repository);

} // namespace Qel::Cus
