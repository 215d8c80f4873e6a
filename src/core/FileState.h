#pragma once

namespace quillmar::core {

// Where a spool file is on its way through the manager, as its status row holds it. The
// window, the tray and the log show it in words (StateWords.h); nothing decides by those.
enum class FileState {
    BeingAdded, // its writer is not done with it yet (or it is no file yet: a folder)
    Ready, // finished, waiting for its job
    // Finished, in a slot that shows each file first or asks for its printer: it waits until
    // the user decides what becomes of it, and is neither printed nor deleted meanwhile.
    AwaitingUser,
    Printing, // its job runs
    Printed, // printed (or written as PDF) and gone from the folder
    Failed, // its job failed; it stays and is tried again
    Cancelled, // called off by Stop while it printed; it stays for the next start
    // Printed, but the file could not be deleted afterwards: it is not printed again while it
    // stays as it is.
    PrintedNotRemoved,
    // A link, FIFO, socket or device node, or (when running as root) a file that the folder's
    // writers cannot have put there: never opened for printing.
    NotAPlainFile,
};

// What became of one spool file in the end: printed (or written as PDF), failed, set aside
// by the user, or called off by Stop.
enum class OutcomeResult { Printed, Failed, Skipped, Cancelled };

} // namespace quillmar::core
