#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillmar::output {

// Compresses one stream after another into zlib format (as PDF's FlateDecode reads it), at
// one fast level. Where the compressor is used directly (libdeflate), one serves every
// stream, so that a document of a thousand pages does not set up (and clear) a thousand.
class Deflater
{
public:
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Replaces out by the compressed data.
    void compress(std::string_view data, std::string& out);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    int m_level;
};

} // namespace quillmar::output
