#pragma once

class SpoolerSlot;

// Whether an active slot may take part in a start: it names a printer; its spool folder is
// an existing folder and not the root of the system drive; and in PDF mode the same holds
// for its PDF folder. Checked in this order.
bool slotIsValidForStart(const SpoolerSlot& slot);
