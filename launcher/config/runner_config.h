// The runner's configuration files under user\, rewritten before every start.
#pragma once

#include <string>

#include "config/game_settings.h"

// Writes every file and edit, each even when an earlier one failed; true
// when all of them succeeded.
bool write_runner_config(const GameSettings& settings);

// The default controller profile (resource 201); empty when it is missing.
std::string default_controller_profile();

// config.ini as written when the runner has none yet.
extern const char kDefaultRunnerIni[];
