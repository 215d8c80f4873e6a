#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quillmar::core {

// Remarks of an output path about a job that went through all the same ("printer X offers
// no paper "Y"; printed on its default paper"), or about a file it left to another path. They
// go to standard error unless the program routes them elsewhere (the window, the history).
void NoteOutput(const QString& text);

// Where notes go from now on; an empty function restores standard error.
void setOutputNoteSink(std::function<void(const QString&)> sink);

// Gathers the notes raised on its thread while it lives (those of one job), so that they can
// be shown with the job's outcome; each note also goes where notes go.
class JobNotes
{
public:
    JobNotes();
    ~JobNotes();
    JobNotes(const JobNotes&) = delete;
    JobNotes& operator=(const JobNotes&) = delete;

    QString joined() const { return m_notes.join(QStringLiteral("; ")); }

private:
    QStringList* m_previous;
    QStringList m_notes;
};

} // namespace quillmar::core
