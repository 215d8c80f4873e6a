#pragma once

#include "output/PageLayout.h"
#include "output/TextPages.h"

#include <QString>

// The one way pages of spool text become printed pages, for the printer, the PDF file and
// the preview alike: every page of text as its page RTF document in the slot's font and
// size, read and laid out from the top of a new printed page. Without pages of text there
// is one empty printed page.
void LayOutTextPages(const TTextLines& pages, const QString& fontName, int fontSize,
    const PageGeometry& geometry, FontCollection& fonts, const PageLayout::PageSink& sink);
