#pragma once

#include <string>
#include <string_view>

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
