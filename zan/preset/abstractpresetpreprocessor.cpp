#include "zan/preset/abstractpresetpreprocessor.h"

namespace Zan {

AbstractPresetPreprocessor::~AbstractPresetPreprocessor() = default;

} // namespace Zan
