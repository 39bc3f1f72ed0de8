// The setup job: the game folder, the marker and the icon written on
// success, the texts of each failure, the previous game kept, the staging
// folder always cleaned up.
#include <windows.h>

#include <filesystem>
#include <thread>

#include "app/main_flow.h"
#include "core/files.h"
#include "core/paths.h"
#include "setup/setup_job.h"
#include "setup/sha256.h"
#include "icon_image.h"
#include "setup_test_support.h"

namespace {

namespace fs = std::filesystem;

class Worker : public TempFolderTest {
 public:
  void SetUp() override {
    TempFolderTest::SetUp();
    image_path = root + L"\\disc.iso";
    image = game_image();
    write_image(image_path, image);
    pinned = digests_of(image_path, image);
    game_dir = launcher_paths().game_dir;
    staging = game_dir + L".partial";
  }
  // An earlier, complete setup that a failed attempt must leave alone.
  void previous_game() {
    write_file(game_dir + L"\\sys\\main.dol", "previous");
    write_file(launcher_paths().setup_marker, "previous marker");
  }
  void expect_previous_game_kept() {
    EXPECT_EQ(read_file(game_dir + L"\\sys\\main.dol"), "previous");
    EXPECT_EQ(read_file(launcher_paths().setup_marker), "previous marker");
  }
  std::wstring run_worker(SetupProgress& p) {
    setup_worker(image_path, p, pinned);
    EXPECT_EQ(p.finished.load(), 1);
    EXPECT_FALSE(exists(staging));
    return p.error;
  }
  std::wstring run_worker() { return run_worker(progress); }
  std::string log() { return read_file(launcher_paths().launcher_log); }

  std::wstring image_path, game_dir, staging;
  TestImage image;
  PinnedDigests pinned;
  SetupProgress progress;
};

TEST_F(Worker, SetsUpTheGameFolderIconAndMarker) {
  previous_game();
  write_file(game_dir + L"\\stale.txt", "from the previous setup");
  ASSERT_EQ(run_worker(), L"");

  EXPECT_EQ(read_file(game_dir + L"\\sys\\main.dol"), image.dol);
  EXPECT_TRUE(fs::is_directory(game_dir + L"\\files\\movies"));
  EXPECT_FALSE(exists(game_dir + L"\\stale.txt"));
  EXPECT_EQ(read_file(launcher_paths().setup_marker),
            "{\n  \"disc_id\": \"GQZE7K\",\n  \"revision\": 0,\n  \"iso_sha256\": \"" +
                pinned.disc_image + "\",\n  \"launcher\": \"1.0\"\n}\n");
  const std::string coin = test_coin_block();
  EXPECT_TRUE(read_file(launcher_paths().icon_file) ==
              render_icon_images(reinterpret_cast<const uint8_t*>(coin.data())));

  EXPECT_EQ(progress.stage.load(), 2);
  EXPECT_EQ(progress.bytes_done.load(), progress.bytes_total.load());
  const std::string text = log();
  EXPECT_NE(text.find("disc sha256 " + pinned.disc_image + " ("), std::string::npos) << text;
  EXPECT_NE(text.find("game icon written: " + to_utf8(launcher_paths().icon_file)), std::string::npos);
  EXPECT_NE(text.find("setup finished in "), std::string::npos);
}

TEST_F(Worker, FailuresKeepThePreviousGame) {
  struct Case {
    const char* what;
    void (*change)(Worker&, SetupProgress&);
    std::wstring want;
  };
  const Case cases[] = {
      {"image unreadable", [](Worker& w, SetupProgress&) { w.image_path = w.root + L"\\missing.iso"; },
       L"Could not read the disc image."},
      {"image digest differs", [](Worker& w, SetupProgress&) { w.pinned.disc_image[0] ^= 1; },
       L"This is GQZE7K revision 0, but the file differs from a clean dump (trimmed, modified, "
       L"compressed or damaged). Please make a fresh 1:1 dump of your disc."},
      {"module digest differs", [](Worker& w, SetupProgress&) { w.pinned.modules[5].sha256 = std::string(64, '0'); },
       L"The extracted game files are not as expected: files\\dll\\QZUSS4.rel does not match the "
       L"pinned hash."},
      {"file table broken",
       [](Worker& w, SetupProgress&) {
         TestImage broken = w.image;
         broken.fst[0] = 2;  // root flags
         write_image(w.image_path, broken);
         w.pinned = digests_of(w.image_path, broken);
       },
       L"The disc's file table is invalid."},
      {"cancelled before hashing", [](Worker&, SetupProgress& p) { p.cancel_requested = 1; }, L"cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    image_path = root + L"\\disc.iso";
    write_image(image_path, image);
    pinned = digests_of(image_path, image);
    previous_game();
    SetupProgress p;
    c.change(*this, p);
    EXPECT_EQ(run_worker(p), c.want);
    expect_previous_game_kept();
    EXPECT_FALSE(exists(launcher_paths().icon_file));
    EXPECT_NE(log().find("setup failed: " + to_utf8(c.want) + " in "), std::string::npos);
  }
}

// A test hook on cancel_requested: ask to stop once copying has begun. The
// image carries 64 MiB of sparse file data, far more than the copying that
// can happen before the hook reacts.
TEST_F(Worker, CancelDuringCopyingRemovesStaging) {
  image = game_image({{"zz/big.bin", "", false, 64u << 20}});
  write_image(image_path, image);
  pinned = digests_of(image_path, image);
  previous_game();
  std::thread hook([&] {
    while (progress.stage.load() != 1 && !progress.finished.load()) std::this_thread::yield();
    progress.cancel_requested = 1;
  });
  const std::wstring error = run_worker();
  hook.join();
  EXPECT_EQ(error, L"cancelled");
  EXPECT_LT(progress.bytes_done.load(), progress.bytes_total.load());
  expect_previous_game_kept();
}

TEST_F(Worker, ReplaceAndMarkerFailures) {
  // A file of the old game held open without delete sharing keeps the old
  // folder from going away, so the new one cannot take its name.
  previous_game();
  HANDLE held = CreateFileW((game_dir + L"\\sys\\main.dol").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::wstring error = run_worker();
  CloseHandle(held);
  EXPECT_EQ(error.rfind(L"Could not move the game files into place:\n", 0), 0u) << to_utf8(error);
  EXPECT_GT(error.size(), std::wstring(L"Could not move the game files into place:\n").size());
  // What is left of the old game no longer counts as set up.
  EXPECT_FALSE(exists(launcher_paths().setup_marker));
  EXPECT_FALSE(is_game_set_up());

  // The marker's place is taken by a folder.
  fs::remove_all(game_dir);
  fs::create_directories(launcher_paths().setup_marker);
  SetupProgress fresh;
  setup_worker(image_path, fresh, pinned);
  EXPECT_EQ(fresh.error, L"Could not write " + launcher_paths().setup_marker);
}

TEST_F(Worker, RunSetupReturnsTheCheckTextWithoutStartingTheWorker) {
  EXPECT_EQ(run_setup(root + L"\\missing.iso"), L"The file does not exist.");
  EXPECT_EQ(run_setup(image_path),
            L"This is GQZE7K revision 0, but the file has the wrong size (trimmed, padded, "
            L"compressed or damaged). Please make a fresh 1:1 dump of your disc.");
  const std::string text = log();
  EXPECT_NE(text.find("setting up from " + to_utf8(image_path)), std::string::npos);
  EXPECT_EQ(text.find("disc sha256"), std::string::npos);
}

}  // namespace
