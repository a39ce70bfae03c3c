// Files as blobs. Paths are the UTF-8 bytes of a TEXT argument, handed to the
// file layer unconverted (CreateDirectoryVYX alone reads UTF-16). A file read
// lands in one HostApi::malloc buffer that becomes the result; every stream
// is closed before the call returns, whatever the result.
#include "functions/blob_files.h"

#include <cstdint>

#include "platform/files.h"

namespace {

constexpr char kReadNoPathMessage[] = "[VYX] No path or blob passed to ReadBlobVYX.";
constexpr char kReadInvalidPathMessage[] = "[VYX] Invalid path passed to ReadBlobVYX.";
constexpr char kReadFailedMessage[] = "[VYX] Failed to read blob in ReadBlobVYX.";
constexpr char kWriteNoPathMessage[] = "[VYX] No path or blob passed to WriteBlobVYX.";
constexpr char kWriteFailedMessage[] = "[VYX] Failed to write blob in WriteBlobVYX.";
constexpr char kSizeNoPathMessage[] = "[VYX] No path or blob passed to SizeBlobVYX.";
constexpr char kSizeInvalidPathMessage[] = "[VYX] Invalid path passed to SizeBlobVYX.";
constexpr char kDeleteNoPathMessage[] = "[VYX] No path passed to DeleteBlobVYX.";
constexpr char kCreateDirectoryNoPathMessage[] = "[VYX] No path passed to CreateDirectoryVYX.";
constexpr char kOk[] = "OK";
constexpr char kFailed[] = "Failed";
// Start of every empty blob result set by result_blob: a blob result with no
// start is NULL to the host, so an empty one needs a real pointer.
constexpr char kEmpty[] = "";

// The path argument as UTF-8: TEXT only, no conversion of other types. Sets
// message and gives null when there is none.
template <class Host>
const char* TakePath(typename Host::Context* context, typename Host::Value* value, const char* message) {
  const char* path = nullptr;
  if (Host::value_type(value) == SQLITE_TEXT) path = reinterpret_cast<const char*>(Host::value_text(value));
  if (path == nullptr) Host::result_error(context, message, -1);
  return path;
}

// Takes the path and opens the file for reading; sets noPathMessage or
// invalidPathMessage and gives null when either fails.
template <class Host>
std::FILE* OpenPathToRead(typename Host::Context* context, typename Host::Value* value, const char* noPathMessage,
                          const char* invalidPathMessage) {
  const char* path = TakePath<Host>(context, value, noPathMessage);
  if (path == nullptr) return nullptr;
  std::FILE* stream = OpenStream(path, "rb");
  if (stream == nullptr) Host::result_error(context, invalidPathMessage, -1);
  return stream;
}

// Sets count bytes from start as the result, copied by the host; an empty
// blob, never NULL, when count is 0.
template <class Host>
void ResultBytes(typename Host::Context* context, const void* start, int count) {
  Host::result_blob(context, count == 0 ? kEmpty : start, count, SQLITE_TRANSIENT);
}

// Bytes of the part of an n-byte value that starts at offset and is at most
// length long (offset >= 0, n >= 0, length >= 1): 0 when offset is at or past
// the end. No step overflows.
int64_t PartCount(int64_t n, int64_t offset, int64_t length) {
  const int64_t rest = n - offset;
  if (rest <= 0) return 0;
  return length < rest ? length : rest;
}

// Reads count bytes (count >= 1) from the stream's position into a host
// buffer that becomes the result. A blob result has a 32-bit length, so a
// larger count is refused before anything is allocated. A short read (the
// file shrank) gives the bytes read; a failed read gives an error.
template <class Host>
void ResultFromStream(typename Host::Context* context, std::FILE* stream, int64_t count) {
  if (count > INT32_MAX) {
    Host::result_error_nomem(context);
    return;
  }
  void* buffer = Host::malloc(static_cast<int>(count));
  if (buffer == nullptr) {
    Host::result_error_nomem(context);
    return;
  }
  const size_t read = ReadStream(buffer, static_cast<size_t>(count), stream);
  if (StreamFailed(stream)) {
    Host::free(buffer);
    Host::result_error(context, kReadFailedMessage, -1);
    return;
  }
  Host::result_blob(context, buffer, static_cast<int>(read), Host::HostFree());
}

// The stream's size by its 64-bit end position, -1 when it cannot be told;
// the stream is left at its start.
int64_t StreamSize64(std::FILE* stream) {
  SeekStream(stream, 0, SeekOrigin::kEnd);
  const int64_t size = TellStream64(stream);
  SeekStream(stream, 0, SeekOrigin::kStart);
  return size;
}

template <class Host>
void ReadWholeStream(typename Host::Context* context, std::FILE* stream) {
  const int64_t size = StreamSize64(stream);
  if (size == 0) {
    Host::result_zeroblob(context, 0);
  } else if (size < 0) {
    Host::result_error_nomem(context);
  } else {
    ResultFromStream<Host>(context, stream, size);
  }
}

template <class Host>
void ReadStreamPart(typename Host::Context* context, std::FILE* stream, int64_t offset, int64_t length) {
  SeekStream(stream, 0, SeekOrigin::kEnd);
  // The 32-bit position stops at 2 GiB; past it the 64-bit one measures, so
  // a part of a larger file reads like any other.
  int64_t size = TellStream32(stream);
  if (size == -1) size = TellStream64(stream);
  if (size < 0) {
    Host::result_error_nomem(context);  // as ReadBlobVYX answers a size it cannot tell
    return;
  }
  if (size == 0) {
    Host::result_zeroblob(context, 0);
    return;
  }
  SeekStream(stream, offset, SeekOrigin::kStart);
  const int64_t count = PartCount(size, offset, length);
  if (count == 0) {
    Host::result_zeroblob(context, 0);
    return;
  }
  ResultFromStream<Host>(context, stream, count);
}

// The blob and the file of the two write functions, whose argument types the
// caller has checked.
struct WriteTarget {
  const void* bytes;
  int n;
  const char* path;
  std::FILE* stream;
};

// Reads the blob (first argument) and the path (second) and opens the file
// with mode; sets the no-path error and returns false when it cannot be opened.
template <class Host>
bool OpenWriteTarget(typename Host::Context* context, typename Host::Value** argv, const char* mode,
                     WriteTarget* target) {
  target->bytes = Host::value_blob(argv[0]);
  target->n = Host::value_bytes(argv[0]);
  target->path = reinterpret_cast<const char*>(Host::value_text(argv[1]));
  target->stream = target->path != nullptr ? OpenStream(target->path, mode) : nullptr;
  if (target->stream != nullptr) return true;
  Host::result_error(context, kWriteNoPathMessage, -1);
  return false;
}

// Writes the blob to the open stream and closes it. Sets the path as the
// result, or the write error when the bytes did not all reach the file.
template <class Host>
void WriteAndClose(typename Host::Context* context, const WriteTarget& target) {
  const size_t n = static_cast<size_t>(target.n);
  const bool written = WriteStream(target.bytes, n, target.stream) == n;
  const bool closed = CloseStream(target.stream);  // some file systems report a failed write only here
  if (written && closed) {
    Host::result_text(context, target.path, -1, SQLITE_TRANSIENT);
  } else {
    Host::result_error(context, kWriteFailedMessage, -1);
  }
}

}  // namespace

