#pragma once

#include "output/PositionedPage.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace quillmar::output {

// Fill patterns that a PCL job defines itself ("ESC*c#W" with the pattern, its ID the one
// "ESC*c#G" gave), kept by ID until deleted ("ESC*c#Q") or, when temporary, until a reset.
// A pattern fills an area as tiles of its dots, laid from the pattern reference point:
// set dots print black, the others leave the page as it is.

struct PclPattern
{
    int width = 0;
    int height = 0;
    double dpi = 300; // format 0 prints at 300 dots to the inch; format 20 gives its own
    std::string bits; // rows of (width + 7) / 8 bytes, most significant bit first
    bool permanent = false;
};

class PclPatterns
{
public:
    // All patterns of a job together; what lies beyond is not kept.
    static constexpr std::size_t MaxBytes = 8u << 20;

    // A pattern for the ID; empty, or what kept it from being read, in words.
    std::string define(int id, std::string_view data);
    const PclPattern* pattern(int id) const;
    // "ESC*c#Q": 0 deletes all, 1 the temporary ones, 2 the one of the ID; 4 and 5 make it
    // temporary or permanent.
    void control(int command, int id);

private:
    void remove(std::map<int, PclPattern>::iterator pattern);

    std::map<int, PclPattern> m_patterns;
    std::size_t m_bytes = 0;
};

// The area filled with the pattern's tiles laid from originX, originY (points on the
// sheet), as a picture; false when it would take more than `budget` bytes.
bool TilePclPattern(const PclPattern& pattern, const PositionedArea& area, double originX, double originY,
    std::size_t budget, PositionedRaster& out);

} // namespace quillmar::output
