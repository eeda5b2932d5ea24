#pragma once
#include "../../devices/firmware/update.h"
