#pragma once
#include "zan/common/bytes.h"
#include "zan/binary/family.h"
