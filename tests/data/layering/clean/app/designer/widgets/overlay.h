#pragma once
#include "app/designer/document/presetmanager.h"
