#pragma once

namespace quillmar::platform {

// What this process can use, beyond the kernel's close events of a watched folder, to
// prove that a spool file's writer has finished with it. A lease on a file of another
// owner needs CAP_LEASE; the open files of every process need CAP_SYS_PTRACE and a /proc
// that shows every process. Root usually has both; a service user only what its unit
// grants.
struct ReadinessProofs
{
    bool leaseOnEveryFile = false; // a lease also on other owners' files
    bool seesEveryProcess = false; // the open files of every process under /proc
    // The system itself refuses an open that shares nothing while any process has the
    // file open (Windows): proof enough for every file, whoever wrote it.
    bool openSharingNothing = false;
};

ReadinessProofs readinessProofs();

// Whether /proc hides the processes of other users from this process (mounted with
// hidepid, as systemd's ProtectProc= does), so that a look through it misses them
// without noticing.
bool procHidesOtherProcesses();

} // namespace quillmar::platform
