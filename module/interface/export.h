// Marks the names the runner binds. Everything else in the module is hidden
// (-fvisibility=hidden natively; on Windows only dllexport names are exported).
#pragma once

#if defined(_WIN32)
#define QV_EXPORT extern "C" __declspec(dllexport)
#else
#define QV_EXPORT extern "C" __attribute__((visibility("default")))
#endif
