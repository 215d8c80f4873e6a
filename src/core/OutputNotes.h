#pragma once

#include <QString>

#include <functional>

// Remarks of an output path about a job that went through all the same ("printer X offers
// no paper "Y"; printed on its default paper"), or about a file it left to another path. They
// go to standard error unless the program routes them elsewhere (the window, the history).
void NoteOutput(const QString& text);

// Where notes go from now on; an empty function restores standard error.
void setOutputNoteSink(std::function<void(const QString&)> sink);
