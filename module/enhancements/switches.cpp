/*
 * Turns environment variables into one-shot delayed settings writes and into log files. Arming
 * parses the text and starts a clock; later apply calls poll it, and the first one past the delay
 * copies the values and disarms.
 */
#include "enhancements/switches.h"

#include <cstdarg>
#include <cstdlib>

namespace enhance {

namespace {

int scan_values(const char* text, DelayedSettings& t, int count) {
  int32_t* v = t.values;
  if (count == 5) return std::sscanf(text, "%d,%d,%d,%d,%d,%ld", &v[0], &v[1], &v[2], &v[3], &v[4], &t.delay_ms);
  return std::sscanf(text, "%d,%d,%d,%d,%ld", &v[0], &v[1], &v[2], &v[3], &t.delay_ms);
}

bool delay_passed(const DelayedSettings& t) {
  // On POSIX std::clock counts processor time, so time the process spends sleeping does not count
  // toward the delay.
  const long long elapsed_ms = static_cast<long long>(std::clock() - t.start) * 1000 / CLOCKS_PER_SEC;
  return elapsed_ms >= t.delay_ms;
}

}  // namespace

void arm_delayed_settings(DelayedSettings& test, const char* variable, int count) {
  if (test.state != kNotRead) return;
  test.state = 0;
  test.delay_ms = 0;
  // With count 4, "1,0,0,0" arms with delay 0, while "1,0,0" scans three values and leaves the
  // state 0, never parsed again.
  if (const char* text = std::getenv(variable); text && scan_values(text, test, count) >= count) {
    test.state = 1;
    test.start = std::clock();
  }
}

void apply_delayed_settings(DelayedSettings& test, int32_t* const* targets, int count) {
  if (test.state != 1 || !delay_passed(test)) return;
  for (int i = 0; i < count; ++i) *targets[i] = test.values[i];
  test.state = 0;
}

std::FILE* open_log_from_env(const char* variable, const char* mode) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return nullptr;
  return std::fopen(path, mode);
}

void log_line(std::FILE* log, const char* format, ...) {
  if (!log) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(log, format, args);
  va_end(args);
  std::fflush(log);
}

}  // namespace enhance
