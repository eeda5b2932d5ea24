#pragma once

#include "zan/device/dsdid.h"

class QString;

namespace Zan {
class JsonObjWithPath;
}

// Ids written relative to their definition file ("~." stands for the file's dsd_id and a dot) and
// the checked reading of such an id from a JSON member.
namespace DsdId {

enum IdCheck {
    NoCheck = 0,             // expand only
    CheckRules = 1,          // the id rules of validateGlobalId, its prefix rule left out
    CheckRulesAndOrigin = 2, // also: the id belongs to this definition
};

// The text with a leading "~." expanded; anything else unchanged.
QString globalizeIdText(const QString &id, const QString &dsdId);

template <typename Tag>
IdType<Tag> globalizeId(const IdType<Tag> &id, const IdType<DsdPhantom> &dsdId)
{
    return IdType<Tag>(globalizeIdText(id.toString(), dsdId.toString()));
}

// The message of a failing status, %1 filled with the id; empty for Okay.
QString validationMessage(ValidationResult status, const QString &id);

// Reads the string member key, expands it and checks it; throws Zan::ConfigurationErrorJP at the
// member's path with the message of the first failing rule.
QString parseGlobalIdText(const Zan::JsonObjWithPath &json, const QString &key, const QString &dsdId, IdCheck check);

template <typename Tag>
IdType<Tag> parseGlobalId(const Zan::JsonObjWithPath &json, const QString &key, const IdType<DsdPhantom> &dsdId,
                          IdCheck check)
{
    return IdType<Tag>(parseGlobalIdText(json, key, dsdId.toString(), check));
}

} // namespace DsdId
