#include "app/system/views/topview.h"
#include "app/designer/document/presetmanager.h"
#include "app/devices/krel/window.h"
