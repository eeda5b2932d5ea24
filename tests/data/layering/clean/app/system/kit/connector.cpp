#include "app/system/kit/connector.h"
#include "app/designer/widgets/overlay.h"
#include "app/devices/krel/window.h"
