// Linux form of the file layer: stdio streams over descriptors opened
// non-blocking, writes straight to the descriptor with the write's own
// SIGPIPE kept from the host, 64-bit off_t positions, unlink, and mkdir of a
// UTF-16 name converted to UTF-8.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "platform/own_sigpipe.h"

static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");

namespace {

// Writes the UTF-8 form of the NUL-terminated UTF-16 text into out, with a
// terminator; a surrogate that is not part of a pair becomes U+FFFD. False
// when it does not fit in capacity bytes.
bool Utf16ToUtf8(const char16_t* units, char* out, size_t capacity) {
  size_t n = 0;
  for (size_t i = 0; units[i] != 0; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    unsigned char bytes[4];
    size_t length;
    if (c < 0x80) {
      bytes[0] = static_cast<unsigned char>(c);
      length = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      length = 2;
    } else if (c < 0x10000) {
      bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      length = 3;
    } else {
      bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
      bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      length = 4;
    }
    if (capacity - n < length + 1) return false;
    std::memcpy(out + n, bytes, length);
    n += length;
  }
  out[n] = '\0';
  return true;
}

// Opens the file at path with flags, less O_NONBLOCK and with O_NOCTTY, once
// a lease has refused the non-blocking open: waits, as a plain open does, for
// the holder to give the lease up. Only a regular file is opened, the one the
// path names now, reached through its own descriptor: opened by the name
// again, a path that another process has meanwhile given to a FIFO would wait
// for the FIFO's other end. O_PATH neither blocks nor breaks a lease, nor
// opens a terminal. Gives -1 when the path is no longer a regular file, as
// for any file that cannot be opened.
int OpenLeased(const char* path, int flags) {
  const int located = open(path, O_PATH | O_CLOEXEC);
  if (located < 0) return -1;
  int descriptor = -1;
  struct stat status;
  if (fstat(located, &status) == 0 && S_ISREG(status.st_mode)) {
    // The calling thread's own table: a thread that unshared its descriptors
    // would find another file under this number in the process's.
    char link[48];
    std::snprintf(link, sizeof link, "/proc/thread-self/fd/%d", located);
    // The file exists, so O_CREAT has nothing to do; O_TRUNC and O_APPEND
    // act. O_NOCTTY whatever the caller's flags: the host never gets a
    // controlling terminal from a file function.
    descriptor = open(link, (flags & ~(O_NONBLOCK | O_CREAT)) | O_NOCTTY);
  }
  close(located);
  return descriptor;
}

}  // namespace

std::FILE* OpenStream(const char* path, const char* mode) {
  // Opened non-blocking: a FIFO with nothing at its other end would
  // otherwise hold the open, and with it the host's thread, for good.
  // O_NOCTTY: the host never gets a controlling terminal from a file
  // function. A host that leads its session with none, as a service does,
  // would otherwise take any terminal a path names as its own, and die of
  // the SIGHUP its hang-up sends.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (mode[0] == 'r') {
    flags |= O_RDONLY;
  } else {
    flags |= O_WRONLY | O_CREAT | (mode[0] == 'w' ? O_TRUNC : O_APPEND);
  }
  int descriptor = open(path, flags, 0666);
  // A lease on the file (as file servers take them) refuses a non-blocking
  // open; a plain open waits until the holder gives it up, at most for the
  // system's lease-break time. A FIFO never refuses this way.
  if (descriptor < 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) descriptor = OpenLeased(path, flags);
  if (descriptor < 0) return nullptr;
  struct stat status;
  bool usable = fstat(descriptor, &status) == 0;
  // Linux opens a directory for reading, but it has no bytes to read: its
  // "size" is meaningless and every read fails. Treat it as unopenable.
  if (usable && mode[0] == 'r' && S_ISDIR(status.st_mode)) usable = false;
  // Once open, a write waits as any pipe writer's does, so that a reader
  // that keeps reading gets the whole blob; a regular file is also read
  // blocking. Reads of a FIFO or a device stay non-blocking: no read waits.
  // F_SETFL takes only the status flags of these (O_APPEND, O_NONBLOCK).
  const bool blocking = mode[0] != 'r' || S_ISREG(status.st_mode);
  if (usable && blocking) usable = fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
  std::FILE* stream = usable ? fdopen(descriptor, mode) : nullptr;
  if (stream == nullptr) close(descriptor);
  return stream;
}

