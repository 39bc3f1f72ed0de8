/*
 * Joins the generated digests with the module paths and hashes the extracted program files against
 * them, stopping at the first mismatch.
 */
#include "pinned_digests.h"

#include <filesystem>

#include "pinned_digests_generated.h"
#include "sha256.h"

// The order is binding: entry i belongs to entry i of kPinnedModuleDigests.
const std::array<const wchar_t*, 8> kPinnedModulePaths{
    L"files\\dll\\QZUSED.rel", L"files\\dll\\QZUSOP.rel", L"files\\dll\\QZUSPF.rel",
    L"files\\dll\\QZUSS1.rel", L"files\\dll\\QZUSS2.rel", L"files\\dll\\QZUSS4.rel",
    L"files\\dll\\QZUSS5.rel", L"files\\dll\\QZUSTT.rel",
};

const PinnedDigests& pinned_digests() {
  // Built once, on the first call, so the returned reference stays valid for later callers.
  static const PinnedDigests digests = [] {
    PinnedDigests d{kPinnedDiscImage, kPinnedMainDol, {}, kPinnedCoinTexture};
    for (size_t i = 0; i < d.modules.size(); ++i) {
      d.modules[i] = {kPinnedModulePaths[i], kPinnedModuleDigests[i]};
    }
    return d;
  }();
  return digests;
}

namespace {

std::wstring under(const std::wstring& folder, const std::wstring& relative) {
  return (std::filesystem::path(folder) / relative).wstring();
}

}  // namespace

std::wstring verify_pinned_files(const std::wstring& staging, const PinnedDigests& pinned) {
  // The comparison is on text, so both sides must be lowercase hex.
  if (sha256_file(under(staging, L"sys\\main.dol")) != pinned.main_dol) {
    return L"main.dol does not match the pinned hash.";
  }
  for (const PinnedFile& file : pinned.modules) {
    if (sha256_file(under(staging, file.relative_path)) != file.sha256) {
      return file.relative_path + L" does not match the pinned hash.";
    }
  }
  return {};
}
