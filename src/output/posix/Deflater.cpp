#include "output/Deflater.h"

#include <new>
#include <stdexcept>
#include <zlib.h>

namespace quillmar::output {

struct Deflater::Stream
{
    z_stream z {};
};

Deflater::Deflater(int level)
    : m_stream(std::make_unique<Stream>())
    , m_level(level)
{
    if (deflateInit(&m_stream->z, level) != Z_OK)
        throw std::bad_alloc();
}

Deflater::~Deflater()
{
    deflateEnd(&m_stream->z);
}

void Deflater::compress(std::string_view data, std::string& out)
{
    z_stream& z = m_stream->z;
    if (data.size() > 0x7FFFFFFFU)
        throw std::length_error("zlib: stream too large");
    if (deflateReset(&z) != Z_OK)
        throw std::runtime_error("zlib: compressor not usable");
    out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // deflateBound leaves room for the whole stream, so one call finishes it.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("zlib: stream not finished");
    out.resize(z.total_out);
}

} // namespace quillmar::output
