// Precompiled: Armadillo is heavy; only the numeric libraries use it.
#pragma once
#include <armadillo>
