#pragma once

#include "support/PclInvoice.h"

// An invoice as an invoicing program writes it for a 24-pin Epson printer: a logo as
// 24-dot bit images (ESC *), the supplier in double width, address lines and a table
// whose columns are placed by absolute horizontal positions (ESC $), amounts
// right-aligned by them, a bold total and a footer in condensed print. A4 portrait, one
// page ending in a form feed. Places and areas as PclInvoice gives them.
namespace EscpInvoice {

PclInvoice::Invoice Make();

} // namespace EscpInvoice
