#pragma once

namespace quillmar::platform {
class PrintSpooler;
} // namespace quillmar::platform

namespace quillmar::core {

class Settings;
class Indicators;
class UserMessages;

// What the engine and the output paths work with; owned by the program entry (or a test).
struct Services
{
    Settings& settings;
    Indicators& indicators;
    UserMessages& messages;
    platform::PrintSpooler& spooler;
};

} // namespace quillmar::core
