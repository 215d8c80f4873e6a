#pragma once

namespace quillmar::engine {

// A test hook: the tests of "no crash prints a file twice" end the program with SIGKILL at
// a named step of a job, given by QUILLMAR_TEST_KILL_AT. Without it nothing happens.
//   created   the server made the job and the journal has its number; nothing sent yet
//   sent      every byte of the job is sent; the job is not handed over yet
//   closed    the server accepted the job whole; the journal does not know yet
//   accepted  the journal knows the job was accepted; the file is still there
//   removed   the file is gone; the journal still remembers it
void CrashPoint(const char* step);

} // namespace quillmar::engine
