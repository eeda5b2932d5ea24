#include "app/devices/firmware/update.h"
#include "app/devices/krel/window_p.h"
#include "window.h"
