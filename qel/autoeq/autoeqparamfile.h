#pragma once

#include "zan/common/exception.h"

#include <QByteArray>
#include <QString>

namespace Zan {
struct AutoEqConfig;
}

namespace Qel {

// An auto-EQ parameter file that cannot be read or written; the message says why.
ZAN_PLAIN_EXCEPTION(AutoEqParamFileError, Zan::Exception)

// The auto-EQ parameter file (".aeq"): one configuration as a JSON document with the root member
// "AutoEqConfig", each record tagged with "cereal_class_version" 0 (the band record in its first
// occurrence only). Members are found by name; every one is required and must be of its type.
namespace AutoEqParamFile {

// Files above this size are refused before they are parsed.
constexpr qint64 MaxFileBytes = 1024 * 1024;
// The deepest nesting of objects and arrays read: the format needs 5 (root, configuration, band
// list, band, band pair); cereal's parser recurses, and some hundred thousand brackets overflow it.
constexpr int MaxNestingDepth = 16;
// What the band list of a subsystem holds at most.
constexpr int MaxBands = 20;

QByteArray toJson(const Zan::AutoEqConfig &config);
// Throws AutoEqParamFileError, with a message that names what is wrong, for a document that breaks a
// rule of the format (nesting deeper than MaxNestingDepth among them, refused before it is parsed; a
// member missing or of another kind), or whose values no subsystem and no device holds
// (Zan::autoEqConfigRefusal: more than MaxBands bands, a value outside its range). A UTF-8 byte-order
// mark before the text is passed over.
Zan::AutoEqConfig fromJson(const QByteArray &json);

// Replaces the file as a whole; throws AutoEqParamFileError when it cannot, leaving the old file.
void write(const QString &path, const Zan::AutoEqConfig &config);
// The path is opened as given. Throws AutoEqParamFileError for a file that cannot be opened, is larger
// than MaxFileBytes, or that fromJson refuses.
Zan::AutoEqConfig read(const QString &path);

} // namespace AutoEqParamFile
} // namespace Qel
