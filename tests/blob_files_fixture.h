// What the blob-file tests share: a fresh temporary directory per test, the
// open descriptors counted around it, and the functions' error texts.
#pragma once

#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "harness/test_host.h"

// Entries of /proc/self/fd (the directory's own descriptor included, which
// is the same on every count).
inline int OpenDescriptorCount() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  int count = 0;
  while (readdir(fds) != nullptr) ++count;
  closedir(fds);
  return count;
}

// A fresh directory under the system's temporary folder, removed with all
// its content when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyx-blob-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TemporaryDirectory() { std::filesystem::remove_all(path_); }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The file's path as an SQL literal.
  std::string Sql(const std::string& name) const { return "'" + File(name) + "'"; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::string path_;
};

class BlobFilesTest : public HostTest {
 protected:
  void SetUp() override {
    descriptors_ = OpenDescriptorCount();
    dir_.Write("f6", "abcdef");
    dir_.Write("empty", "");
  }
  // Every path of every function closes what it opened.
  void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptors_) << "a stream was left open"; }

  int descriptors_ = 0;
  TemporaryDirectory dir_;
};

inline const std::string kReadNoPath = "error: [VYX] No path or blob passed to ReadBlobVYX.";
inline const std::string kReadInvalidPath = "error: [VYX] Invalid path passed to ReadBlobVYX.";
inline const std::string kWriteNoPath = "error: [VYX] No path or blob passed to WriteBlobVYX.";
inline const std::string kWriteFailed = "error: [VYX] Failed to write blob in WriteBlobVYX.";
inline const std::string kSizeNoPath = "error: [VYX] No path or blob passed to SizeBlobVYX.";
inline const std::string kSizeInvalidPath = "error: [VYX] Invalid path passed to SizeBlobVYX.";
