#ifndef MORVALETH_PLATFORM_FILEDIGEST_H
#define MORVALETH_PLATFORM_FILEDIGEST_H

#include <string>

/// The SHA-256 digest (32 bytes) of a regular file's bytes: files with the same digest hold the same bytes,
/// whatever their names, inodes or times. False for anything but a regular file, or one that cannot be read whole.
bool FileDigest(const std::string& path, std::string& digest);

#endif
