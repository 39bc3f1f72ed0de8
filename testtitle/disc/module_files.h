// Which file of the test disc's files/dll folder holds which relocatable
// module. The names are the ones the launcher pins, in its order; the ids
// are the module ids of the game layout; which name holds which id is our
// own choice for the test title, fixed here for every tool that needs it.
#pragma once

#include <array>
#include <cstdint>

namespace testtitle {

struct ModuleFile {
  const char* name;  // in files/dll
  uint32_t id;
};

inline constexpr std::array<ModuleFile, 8> kModuleFiles = {{
    {"QZUSED.rel", 8},
    {"QZUSOP.rel", 5},
    {"QZUSPF.rel", 7},
    {"QZUSS1.rel", 1},
    {"QZUSS2.rel", 2},
    {"QZUSS4.rel", 3},
    {"QZUSS5.rel", 4},
    {"QZUSTT.rel", 6},
}};

}  // namespace testtitle
