// bench_input: the inputs of the whole-process benchmarks (bench/run-*.sh), and what their
// outputs must hold.
//
//   bench_input raw FILE MEGABYTES   a DOS print text, and FILE.expected with the bytes a raw
//                                    job of it carries (every CR LF CR in each block of 2048
//                                    bytes repaired to CR LF, as raw printing does)
//   bench_input text FILE PAGES      pages of 66 lines of 80 columns, CR LF, form feeds
//   bench_input lines PAGES          the lines of that text, one a line (what pdftotext must find)
//   bench_input files DIR COUNT      COUNT one-page spool files SP000000.TXT ... in DIR
//   bench_input report FILE RECORDS  a report job for examples/factuur.qrl with RECORDS
//                                    detail records

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int LinesPerPage = 66;
constexpr std::size_t RepairBlock = 2048;

// Line l of page p (both from 0): 80 columns, unique by its numbers.
std::string textLine(int p, int l)
{
    static const std::string words
        = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor ";
    char head[16];
    std::snprintf(head, sizeof head, "%5d%3d ", p + 1, l + 1);
    std::string line = head;
    while (line.size() < 80)
        line += words[(line.size() + static_cast<std::size_t>(p + l)) % words.size()];
    return line;
}

// Every CR LF CR of the block becomes CR LF, scanning on after each, up to the first zero.
std::string repaired(const std::string& block)
{
    std::string out;
    const std::size_t end = std::min(block.find('\0'), block.size());
    std::size_t i = 0;
    while (i < end) {
        if (i + 2 < end && block.compare(i, 3, "\r\n\r") == 0) {
            out += "\r\n";
            i += 3;
        } else {
            out += block[i++];
        }
    }
    return out + block.substr(end);
}

bool writeRaw(const char* path, long megabytes)
{
    std::string chunk;
    for (int line = 0; chunk.size() < (std::size_t { 1 } << 20); ++line) {
        char text[80];
        std::snprintf(text, sizeof text, "%06d  Artikel  %s 12,50", line, std::string(50, 'x').c_str());
        chunk += text;
        chunk += line % 60 == 59 ? "\r\n\x0c" : line % 97 == 0 ? "\r\n\r" : "\r\n";
    }
    chunk.resize(std::size_t { 1 } << 20);
    std::ofstream spool(path, std::ios::binary);
    std::ofstream expected(std::string(path) + ".expected", std::ios::binary);
    for (long m = 0; m < megabytes; ++m) {
        spool.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        for (std::size_t at = 0; at < chunk.size(); at += RepairBlock) {
            const std::string block = repaired(chunk.substr(at, RepairBlock));
            expected.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    return spool.good() && expected.good();
}

bool writeText(const char* path, int pages)
{
    std::ofstream file(path, std::ios::binary);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            file << '\f';
        for (int l = 0; l < LinesPerPage; ++l)
            file << textLine(p, l) << "\r\n";
    }
    return file.good();
}

bool writeFiles(const std::string& folder, int count)
{
    const std::string page = "Factuur 2024-0001\r\nRegel een\r\nRegel twee\r\n\f";
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/SP%06d.TXT", i);
        std::ofstream file(folder + name, std::ios::binary);
        file << page;
        if (!file.good())
            return false;
    }
    return true;
}

bool writeReport(const char* path, long records)
{
    std::ofstream job(path, std::ios::binary);
    job << "{RBUILDER:factuur.qrl}\r\n{HOOFDVELDEN}\r\n[KLANT] 40\r\n[FACTUURNR] 12\r\n[DATUM] 10\r\n"
           "[TOTAAL] 12\r\n{EINDEHOOFDVELDEN}\r\n{DETAILVELDEN}\r\n[ARTIKEL] 12\r\n[OMSCHRIJVING] 50\r\n"
           "[AANTAL] 6\r\n[PRIJS] 10\r\n[BEDRAG] 12\r\n{EINDEDETAILVELDEN}\r\n{HOOFDDATA}\r\n"
           "[KLANT] Bakkerij Van Dijk\r\n[FACTUURNR] 2024-0173\r\n[DATUM] 14-03-2024\r\n"
           "[TOTAAL] 123.456,78\r\n{EINDEHOOFDDATA}\r\n";
    for (long i = 0; i < records; ++i)
        job << "{DETAILDATA}\r\n[ARTIKEL] ART-" << i << "\r\n[OMSCHRIJVING] Kopieerpapier A4 80 g/m2, pak "
            << i % 500 << " vel\r\n[AANTAL]     12\r\n[PRIJS]       4,95\r\n[BEDRAG]       59,40\r\n"
            << "{EINDEDETAILDATA}\r\n";
    job << "{EINDERAPPORT}\r\n";
    return job.good();
}

int usage()
{
    std::fprintf(stderr,
        "bench_input raw FILE MB | text FILE PAGES | lines PAGES | files DIR COUNT | "
        "report FILE RECORDS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "lines" && argc == 3) {
        for (int p = 0; p < std::atoi(argv[2]); ++p) {
            for (int l = 0; l < LinesPerPage; ++l)
                std::printf("%s\n", textLine(p, l).c_str());
        }
        return 0;
    }
    if (argc != 4)
        return usage();
    const long n = std::atol(argv[3]);
    bool ok = false;
    if (what == "raw")
        ok = writeRaw(argv[2], n);
    else if (what == "text")
        ok = writeText(argv[2], static_cast<int>(n));
    else if (what == "files")
        ok = writeFiles(argv[2], static_cast<int>(n));
    else if (what == "report")
        ok = writeReport(argv[2], n);
    else
        return usage();
    if (!ok)
        std::fprintf(stderr, "bench_input: cannot write %s\n", argv[2]);
    return ok ? 0 : 1;
}
