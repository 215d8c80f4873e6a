#include "ui/AutoStartEntry.h"

#include "core/Settings.h"

#include <utility>

namespace quillmar::ui {

// Where the entry lives and what it holds is each system's own (posix/, windows/).

AutoStartEntry::AutoStartEntry(
    core::Settings& settings, core::UserMessages& messages, QString program, QString folder, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_messages(messages)
    , m_program(std::move(program))
    , m_folder(std::move(folder))
{
    connect(&m_settings, &core::Settings::generalChanged, this, [this] { apply(); });
}

} // namespace quillmar::ui