// A blob first argument is the answer itself; otherwise the file at the path.
template <class Host>
void ReadBlobFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  if (Host::value_type(argv[0]) == SQLITE_BLOB) {
    const void* start = Host::value_blob(argv[0]);
    ResultBytes<Host>(context, start, Host::value_bytes(argv[0]));
    return;
  }
  std::FILE* stream = OpenPathToRead<Host>(context, argv[1], kReadNoPathMessage, kReadInvalidPathMessage);
  if (stream == nullptr) return;
  ReadWholeStream<Host>(context, stream);
  CloseStream(stream);
}

// Arguments: blob, path, offset (non-INTEGER or negative counts as 0), length
// (non-INTEGER counts as -1). A length below 1 gives an empty blob before
// anything else is looked at.
template <class Host>
void ReadBlobPartFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  int64_t offset = Host::value_type(argv[2]) == SQLITE_INTEGER ? Host::value_int64(argv[2]) : 0;
  const int64_t length = Host::value_type(argv[3]) == SQLITE_INTEGER ? Host::value_int64(argv[3]) : -1;
  if (offset < 0) offset = 0;
  if (length <= 0) {
    ResultBytes<Host>(context, kEmpty, 0);
    return;
  }
  if (Host::value_type(argv[0]) == SQLITE_BLOB) {
    const auto* start = static_cast<const unsigned char*>(Host::value_blob(argv[0]));
    const int n = Host::value_bytes(argv[0]);
    const int64_t count = PartCount(n, offset, length);
    const void* part = count > 0 ? start + offset : nullptr;  // offset may lie far past the end
    ResultBytes<Host>(context, part, static_cast<int>(count));
    return;
  }
  std::FILE* stream = OpenPathToRead<Host>(context, argv[1], kReadNoPathMessage, kReadInvalidPathMessage);
  if (stream == nullptr) return;
  ReadStreamPart<Host>(context, stream, offset, length);
  CloseStream(stream);
}

