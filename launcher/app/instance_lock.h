// One launcher per release folder: a named mutex derived from the folder.
#pragma once

#include <cstdint>
#include <string>

#include "core/win_handle.h"

// 32-bit FNV-1a over the folder's UTF-16 units, A-Z lower-cased first, so
// that one folder spelt in other letter cases gives one name.
uint32_t folder_hash(const std::wstring& base_dir);

// "Local\QuorvaleRecomp-<hash in decimal>".
std::wstring instance_mutex_name(const std::wstring& base_dir);

struct InstanceLock {
  WinHandle mutex;        // kept open for the whole run
  bool already_running;  // another launcher holds this folder's mutex
};
InstanceLock take_instance_lock(const std::wstring& base_dir);
