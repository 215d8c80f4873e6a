#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace quillmar::platform {
struct ReadinessProofs;
} // namespace quillmar::platform

namespace quillmar::core {
class Settings;
} // namespace quillmar::core

namespace quillmar::engine {
class SpoolManager;
} // namespace quillmar::engine

namespace quillmar::shell {

// What the running manager can use, for each active slot, to prove that a spool file's
// writer has finished with it, as a line per slot; and a warning line for each slot where
// files of other users can be proven finished only by waiting for the settle delay.
// Each pair is (slot, text).
QList<QPair<int, QString>> readinessReport(const core::Settings& settings,
    const engine::SpoolManager& manager, const platform::ReadinessProofs& proofs);

} // namespace quillmar::shell
