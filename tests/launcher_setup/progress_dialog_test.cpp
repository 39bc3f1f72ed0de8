// The progress dialog's callback, driven by hand against a window that
// records the task-dialog messages it is sent.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/setup_job.h"

namespace {

struct Sent {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::wstring text;  // of TDM_SET_ELEMENT_TEXT
};
std::vector<Sent> g_sent;

LRESULT CALLBACK record(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_USER) {
    g_sent.push_back({message, wparam, lparam,
                      message == TDM_SET_ELEMENT_TEXT ? reinterpret_cast<const wchar_t*>(lparam) : L""});
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class ProgressDialog : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = record;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TaskDialogRecorder";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    g_sent.clear();
  }
  void TearDown() override { DestroyWindow(window); }

  HRESULT notify(UINT notification, WPARAM wparam = 0) {
    return setup_progress_callback(window, notification, wparam, 0,
                                   reinterpret_cast<LONG_PTR>(&progress));
  }
  // What one timer tick sends: the bar position and the content text, if any.
  std::pair<int, std::wstring> tick() {
    g_sent.clear();
    notify(TDN_TIMER);
    std::pair<int, std::wstring> seen{-1, L"(unchanged)"};
    for (const Sent& s : g_sent) {
      if (s.message == TDM_SET_PROGRESS_BAR_POS) seen.first = static_cast<int>(s.wparam);
      if (s.message == TDM_SET_ELEMENT_TEXT && s.wparam == TDE_CONTENT) seen.second = s.text;
    }
    return seen;
  }

  HWND window = nullptr;
  SetupProgress progress;
};

TEST_F(ProgressDialog, BarStagesAndCancel) {
  notify(TDN_CREATED);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].message, static_cast<UINT>(TDM_SET_PROGRESS_BAR_RANGE));
  EXPECT_EQ(g_sent[0].lparam, MAKELPARAM(0, 1000));

  // While the total is still the estimate the bar stops at 1000.
  progress.bytes_total = 1000;
  progress.bytes_done = 5000;
  EXPECT_EQ(tick(), (std::pair<int, std::wstring>{1000, L"Checking your disc..."}));
  progress.bytes_total = 3000;
  progress.bytes_done = 1000;
  EXPECT_EQ(tick(), (std::pair<int, std::wstring>{333, L"(unchanged)"}));
  progress.stage = 1;
  EXPECT_EQ(tick().second, L"Copying the game files...");
  EXPECT_EQ(tick().second, L"(unchanged)");

  // Cancel asks the worker to stop and keeps the dialog open.
  EXPECT_EQ(notify(TDN_BUTTON_CLICKED, IDCANCEL), S_FALSE);
  EXPECT_EQ(progress.cancel_requested.load(), 1);
  EXPECT_EQ(tick().second, L"Cancelling...");
  progress.stage = 2;
  EXPECT_EQ(tick().second, L"(unchanged)");

  // Once the worker is done the dialog clicks Cancel itself, which now closes it.
  progress.finished = 1;
  g_sent.clear();
  notify(TDN_TIMER);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].message, static_cast<UINT>(TDM_CLICK_BUTTON));
  EXPECT_EQ(g_sent[0].wparam, static_cast<WPARAM>(IDCANCEL));
  EXPECT_EQ(notify(TDN_BUTTON_CLICKED, IDCANCEL), S_OK);
}

TEST_F(ProgressDialog, ANewSetupShowsCheckingAgain) {
  // Whatever an earlier dialog showed last (here perhaps "Cancelling..."), a
  // new one starts with "Checking your disc..." and follows its own stages.
  progress.bytes_total = 10;
  EXPECT_EQ(tick().second, L"Checking your disc...");
  progress.stage = 1;
  EXPECT_EQ(tick().second, L"Copying the game files...");
}

}  // namespace
