#pragma once

#include <QString>
#include <QVector>

// The short text a vendor's product lines begin with; empty for a vendor without one (255, "not set",
// included). Built-in product lines that begin with a point get it in front.
QString vendorPrefix(int vendorId);

// The vendors that have a prefix, in increasing id order.
QVector<int> prefixedVendorIds();
