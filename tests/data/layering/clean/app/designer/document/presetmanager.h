#pragma once
#include "app/common/prompter.h"
