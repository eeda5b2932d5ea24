#pragma once

#include <QString>

// The short text a vendor's product lines begin with; empty for a vendor without one (255, "not set",
// included). Built-in product lines that begin with a point get it in front.
QString vendorPrefix(int vendorId);
