/*
 * Builds one modal task dialog with a single command link and a Cancel button. The error text
 * alone decides whether it greets the player or explains a failure, and the pressed button's id
 * goes back to the caller.
 */
#include "app/welcome_dialog.h"

#include <windows.h>
#include <commctrl.h>

int show_setup_dialog(const std::wstring& setup_error) {
  // With command links, the text before the line break is the heading and the rest is the smaller
  // note.
  const TASKDIALOG_BUTTON choose = {
      kChooseDiscButton,
      L"Choose your disc image...\nA 1:1 dump of Quorvale (USA, GQZE7K) as a .iso file."};

  TASKDIALOGCONFIG config = {};
  config.cbSize = sizeof config;
  config.hInstance = GetModuleHandleW(nullptr);
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_COMMAND_LINKS;
  config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
  config.pszWindowTitle = L"Quorvale Recomp";
  config.pszMainIcon = MAKEINTRESOURCEW(101);
  if (setup_error.empty()) {
    config.pszMainInstruction = L"Welcome to Quorvale Recomp";
    config.pszContent =
        L"This PC version runs the game from your own copy of Quorvale. Pick your disc image "
        L"once: it is checked and its files are copied into the game folder next to this "
        L"program (about 260 MB). Nothing is downloaded or sent anywhere.";
  } else {
    config.pszMainInstruction = L"This disc image can't be used";
    // Only borrowed; the string outlives the dialog because the call below blocks.
    config.pszContent = setup_error.c_str();
  }
  config.cButtons = 1;
  config.pButtons = &choose;

  int button = 0;
  if (FAILED(TaskDialogIndirect(&config, &button, nullptr, nullptr))) return 0;
  return button;
}
