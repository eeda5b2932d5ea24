#include "app/devices/firmware/update.h"
