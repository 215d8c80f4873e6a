#pragma once

#include <string>
#include <string_view>

namespace quillmar::output {

// The bytes a reader held back from the last piece of a job (a command cut by its end)
// joined with the next piece; storage keeps them while they are read, and hold is emptied.
inline std::string_view JoinHeld(std::string& hold, std::string_view in, std::string& storage)
{
    if (hold.empty())
        return in;
    storage = std::move(hold);
    storage.append(in);
    hold.clear();
    return storage;
}

// Keeps the rest of a piece, from pos on, for the next piece: the start of a command that the
// piece's end cut short. Only while more is to come, and only when it is shorter than limit
// (no such command is longer); else its bytes are dropped.
inline void HoldCutCommand(
    std::string& hold, std::string_view in, std::size_t pos, bool final, std::size_t limit)
{
    if (!final && in.size() - pos < limit)
        hold.assign(in.substr(pos));
}

} // namespace quillmar::output
