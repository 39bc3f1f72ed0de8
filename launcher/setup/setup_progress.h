// The record the setup thread and the progress dialog share, and the
// exception the hash and copy loops throw when the player cancels.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

struct SetupProgress {
  std::atomic<uint64_t> bytes_done{0};   // bytes hashed and copied so far
  std::atomic<uint64_t> bytes_total{1};  // expected bytes in all
  std::atomic<int32_t> stage{0};         // 0 checking, 1 copying, 2 finishing
  std::atomic<uint8_t> cancel_requested{0};
  std::atomic<uint8_t> finished{0};      // set last by the worker
  std::wstring error;                    // read only after the worker is joined

  bool cancelling() const { return cancel_requested.load(std::memory_order_relaxed) != 0; }
};

class Cancelled : public std::runtime_error {
 public:
  Cancelled() : std::runtime_error("cancelled") {}
};
