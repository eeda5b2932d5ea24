// qel's tables stand below the widget kit and name its roles by number; the numbers must stay the kit's.
#include "qel/presetlibrary/localpresetlibraryglobalmodel.h"
#include "qel/presetlibrary/localpresetlibrarymodel.h"
#include "qel/presetstore/userpresetlistmodel.h"
#include "zangui/delegates/itemroles.h"

// The checks run in the compiler, so a shifted role number stops the build. The casts allow
// enumerators of unrelated enums to be compared by value.
static_assert(int(Qel::LocalPresetLibraryGlobalModel::EditorTypeRole) == int(ZanGui::EditorTypeRole));
static_assert(int(Qel::LocalPresetLibraryGlobalModel::ValueListRole) == int(ZanGui::ValueListRole));
static_assert(int(Qel::UserPresetListModel::EditorTypeRole) == int(ZanGui::EditorTypeRole));
static_assert(int(Qel::UserPresetListModel::ValueListRole) == int(ZanGui::ValueListRole));
// If the numbers drifted apart, a delegate asking for the kit's role would receive other data from
// this model, or none.
static_assert(int(Qel::UserPresetListModel::ContextActionsRole) == int(ZanGui::ContextActionsRole));
static_assert(int(Qel::LocalPresetLibraryModel::EditorTypeRole) == int(ZanGui::EditorTypeRole));
static_assert(int(Qel::LocalPresetLibraryModel::ValueListRole) == int(ZanGui::ValueListRole));
static_assert(int(Qel::LocalPresetLibraryModel::ContextActionsRole) == int(ZanGui::ContextActionsRole));
