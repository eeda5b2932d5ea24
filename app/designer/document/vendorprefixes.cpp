/*
 * Looks up vendor prefixes in one constant table, which serves both functions.
 */
#include "app/designer/document/vendorprefixes.h"

#include <algorithm>
#include <iterator>

namespace {

struct VendorPrefix
{
    int vendorId;
    const char *prefix;
};

// The one table of vendor prefixes; vendors absent here have none.
constexpr VendorPrefix Prefixes[] = {
    {0, "zelvo"},
    {2, "arvena"},
    {3, "kestrel"},
};

} // namespace

QString vendorPrefix(int vendorId)
{
    const auto found = std::find_if(std::begin(Prefixes), std::end(Prefixes),
                                    [vendorId](const VendorPrefix &entry) { return entry.vendorId == vendorId; });
    // Id 2 gives "arvena", while id 1 is not in the table and gives an empty string.
    return found == std::end(Prefixes) ? QString() : QString::fromLatin1(found->prefix);
}

QVector<int> prefixedVendorIds()
{
    QVector<int> ids;
    for (const VendorPrefix &entry : Prefixes)
        ids.append(entry.vendorId);
    // Sorting here keeps the promised order whatever the order of the table.
    std::sort(ids.begin(), ids.end());
    return ids;
}
