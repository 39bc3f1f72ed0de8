// The setup's progress dialog: a task dialog with a bar over 0..1000 and a
// Cancel button that asks the worker to stop and keeps the dialog open
// until the worker has cleaned up.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "setup_job.h"

namespace {

constexpr int kProgressRange = 1000;
constexpr int kLauncherIcon = 101;
constexpr int kShowingCancelling = -2;

const wchar_t* const kStageTexts[] = {L"Checking your disc...", L"Copying the game files...",
                                      L"Finishing..."};

// What the content line shows now: a stage, or kShowingCancelling.
int g_shown = -1;

void set_content(HWND window, const wchar_t* text) {
  SendMessageW(window, TDM_SET_ELEMENT_TEXT, TDE_CONTENT, reinterpret_cast<LPARAM>(text));
}

}  // namespace

HRESULT CALLBACK setup_progress_callback(HWND window, UINT notification, WPARAM wparam,
                                         LPARAM /*lparam*/, LONG_PTR reference) {
  SetupProgress& progress = *reinterpret_cast<SetupProgress*>(reference);
  switch (notification) {
    case TDN_CREATED:
      SendMessageW(window, TDM_SET_PROGRESS_BAR_RANGE, 0, MAKELPARAM(0, kProgressRange));
      break;
    case TDN_BUTTON_CLICKED:
      // Cancel (also Esc and the close box) only asks the worker to stop;
      // the dialog closes once the worker reports that it has finished.
      if (wparam == IDCANCEL && !progress.finished.load()) {
        progress.cancel_requested.exchange(1);
        return S_FALSE;
      }
      break;
    case TDN_TIMER: {
      if (progress.finished.load()) {
        SendMessageW(window, TDM_CLICK_BUTTON, IDCANCEL, 0);
        break;
      }
      const double total = static_cast<double>(std::max<uint64_t>(progress.bytes_total.load(), 1));
      const double fraction = static_cast<double>(progress.bytes_done.load()) / total;
      const int bar = static_cast<int>(std::min(1000.0, fraction * kProgressRange));
      SendMessageW(window, TDM_SET_PROGRESS_BAR_POS, bar, 0);
      if (progress.cancelling()) {
        if (g_shown != kShowingCancelling) set_content(window, L"Cancelling...");
        g_shown = kShowingCancelling;
      } else if (const int stage = std::clamp(progress.stage.load(), 0, 2); stage != g_shown) {
        g_shown = stage;
        set_content(window, kStageTexts[stage]);
      }
      break;
    }
    default:
      break;
  }
  return S_OK;
}

bool show_setup_progress(SetupProgress& progress) {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hInstance = GetModuleHandleW(nullptr);
  config.dwFlags = TDF_SHOW_PROGRESS_BAR | TDF_CALLBACK_TIMER;
  config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
  config.pszWindowTitle = L"Quorvale Recomp";
  config.pszMainIcon = MAKEINTRESOURCEW(kLauncherIcon);
  config.pszMainInstruction = L"Setting up Quorvale";
  config.pszContent = kStageTexts[0];
  config.pszFooter = L"This takes about half a minute and only happens once.";
  config.pfCallback = setup_progress_callback;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(&progress);
  return SUCCEEDED(TaskDialogIndirect(&config, nullptr, nullptr, nullptr));
}
