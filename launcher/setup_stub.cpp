// Stand-in for the setup job until setup/ is built: it says so plainly.
#include "core/log.h"
#include "setup_entry.h"

std::wstring run_setup(const std::wstring&) {
  return L"Setting the game up from a disc image is not built yet.";
}

std::optional<std::wstring> choose_disc_image() {
  report_message(L"Choosing a disc image is not built yet.", false);
  return std::nullopt;
}
