#pragma once

#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"

#include <QString>

#include <memory>

namespace ImgcoreSupport {

// One repository of the built-in descriptions for the whole test program.
inline const TestRepository &repository()
{
    static const TestRepository *repo = new TestRepository;
    return *repo;
}

inline std::unique_ptr<Zan::DPreset> emptyPreset(Zan::PresetTypeId id)
{
    return std::unique_ptr<Zan::DPreset>(repository().createEmptyPreset(id));
}

// The message of the TreeImportFailure f throws; empty when it throws none.
template <typename F>
QString importFailureOf(F &&f)
{
    try {
        f();
    } catch (const Zan::TreeImportFailure &e) {
        return e.message();
    }
    return QString();
}

} // namespace ImgcoreSupport
