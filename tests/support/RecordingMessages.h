#pragma once

#include "core/UserMessages.h"

#include <QStringList>

// Messages to the user, kept in order instead of shown.
class RecordingMessages : public UserMessages
{
public:
    void showMessage(const QString& text) override { shown.append(text); }
    QStringList shown;
};
