// The system file-open dialog that picks the disc image.
#include <windows.h>
#include <shobjidl.h>

#include <utility>

#include "setup_job.h"

namespace {

// Owner of a COM interface pointer.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T* operator->() const { return p_; }
  // For the out parameter of a creating call; the pointer must be empty.
  T** put() { return &p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace

std::optional<std::wstring> choose_disc_image() {
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, /*outer=*/nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.put())))) {
    return std::nullopt;
  }
  const COMDLG_FILTERSPEC types[] = {
      {L"GameCube disc image (*.iso, *.gcm)", L"*.iso;*.gcm"},
      {L"All files (*.*)", L"*.*"},
  };
  dialog->SetFileTypes(2, types);
  dialog->SetTitle(L"Choose your Quorvale (USA) disc image");
  dialog->SetOkButtonLabel(L"Use this disc");
  FILEOPENDIALOGOPTIONS options = 0;
  if (SUCCEEDED(dialog->GetOptions(&options))) {
    dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST);
  }
  if (FAILED(dialog->Show(/*owner=*/nullptr))) return std::nullopt;

  ComPtr<IShellItem> item;
  if (FAILED(dialog->GetResult(item.put()))) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
  std::wstring result(path);
  CoTaskMemFree(path);
  return result;
}
