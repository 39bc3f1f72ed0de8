// The runner's command line as the launcher writes it.
#include <gtest/gtest.h>

#include "core/command_line.h"

namespace {

using vorrek::CommandLine;
using vorrek::parse_command_line;

// An empty result means success. Each vector element is one whole argument, so the backslashes and
// the space in the title must come through unchanged.
TEST(CommandLine, TheLaunchersArguments) {
  CommandLine cl;
  ASSERT_EQ(parse_command_line({"--game", "C:\\Q R\\game\\GQZE7K", "--module", "m.dll", "--user-dir", "u",
                                "--graphics", "Vulkan", "--no-mods", "--automation-dir", "ctl",
                                "--title", "Quorvale Recomp", "--headless", "--mute"},
                               cl),
            "");
  EXPECT_EQ(cl.game, "C:\\Q R\\game\\GQZE7K");
  EXPECT_EQ(cl.module, "m.dll");
  EXPECT_EQ(cl.user_dir, "u");
  EXPECT_EQ(cl.graphics, "Vulkan");
  EXPECT_EQ(cl.automation_dir, "ctl");
  EXPECT_EQ(cl.title, "Quorvale Recomp");
  EXPECT_TRUE(cl.no_mods);
  EXPECT_TRUE(cl.headless);
  EXPECT_TRUE(cl.mute);

  // A fresh record with just the two required options, in the other order, shows that the switches
  // are off unless given.
  CommandLine normal;
  ASSERT_EQ(parse_command_line({"--module", "m", "--game", "g"}, normal), "");
  EXPECT_FALSE(normal.headless);
  EXPECT_FALSE(normal.mute);
  EXPECT_FALSE(normal.no_mods);
}

TEST(CommandLine, Errors) {
  // A trailing --module is reported as lacking its value, not as a missing option.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--module", "m"}, "--game is required"},
      {{"--game", "g"}, "--module is required"},
      {{"--game", "g", "--module"}, "--module needs a value"},
      {{"--game", "g", "--module", "m", "--fullscreen"}, "unknown argument --fullscreen"},
  };
  for (const auto& [args, error] : cases) {
    CommandLine cl;
    // Set beforehand to show that a failed parse does not reset the caller's record.
    cl.title = "kept";
    EXPECT_EQ(parse_command_line(args, cl), error);
    EXPECT_EQ(cl.title, "kept");
  }
}

}  // namespace
