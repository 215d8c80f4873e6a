#pragma once

#include <QString>

namespace quillmar::core {

// One step along a settings file's chain of links, as this system sees links and who made
// them (ResolveSettingsLink walks the chain).
struct SettingsLinkStep
{
    bool isLink = false; // false: the path is the file itself (or nothing at all)
    QString target; // where the link leads; empty when it cannot be read
    QString refusal; // set when the link may not be followed, in words for the user
};

SettingsLinkStep StepSettingsLink(const QString& path);

} // namespace quillmar::core