// Replaces the file's content with the blob; the result is the path.
template <class Host>
void WriteBlobFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  if (Host::value_type(argv[0]) != SQLITE_BLOB || Host::value_type(argv[1]) != SQLITE_TEXT) {
    Host::result_error(context, kWriteNoPathMessage, -1);
    return;
  }
  WriteTarget target;
  if (!OpenWriteTarget<Host>(context, argv, "wb", &target)) return;
  WriteAndClose<Host>(context, target);
}

// Appends the blob to the file, creating it when missing; the result is the
// path. The offset must be an INTEGER, yet changes nothing: a stream opened
// for appending writes at the end of the file wherever it was positioned.
template <class Host>
void WriteBlobPartFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  if (Host::value_type(argv[0]) != SQLITE_BLOB || Host::value_type(argv[1]) != SQLITE_TEXT ||
      Host::value_type(argv[2]) != SQLITE_INTEGER) {
    Host::result_error(context, kWriteNoPathMessage, -1);
    return;
  }
  const int64_t offset = Host::value_int64(argv[2]);
  WriteTarget target;
  if (!OpenWriteTarget<Host>(context, argv, "ab", &target)) return;
  SeekStream(target.stream, offset, SeekOrigin::kStart);
  WriteAndClose<Host>(context, target);
}

// The byte count of a blob argument, or the size of the file at the path
// (-1 when it cannot be told), measured without reading the file.
template <class Host>
void SizeBlobFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  if (Host::value_type(argv[0]) == SQLITE_BLOB) {
    Host::result_int64(context, Host::value_bytes(argv[0]));
    return;
  }
  std::FILE* stream = OpenPathToRead<Host>(context, argv[0], kSizeNoPathMessage, kSizeInvalidPathMessage);
  if (stream == nullptr) return;
  const int64_t size = StreamSize64(stream);
  CloseStream(stream);
  Host::result_int64(context, size);
}

// "OK" when the file was deleted, "Failed" otherwise: not an error.
template <class Host>
void DeleteBlobFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const char* path = TakePath<Host>(context, argv[0], kDeleteNoPathMessage);
  if (path == nullptr) return;
  Host::result_text(context, RemoveFile(path) ? kOk : kFailed, -1, SQLITE_STATIC);
}

// Creates the last component of the path, read as UTF-16 although the row is
// registered for UTF-8: "OK" when it was created, "Failed" otherwise.
template <class Host>
void CreateDirectoryFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const char16_t* path = nullptr;
  if (Host::value_type(argv[0]) == SQLITE_TEXT) path = static_cast<const char16_t*>(Host::value_text16(argv[0]));
  if (path == nullptr) {
    Host::result_error(context, kCreateDirectoryNoPathMessage, -1);
    return;
  }
  Host::result_text(context, MakeDirectory16(path) ? kOk : kFailed, -1, SQLITE_STATIC);
}

VYX_INSTANTIATE_SCALAR(ReadBlobFunction);
VYX_INSTANTIATE_SCALAR(ReadBlobPartFunction);
VYX_INSTANTIATE_SCALAR(WriteBlobFunction);
VYX_INSTANTIATE_SCALAR(WriteBlobPartFunction);
VYX_INSTANTIATE_SCALAR(SizeBlobFunction);
VYX_INSTANTIATE_SCALAR(DeleteBlobFunction);
VYX_INSTANTIATE_SCALAR(CreateDirectoryFunction);
