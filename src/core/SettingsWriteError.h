#pragma once

#include <stdexcept>

namespace quillmar::core {

// A write of the settings file that the system refused: "Unable to write to <full path>".
class SettingsWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace quillmar::core
