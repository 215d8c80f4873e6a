#pragma once

#include <QList>
#include <QPair>
#include <QString>

class Settings;
class SpoolManager;
struct ReadinessProofs;

// What the running manager can use, for each active slot, to prove that a spool file's
// writer has finished with it, as a line per slot; and a warning line for each slot where
// files of other users can be proven finished only by waiting for the settle delay.
// Each pair is (slot, text).
QList<QPair<int, QString>> readinessReport(
    const Settings& settings, const SpoolManager& manager, const ReadinessProofs& proofs);
