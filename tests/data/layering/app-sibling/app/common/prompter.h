#pragma once
#include "app/logging.h"
#include "zan/binary/jov/image.h"
