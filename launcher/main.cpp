// The program's entry point; everything happens in launcher_main.
#include <windows.h>

#include "app/main_flow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command_line, int show) {
  return launcher_main(instance, previous, command_line, show);
}