void SeekStream(std::FILE* stream, int64_t offset, SeekOrigin origin) {
  fseeko(stream, offset, origin == SeekOrigin::kStart ? SEEK_SET : SEEK_END);
}

int64_t TellStream64(std::FILE* stream) { return ftello(stream); }

int32_t TellStream32(std::FILE* stream) {
  const int64_t position = ftello(stream);
  return position < 0 || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

size_t ReadStream(void* buffer, size_t count, std::FILE* stream) { return std::fread(buffer, 1, count, stream); }

size_t WriteStream(const void* bytes, size_t count, std::FILE* stream) {
  // Straight to the descriptor, since the stream has nothing buffered to
  // come first, having only been opened and perhaps moved.
  const int descriptor = fileno(stream);
  const char* start = static_cast<const char*>(bytes);
  // A FIFO takes a write of at most PIPE_BUF bytes whole or not at all, so a
  // signal that comes while the write waits for room has the kernel either
  // resume it or interrupt it with nothing moved. A larger write would end
  // short instead, which hides the interruption from the host.
  struct stat status;
  const bool known = fstat(descriptor, &status) == 0;
  const bool fifo = known && S_ISFIFO(status.st_mode);
  // A write that cannot raise SIGPIPE never takes one: only a pipe or FIFO
  // (an anonymous pipe reached through /proc too) or a socket raises it.
  // Any other file is written with the thread's mask as the host left it,
  // so a SIGPIPE the host aims at the thread meanwhile reaches it; a short
  // count or an EPIPE (as a FUSE file system may give) is then no sign of
  // one. A file of unknown type is treated as one that raises it.
  std::optional<OwnSigpipe> sigpipe;
  if (!known || fifo || S_ISSOCK(status.st_mode)) sigpipe.emplace();
  size_t written = 0;
  bool mayHaveRaisedSigpipe = false;
  while (written < count) {
    const size_t rest = count - written;
    const size_t asked = fifo && rest > PIPE_BUF ? PIPE_BUF : rest;
    const ssize_t n = write(descriptor, start + written, asked);
    // An error ends the write, EINTR too: a handler without SA_RESTART asks
    // for the call to be interrupted (one with it has the kernel resume).
    if (n <= 0) {
      if (n < 0 && errno == EPIPE) mayHaveRaisedSigpipe = true;
      break;
    }
    // A short count goes on, as any writer's loop does: a handled signal or
    // a job-control stop after part of a write gives one on devices. A pipe
    // whose reader left during a larger write would also give one, raising
    // SIGPIPE, so it is looked for here too.
    if (static_cast<size_t>(n) < asked) mayHaveRaisedSigpipe = true;
    written += static_cast<size_t>(n);
  }
  if (sigpipe && mayHaveRaisedSigpipe) sigpipe->TakeRaised();
  return written;
}

bool StreamFailed(std::FILE* stream) { return std::ferror(stream) != 0; }

bool CloseStream(std::FILE* stream) { return std::fclose(stream) == 0; }

bool RemoveFile(const char* path) { return unlink(path) == 0; }

bool MakeDirectory16(const char16_t* path) {
  // Names that do not fit in PATH_MAX bytes are ones mkdir would refuse too.
  char utf8[PATH_MAX];
  if (!Utf16ToUtf8(path, utf8, sizeof utf8)) return false;
  return mkdir(utf8, 0777) == 0;
}
