/*
 * Here a HeldName only keeps its name, and claim always succeeds.
 */
#include "platform/HeldName.h"

namespace quillmar::platform {

HeldName::HeldName(QString name)
    : m_name(std::move(name))
{ }

HeldName::~HeldName() = default;

bool HeldName::claim()
{
    return true;
}

} // namespace quillmar::platform
