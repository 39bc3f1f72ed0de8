// Extraction of the accepted disc image into the folder tree the runner
// loads a game from: sys\ (boot.bin, bi2.bin, apploader.img, main.dol,
// fst.bin) and files\ (the disc's file system).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "setup_progress.h"

// The copy context of one extraction: the image, the shared progress and
// one 1 MiB buffer that every copy goes through.
struct DiscReader {
  HANDLE image = INVALID_HANDLE_VALUE;
  SetupProgress& progress;
  std::vector<uint8_t> buffer;
};

// Empty on success, else the sentence for the player; throws Cancelled.
// bytes_already_done is progress.bytes_done when the extraction starts.
std::wstring extract_disc(const std::wstring& image_path, const std::wstring& staging,
                          SetupProgress& progress, uint64_t bytes_already_done);

// Copies `length` bytes at `offset` of the image into a new file at `path`;
// true when every byte was copied. Throws Cancelled.
bool copy_disc_range(DiscReader& reader, uint64_t offset, uint64_t length,
                     const std::wstring& path);

// A file-table name made safe as a Windows file name, still in the disc's
// byte encoding (code page 932).
std::string sanitize_fst_name(const std::string& name);
