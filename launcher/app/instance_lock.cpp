#include "app/instance_lock.h"

#include <windows.h>

uint32_t folder_hash(const std::wstring& base_dir) {
  uint32_t hash = 0x811C9DC5u;
  for (wchar_t unit : base_dir) {
    if (unit >= L'A' && unit <= L'Z') unit = static_cast<wchar_t>(unit - L'A' + L'a');
    hash ^= static_cast<uint16_t>(unit);
    hash *= 0x01000193u;
  }
  return hash;
}

std::wstring instance_mutex_name(const std::wstring& base_dir) {
  return L"Local\\QuorvaleRecomp-" + std::to_wstring(folder_hash(base_dir));
}

InstanceLock take_instance_lock(const std::wstring& base_dir) {
  const std::wstring name = instance_mutex_name(base_dir);
  HANDLE mutex = CreateMutexW(nullptr, /*bInitialOwner=*/FALSE, name.c_str());
  const DWORD error = GetLastError();
  // A mutex that exists but denies us access belongs to another launcher as
  // surely as one we could open.
  const bool taken = (mutex && error == ERROR_ALREADY_EXISTS) ||
                     (!mutex && error == ERROR_ACCESS_DENIED);
  return {WinHandle(mutex), taken};
}
