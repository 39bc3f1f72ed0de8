// The enhancements' environment switches and logs. Each variable is read
// once, at the first call of the hook that owns it; a switch word is -1
// until then, afterwards 0 (off) or 1 (on or armed). Logs stay open for the
// life of the process and are flushed after every line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace enhance {

inline constexpr int8_t kNotRead = -1;

// A test that writes settings exports once a delay has passed, armed by an
// environment value of comma-separated integers ending in the delay in ms.
struct DelayedSettings {
  int8_t state = kNotRead;  // 1 armed, 0 off or done
  int32_t values[5] = {};
  long delay_ms = 0;
  std::clock_t start = 0;
};

// On the first call reads `variable` and arms the test when at least
// `count` values scan (a missing delay is 0); later calls do nothing.
void arm_delayed_settings(DelayedSettings& test, const char* variable, int count);
// While armed and once the delay has passed, copies the values into
// *targets[0..count) in order and disarms.
void apply_delayed_settings(DelayedSettings& test, int32_t* const* targets, int count);

// Opens the file a non-empty environment value names with the given mode;
// null when unset, empty or not openable.
std::FILE* open_log_from_env(const char* variable, const char* mode);

// One formatted line (the format holds its newline), then a flush; nothing
// when the log is not open.
void log_line(std::FILE* log, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace enhance
