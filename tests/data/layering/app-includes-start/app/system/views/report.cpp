#include "app/start/main.h"
