#pragma once

#include <QString>

namespace quillmar::core {

// Messages to the user: a modal box in the window, a line on standard error when headless.
// The call returns when the user has seen the message.
class UserMessages
{
public:
    virtual ~UserMessages() = default;
    virtual void showMessage(const QString& text) = 0;
};

} // namespace quillmar::core
