#include "output/Deflater.h"

#include <libdeflate.h>
#include <new>
#include <stdexcept>

namespace quillmar::output {

// libdeflate compresses a whole buffer at once, which is how the PDF writer hands its
// streams over; at its fastest level it takes less than half of zlib's time at zlib's
// fast levels and packs tighter.
struct Deflater::Stream
{
    libdeflate_compressor* compressor = nullptr;
};

Deflater::Deflater(int level)
    : m_stream(std::make_unique<Stream>())
    , m_level(level)
{
    m_stream->compressor = libdeflate_alloc_compressor(level);
    if (!m_stream->compressor)
        throw std::bad_alloc();
}

Deflater::~Deflater()
{
    libdeflate_free_compressor(m_stream->compressor);
}

void Deflater::compress(std::string_view data, std::string& out)
{
    libdeflate_compressor* compressor = m_stream->compressor;
    out.resize(libdeflate_zlib_compress_bound(compressor, data.size()));
    // The bound leaves room for the whole stream, so nothing but a fault makes it fail.
    const std::size_t size
        = libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), out.size());
    if (size == 0)
        throw std::runtime_error("deflate: stream not finished");
    out.resize(size);
}

} // namespace quillmar::output
