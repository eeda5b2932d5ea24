#include <bench/quietapplication.h>
