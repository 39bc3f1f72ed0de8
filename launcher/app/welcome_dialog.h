// The first-run task dialog that asks for the disc image.
#pragma once

#include <string>

constexpr int kChooseDiscButton = 100;

// Shows the welcome dialog, or, when setup_error is not empty, the dialog that
// says why the last disc image could not be used. Returns the id of the
// button that closed it (kChooseDiscButton, IDCANCEL, or 0 when the dialog
// could not be shown).
int show_setup_dialog(const std::wstring& setup_error);
