// The icon file written from the coin texture, and the runner window's icon.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "core/files.h"
#include "core/paths.h"
#include "icon/game_icon.h"
#include "setup/disc_extract.h"
#include "icon_image.h"
#include "setup/sha256.h"
#include "setup_test_support.h"

namespace {

namespace fs = std::filesystem;

class GameIcon : public TempFolderTest {
 public:
  void SetUp() override {
    TempFolderTest::SetUp();
    const std::string coin = test_coin_block();
    pinned.coin_texture = sha256_bytes(coin.data(), coin.size());
  }
  void put_texture(const wchar_t* file, uint32_t offset, const std::string& block) {
    std::string content(offset, 'z');
    write_file(launcher_paths().game_dir + L"\\files\\rsc\\" + file, content + block);
  }
  std::string log() { return read_file(launcher_paths().launcher_log); }
  PinnedDigests pinned;
};

TEST_F(GameIcon, TakesTheFirstCandidateWhoseDigestMatches) {
  const std::string coin = test_coin_block();
  std::string other = coin;
  other[100] ^= 0x40;
  struct Case {
    const char* what;
    std::string att, aop;  // blocks at the two candidates' offsets; empty: no file
    std::string icon_from;
  };
  const Case cases[] = {
      {"first matches", coin, other, coin},
      {"only the second matches", other, coin, coin},
      {"first file missing", "", coin, coin},
      {"first file too short", coin.substr(0, 511), coin, coin},
      {"neither matches", other, other, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(launcher_paths().game_dir);
    fs::remove(launcher_paths().icon_file);
    if (!c.att.empty()) put_texture(L"ATT.RSC", 0x1148A0, c.att);
    if (!c.aop.empty()) put_texture(L"AOP.RSC", 0x19E660, c.aop);
    write_game_icon(pinned);
    if (c.icon_from.empty()) {
      EXPECT_FALSE(exists(launcher_paths().icon_file));
      EXPECT_NE(log().find("coin texture not found; the game window keeps the launcher's icon"),
                std::string::npos);
    } else {
      EXPECT_TRUE(read_file(launcher_paths().icon_file) ==
                  render_icon_images(reinterpret_cast<const uint8_t*>(c.icon_from.data())));
    }
  }

  put_texture(L"ATT.RSC", 0x1148A0, coin);
  fs::remove(launcher_paths().icon_file);
  fs::create_directories(launcher_paths().icon_file);  // cannot be replaced by a file
  write_game_icon(pinned);
  EXPECT_NE(log().find("could not write the game icon"), std::string::npos);
}

// The test disc's variant whose first coin block is damaged: the icon comes
// from the second resource file, checked against the build's own digest.
TEST_F(GameIcon, TestDiscWithOnlyTheSecondCoin) {
#ifndef QUORVALE_TEST_DISC_DIR
  GTEST_SKIP() << "built without the test disc";
#else
  SetupProgress progress;
  ASSERT_EQ(extract_disc(std::wstring(QUORVALE_TEST_DISC_DIR) + L"\\variants\\coin_only_second.iso",
                         launcher_paths().game_dir, progress, 0),
            L"");
  write_game_icon();
  const std::string aop = read_file(launcher_paths().game_dir + L"\\files\\rsc\\AOP.RSC");
  ASSERT_GE(aop.size(), 0x19E660u + 512);
  EXPECT_TRUE(read_file(launcher_paths().icon_file) ==
              render_icon_images(reinterpret_cast<const uint8_t*>(aop.data() + 0x19E660)));
#endif
}

// The system's own icon loader reads every size of the written file.
TEST_F(GameIcon, TheSystemLoadsEverySize) {
  const std::string coin = test_coin_block();
  const std::wstring path = root + L"\\coin.ico";
  write_file(path, render_icon_images(reinterpret_cast<const uint8_t*>(coin.data())));
  for (int edge : kIconSizes) {
    HICON icon = static_cast<HICON>(
        LoadImageW(nullptr, path.c_str(), IMAGE_ICON, edge, edge, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr) << edge;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, edge);
    EXPECT_EQ(bm.bmHeight, edge);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

HWND make_window(const wchar_t* class_name) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name;
  RegisterClassW(&wc);
  return CreateWindowExW(0, class_name, L"test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

// Runs set_runner_window_icon on its own thread while this thread, which
// owns the window, serves the messages it sends.
void set_icons_pumping(DWORD pid) {
  std::atomic<bool> done{false};
  std::thread icon_thread([&] {
    set_runner_window_icon(pid);
    done = true;
  });
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  icon_thread.join();
}

TEST_F(GameIcon, RunnerWindowIsFoundByProcessAndClass) {
  HWND other_class = make_window(L"NotTheRunner");
  HWND runner = make_window(L"DolphinNoGUI");
  ASSERT_NE(runner, nullptr);

  RunnerWindowSearch search{GetCurrentProcessId(), nullptr};
  EnumWindows(find_runner_window, reinterpret_cast<LPARAM>(&search));
  EXPECT_EQ(search.found, runner);

  // The same class in another process is not the runner.
  RunnerWindowSearch elsewhere{GetCurrentProcessId() + 4, nullptr};
  EnumWindows(find_runner_window, reinterpret_cast<LPARAM>(&elsewhere));
  EXPECT_EQ(elsewhere.found, nullptr);

  // Without the icon file the launcher's own icon (resource 101) is used.
  ASSERT_FALSE(exists(launcher_paths().icon_file));
  set_icons_pumping(GetCurrentProcessId());
  const LRESULT own_big = SendMessageW(runner, WM_GETICON, ICON_BIG, 0);
  EXPECT_NE(own_big, 0);
  EXPECT_NE(SendMessageW(runner, WM_GETICON, ICON_SMALL, 0), 0);

  const std::string coin = test_coin_block();
  write_file(launcher_paths().icon_file,
             render_icon_images(reinterpret_cast<const uint8_t*>(coin.data())));
  set_icons_pumping(GetCurrentProcessId());
  const LRESULT file_big = SendMessageW(runner, WM_GETICON, ICON_BIG, 0);
  EXPECT_NE(file_big, 0);
  EXPECT_NE(file_big, own_big);
  EXPECT_NE(SendMessageW(runner, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(SendMessageW(other_class, WM_GETICON, ICON_BIG, 0), 0);
  DestroyWindow(runner);
  DestroyWindow(other_class);
}

// A runner that ends without ever showing its window does not keep the
// icon thread (and the launcher that joins it) waiting for the time limit.
TEST_F(GameIcon, IconThreadEndsWithTheRunner) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  wchar_t command[] = L"cmd.exe /c exit 0";
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &si, &pi));
  const auto start = std::chrono::steady_clock::now();
  set_runner_window_icon(pi.dwProcessId);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace
