#pragma once

#include "output/MonoBitmap.h"

#include <array>
#include <optional>
#include <string_view>

namespace quillmar::output {

// ESC/P bit images: columns of 8, 24 or 48 dots (one, three or six bytes, the top dot in
// the most significant bit of the first byte), in the densities of "ESC * m" on 24-pin
// and ESC/P2 printers. "ESC K/L/Y/Z" use the densities "ESC ? c m" assigned to them, at
// first 0, 1, 2 and 3; "ESC ^ m" is the 9-dot graphics of 9-pin printers (two bytes a
// column, the ninth dot in the top bit of the second).
struct EscpBitDensity
{
    int dotsHigh = 8; // 8, 24 or 48; 9 for ESC ^
    double dpiX = 60;
    double dpiY = 60;

    std::size_t bytesPerColumn() const { return dotsHigh == 9 ? 2 : static_cast<std::size_t>(dotsHigh) / 8; }
};

// The density of "ESC * m"; none for a mode the printers do not know.
std::optional<EscpBitDensity> EscpBitImageDensity(int mode);
// The density of "ESC ^ m" (0 single, 1 double density).
std::optional<EscpBitDensity> EscpNineDotDensity(int mode);

// Which "ESC *" mode each of ESC K, L, Y and Z stands for.
class EscpBitImageModes
{
public:
    // ESC K, L, Y, Z give their mode; other letters none.
    std::optional<int> modeOf(char command) const;
    // "ESC ? c m": c is one of K, L, Y, Z, m a mode of "ESC *"; false (nothing changes)
    // otherwise.
    bool assign(char command, int mode);
    void reset() { m_modes = { 0, 1, 2, 3 }; }

private:
    std::array<int, 4> m_modes = { 0, 1, 2, 3 };
};

// The picture of `columns` columns of data in the density (columns missing from data are
// white). False when the picture would pass MonoBitmap's limits.
bool DecodeEscpBitImage(
    const EscpBitDensity& density, std::size_t columns, std::string_view data, MonoBitmap& out);

} // namespace quillmar::output
