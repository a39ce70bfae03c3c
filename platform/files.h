// The file system as the blob functions see it: byte streams opened by a
// narrow path, 64- and 32-bit positions, deletion by a narrow path, and
// one-level directory creation from a UTF-16 path. Linux stdio and POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens the file named by path, whose bytes are used as given (no
// conversion), in mode "rb" (must exist; bytes read untranslated), "wb"
// (created, or cut to length 0) or "ab" (created when missing, content kept,
// every write lands at the then end of the file). Gives null when the file
// cannot be opened, and for "rb" also when path names a directory. The open
// never waits for a FIFO's other end: a FIFO with no reader cannot be opened
// for writing, and one with no writer opens for reading and has no bytes,
// whatever another process does to the path meanwhile. It waits, as a plain
// open does, for a lease on a regular file to be given up (one the calling
// process holds itself, for the whole lease-break time); a signal whose
// handler does not restart system calls ends the wait, and the open fails.
// No read of a FIFO or a device waits; a write waits as any writer's does (on
// a FIFO, while its reader drains it). No open, the one after a lease wait
// included, makes a terminal the calling process's controlling terminal: a
// process that leads its session with none keeps none, whatever path names.
std::FILE* OpenStream(const char* path, const char* mode);

enum class SeekOrigin { kStart, kEnd };

// Moves the position to offset bytes from the start or the end. Callers do
// not need to know whether it moved.
void SeekStream(std::FILE* stream, int64_t offset, SeekOrigin origin);

// The position as a signed 64-bit count of bytes, -1 on failure.
int64_t TellStream64(std::FILE* stream);

// The position as a signed 32-bit count of bytes; -1 on failure and for a
// position of 2,147,483,648 or more.
int32_t TellStream32(std::FILE* stream);

// Reads up to count bytes into buffer; gives the number read, fewer at the
// end of the file or on an error (StreamFailed tells which).
size_t ReadStream(void* buffer, size_t count, std::FILE* stream);

// Writes count bytes to the stream's file past its buffer, which must hold
// nothing (no earlier write). Gives the number written: fewer when a write
// failed, as when the reader of a FIFO left, or when a signal whose handler
// does not restart system calls interrupted it. The SIGPIPE that a reader
// leaving raises never reaches the process; one pending before stays. Only
// a write to a pipe, FIFO or socket can raise SIGPIPE, and only such a write
// (or one to a file whose type cannot be told) blocks it on the calling
// thread meanwhile and takes back the write's own. A write to any other
// file (a regular file, a device) leaves the thread's signal mask alone and
// never takes a SIGPIPE: one raised meanwhile for the thread or the process
// reaches it as usual.
size_t WriteStream(const void* bytes, size_t count, std::FILE* stream);

// True once a read on the stream has failed.
bool StreamFailed(std::FILE* stream);

// Flushes and closes; true when both succeeded. The stream is gone either way.
bool CloseStream(std::FILE* stream);

// Deletes the named file (path bytes as given). False when there is no such
// file, it is a directory, or it may not be deleted.
bool RemoveFile(const char* path);

// Creates the one directory named by the NUL-terminated UTF-16 path, whose
// parent must exist. False when a directory or file of that name exists, the
// parent is missing, there is no right, or the name is bad.
bool MakeDirectory16(const char16_t* path);
