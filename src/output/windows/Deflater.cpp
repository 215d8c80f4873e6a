#include "output/Deflater.h"

#include <QByteArray>

namespace quillmar::output {

// Qt for Windows carries its own zlib, which it does not export: its qCompress sets up a
// compressor for every stream.
struct Deflater::Stream
{
};

Deflater::Deflater(int level)
    : m_level(level)
{ }

Deflater::~Deflater() = default;

void Deflater::compress(std::string_view data, std::string& out)
{
    // qCompress puts the length in front of the zlib stream; PDF wants the stream alone.
    const QByteArray packed = qCompress(
        reinterpret_cast<const uchar*>(data.data()), static_cast<qsizetype>(data.size()), m_level);
    if (packed.size() > 4)
        out.assign(packed.constData() + 4, static_cast<std::size_t>(packed.size() - 4));
    else
        out.clear();
}

} // namespace quillmar::output
