#pragma once

// Builds little-endian byte strings for the hand-made measurement files of the tests.

#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace MeasTest {

class Bytes
{
public:
    Bytes &u8(std::uint8_t v) { m_data.push_back(char(v)); return *this; }
    Bytes &u16(std::uint16_t v) { return raw(v); }
    Bytes &u32(std::uint32_t v) { return raw(v); }
    Bytes &i32(std::int32_t v) { return raw(v); }
    Bytes &f32(float v) { return raw(v); }
    Bytes &f64(double v) { return raw(v); }
    Bytes &zeros(std::size_t n) { m_data.append(n, '\0'); return *this; }
    Bytes &text(const std::string &t) { m_data += t; return *this; }
    // Pads with zeros up to the given total length.
    Bytes &padTo(std::size_t length)
    {
        if (m_data.size() < length)
            m_data.append(length - m_data.size(), '\0');
        return *this;
    }
    // The real parts, then the imaginary parts (a .spk channel block).
    Bytes &spkChannel(const std::vector<std::complex<float>> &values)
    {
        for (const auto &v : values)
            f32(v.real());
        for (const auto &v : values)
            f32(v.imag());
        return *this;
    }

    const std::string &str() const { return m_data; }
    std::size_t size() const { return m_data.size(); }

private:
    template <typename T>
    Bytes &raw(T v)
    {
        // The tests run on little-endian hosts only, as the program does.
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        m_data.append(b, sizeof(T));
        return *this;
    }

    std::string m_data;
};

inline std::unique_ptr<std::istream> streamOf(const std::string &bytes)
{
    return std::make_unique<std::istringstream>(bytes, std::ios::binary);
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline std::uint32_t bitsOf(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

} // namespace MeasTest
