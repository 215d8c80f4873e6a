#pragma once

#include "output/PageLayout.h"

class QPainter;

namespace quillmar::output {

// Paints a laid-out page with a QPainter whose units are points (scale the painter for
// other devices), for previews and other paint devices. Same glyphs, same places as in
// the PDF.
void PaintPage(QPainter& painter, const LaidOutPage& page);

} // namespace quillmar::output
