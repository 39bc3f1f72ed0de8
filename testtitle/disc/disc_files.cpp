/*
 * Puts a built disc on the host's file system, unpacks it again and hashes the results.
 * write_image lays a disc's extents and a variant's patches into an image, extract_game_tree reads
 * an image back and writes its system areas and file table entries below a folder, and
 * pinned_digests hashes the image and files of that folder, so the calls build on each other in
 * that order. Failures come back as Result errors with a message, and the functions share no state
 * beyond the files on disk.
 */
#include "disc_files.h"

#include <fcntl.h>
#include <iconv.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "coin_texture.h"
#include "formats/byte_source.h"
#include "formats/disc.h"
#include "module_files.h"

namespace testtitle {
namespace {

namespace fs = std::filesystem;
using formats::Error;
using formats::fail;
using formats::Result;

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// pwrite may store fewer bytes than asked, so the loop moves on by what was written until nothing
// is left. An interrupted call is repeated, a return of 0 counts as failure so the loop cannot
// spin, and an empty range succeeds at once.
bool pwrite_all(int fd, const uint8_t* data, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

Result<bool> write_file(const fs::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show up only here; the stream is tested after
  // it for that reason.
  out.close();
  if (!out) return fail("cannot write " + path.string());
  return true;
}

Result<bool> copy_range(const formats::ByteSource& image, uint64_t offset, uint64_t size, const fs::path& path) {
  Result<std::vector<uint8_t>> bytes = image.read_range(offset, size);
  if (!bytes) return fail("cannot read " + path.filename().string() + " from the image: " + bytes.error());
  return write_file(path, *bytes);
}

std::string hex(const unsigned char* digest, unsigned int length) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace

Result<bool> write_image(const formats::BuiltDisc& disc, const Variant& variant, const fs::path& path) {
  const uint64_t size = variant.size.value_or(disc.size);
  const fs::path partial = path.string() + ".partial";
  Fd out{::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
  if (out.fd < 0) return fail("cannot create " + partial.string() + ": " + std::strerror(errno));
  if (::ftruncate(out.fd, static_cast<off_t>(size)) != 0) return fail("cannot size " + partial.string());
  // Clips each write to the chosen size: a range starting at or past the end is skipped and one
  // crossing it is cut, since writing past the end would lengthen the file again. With size
  // 0x1000, 0x20 bytes at 0xFF0 store only the first 0x10.
  auto put = [&](uint64_t offset, const std::vector<uint8_t>& bytes) {
    if (offset >= size) return true;
    return pwrite_all(out.fd, bytes.data(), std::min<uint64_t>(bytes.size(), size - offset), offset);
  };
  for (const formats::DiscExtent& e : disc.extents) {
    if (!put(e.offset, e.bytes)) return fail("cannot write " + partial.string());
  }
  // Patches go after the extents because they replace bytes the extents have just stored.
  for (const Patch& p : variant.patches) {
    if (!put(p.offset, p.bytes)) return fail("cannot write " + partial.string());
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  if (::fsync(out.fd) != 0) return fail("cannot flush " + partial.string());
  std::error_code ec;
  fs::rename(partial, path, ec);
  if (ec) return fail("cannot rename " + partial.string() + ": " + ec.message());
  return true;
}

std::string safe_name(const std::string& raw) {
  if (raw.empty() || raw == "." || raw == "..") return "_";
  std::string out = raw;
  for (char& c : out) {
    // Unsigned, because a plain char may be signed and Shift-JIS lead bytes would then compare as
    // below 0x20. The range test also catches a zero byte before strchr, which would match its own
    // terminator.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || std::strchr("/\\:*?\"<>|", c) != nullptr) c = '_';
  }
  return out;
}

Result<std::string> cp932_to_utf8(const std::string& raw) {
  iconv_t cd = ::iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return fail("no CP932 converter");
  std::unique_ptr<void, int (*)(iconv_t)> owner(cd, ::iconv_close);
  // Four output bytes per input byte is ample: a half-width katakana byte grows to three in UTF-8.
  // iconv lowers dst_left as it writes, so the resize below keeps just the bytes produced.
  std::string in = raw, out(raw.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size(), dst_left = out.size();
  if (::iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) {
    return fail("name is not valid Shift-JIS: " + raw);
  }
  out.resize(out.size() - dst_left);
  return out;
}

Result<bool> extract_game_tree(const fs::path& image_path, const fs::path& tree) {
  Result<formats::FileSource> opened = formats::FileSource::open(image_path);
  if (!opened) return Error{opened.error()};
  const formats::FileSource& image = *opened;
  Result<formats::DiscInfo> info = formats::read_disc(image);
  if (!info) return fail(image_path.string() + ": " + info.error());
  const formats::DiscHeader& h = info->header;

  std::error_code ec;
  fs::remove_all(tree, ec);
  fs::create_directories(tree / "sys", ec);
  fs::create_directories(tree / "files", ec);
  if (ec) return fail("cannot create " + tree.string() + ": " + ec.message());
  const struct {
    const char* name;
    uint64_t offset, size;
  } system_files[] = {
      {"boot.bin", 0, formats::kDiscHeaderSize},
      {"bi2.bin", formats::kBi2Offset, formats::kBi2Size},
      {"apploader.img", formats::kApploaderOffset, info->apploader.image_size()},
      {"main.dol", h.dol_offset, info->dol_size},
      {"fst.bin", h.fst_offset, h.fst_size},
  };
  for (const auto& f : system_files) {
    if (Result<bool> ok = copy_range(image, f.offset, f.size, tree / "sys" / f.name); !ok) return ok;
  }

  // Folders come before their contents, so each entry's parent path is known.
  std::vector<fs::path> paths(info->fst.size());
  paths[0] = tree / "files";
  for (size_t i = 1; i < info->fst.size(); ++i) {
    const formats::FstEntry& e = info->fst[i];
    // Names are made safe as raw bytes, before decoding, so a Shift-JIS second byte of 0x5C is
    // replaced too: 83 5C becomes 83 5F and decodes to ダ in place of ソ.
    Result<std::string> name = cp932_to_utf8(safe_name(e.name));
    if (!name) return Error{name.error()};
    paths[i] = paths[e.parent] / fs::u8path(*name);
    // Distinct disc names can meet here, as a:b and a*b both turn into a_b. The test has to
    // precede the write, because write_file would truncate the earlier file and create_directory
    // reports no error for a folder that exists.
    if (fs::exists(paths[i])) return fail("two disc entries extract to " + paths[i].string());
    if (e.folder) {
      fs::create_directory(paths[i], ec);
      if (ec) return fail("cannot create " + paths[i].string() + ": " + ec.message());
    } else if (Result<bool> ok = copy_range(image, e.offset, e.size, paths[i]); !ok) {
      return ok;
    }
  }
  return true;
}

std::string sha256_hex(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return hex(digest, length);
}

Result<std::string> sha256_file(const fs::path& path) {
  Result<formats::FileSource> file = formats::FileSource::open(path);
  if (!file) return Error{file.error()};
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return fail("SHA-256 unavailable");
  std::vector<uint8_t> block(8u << 20);
  // Hashes in blocks of 8 MiB with a shorter last one: 20 MiB goes in as 8, 8 and 4. An empty file
  // skips the loop and yields the digest of no bytes.
  for (uint64_t at = 0; at < file->size(); at += block.size()) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), file->size() - at));
    if (!file->read(at, std::span(block).first(n))) return fail("cannot read " + path.string());
    EVP_DigestUpdate(ctx.get(), block.data(), n);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  return hex(digest, length);
}

Result<std::string> pinned_digests(const fs::path& image, const fs::path& tree) {
  std::vector<std::pair<std::string, fs::path>> files = {{"disc_image", image}, {"main.dol", tree / "sys" / "main.dol"}};
  for (const ModuleFile& m : kModuleFiles) {
    files.push_back({std::string("files\\dll\\") + m.name, tree / "files" / "dll" / m.name});
  }
  std::string out;
  for (const auto& [key, path] : files) {
    Result<std::string> digest = sha256_file(path);
    if (!digest) return digest;
    out += key + "=" + *digest + "\n";
  }
  Result<formats::FileSource> rsc = formats::FileSource::open(tree / "files" / "rsc" / kCoinSlots[0].file);
  if (!rsc) return Error{rsc.error()};
  Result<std::vector<uint8_t>> coin = rsc->read_range(kCoinSlots[0].offset, kCoinBytes);
  if (!coin) return fail("coin block: " + coin.error());
  out += "coin_texture=" + sha256_hex(*coin) + "\n";
  return out;
}

}  // namespace testtitle
