#include "platform/HeldName.h"

HeldName::HeldName(QString name)
    : m_name(std::move(name))
{ }

HeldName::~HeldName() = default;

bool HeldName::claim()
{
    return true;
}
