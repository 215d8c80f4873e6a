#pragma once

namespace quillmar::platform {
class SpoolFile;
} // namespace quillmar::platform

namespace quillmar::output {

// Whether the spool file's ESC/P places its marks itself: the head moved to positions of
// its own, bit images, raster graphics or barcodes, double height or proportional spacing
// (read from the start through its handle). Such a job is drawn as the printer draws it
// (LayOutPositionedPages with EscpPageReader); a job of lines of text keeps the line
// layout in the slot's font.
bool EscpPlacesMarks(const platform::SpoolFile& file);

} // namespace quillmar::output
