#pragma once
#include "app/system/kit/connector.h"
