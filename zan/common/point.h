#pragma once

namespace Zan {

// A point or an offset in space; metres inside the acoustic model.
struct Point
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Point operator+(const Point &a, const Point &b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point operator-(const Point &a, const Point &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline bool operator==(const Point &a, const Point &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Point &a, const Point &b) { return !(a == b); }

} // namespace Zan
