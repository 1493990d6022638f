#ifndef MORVALETH_PLATFORM_FILEDIGEST_H
#define MORVALETH_PLATFORM_FILEDIGEST_H

#include <cstddef>
#include <string>

/// The SHA-256 digest (32 bytes) of a regular file's bytes: files with the same digest hold the same bytes,
/// whatever their names, inodes or times. False for anything but a regular file, one that cannot be read, or one
/// longer than limit bytes, of which no more than limit + 1 bytes are read.
bool FileDigest(const std::string& path, std::size_t limit, std::string& digest);

#endif
