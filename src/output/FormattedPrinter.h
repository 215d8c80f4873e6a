#pragma once

#include "core/Services.h"

#include <QString>

// Lays a spool text out in the slot's font, paper and orientation and prints it on the
// printer, or (pdf true) writes it as a PDF file into the slot's PDF folder. Answers true
// when the job was accepted whole or the PDF written whole; throws on failure.
bool PrintFormatted(Services& services, const QString& printer, const QString& path, int slot, bool pdf);
