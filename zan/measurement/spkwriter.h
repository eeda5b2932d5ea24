#pragma once

#include "zan/response/samplingmetadata.h"

#include <complex>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class QByteArray;

namespace Zan {

class SpkSaveFileStream;

// Writes a .spk file: the header in the constructor, then one block per call of write(). Every failure is
// a Zan::SpkWriteError, so nothing reports success when nothing was written.
//
// A writer made from a path writes through a save file: the previous file stays until commit() replaces
// it. Callers that must know the outcome call commit(); a writer destroyed without it commits on its own
// (logging a failure as a warning), except while an exception unwinds or after a failed write, when the
// previous file is kept.
class SpkWriter
{
public:
    // Throws "Could not open <path> for writing." when the save file cannot be created.
    SpkWriter(const std::string &path, const SamplingMetaData &meta, std::uint8_t nChannels);
    // Writes to a stream the caller shares (e.g. a string stream whose bytes go into a database).
    SpkWriter(std::shared_ptr<std::ostream> stream, const SamplingMetaData &meta, std::uint8_t nChannels);
    // Writes the 256 header bytes of an existing file again, with nChannels as its channel count; the
    // grid is taken from the header. Throws when origHeader is not 256 bytes long.
    SpkWriter(std::shared_ptr<std::ostream> stream, const std::string &origHeader, std::uint8_t nChannels);
    ~SpkWriter();

    SpkWriter(const SpkWriter &) = delete;
    SpkWriter &operator=(const SpkWriter &) = delete;

    SamplingMetaData meta() const { return _meta; }

    // Appends one channel block; spectrum must hold exactly meta().nSamples() values (checked, nothing
    // is written otherwise).
    void write(const std::vector<std::complex<float>> &spectrum);
    // Appends count zero bytes.
    void writeZeros(unsigned long count);

    // Flushes; a path writer then replaces the file. Throws when that fails. Later writes are refused.
    void commit();

private:
    void init(std::uint8_t nChannels);
    void initFromOrigHeader(std::string header, std::uint8_t nChannels);
    void put(const QByteArray &bytes);

    std::shared_ptr<std::ostream> m_stream;
    SamplingMetaData _meta;
    SpkSaveFileStream *m_saveFile = nullptr; // m_stream itself when writing to a path
    std::string m_path;
    bool m_failed = false;
    bool m_committed = false;
    int m_uncaughtAtStart;
};

} // namespace Zan
