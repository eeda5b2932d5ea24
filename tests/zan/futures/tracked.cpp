/*
 * Defines the one count of live objects that all tests share.
 */
#include "futuretesting.h"

std::atomic<int> Tracked::live{0};
