/*
 * Reads at most limit bytes of a file and puts their SHA-256 in digest as 32 raw bytes, not hex;
 * any read result but READ returns false, leaving digest untouched.
 */
#include "platform/FileDigest.h"

#include "platform/FileSystem.h"

#include <nettle/sha2.h>

bool FileDigest(const std::string& path, std::size_t limit, std::string& digest)
{
	std::string bytes;
	if (ReadFileBytes(path, limit, bytes) != TFileRead::READ)
		return false;
	sha256_ctx context;
	sha256_init(&context);
	sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
	unsigned char sum[SHA256_DIGEST_SIZE];
	sha256_digest(&context, sizeof sum, sum);
	digest.assign(reinterpret_cast<const char*>(sum), sizeof sum);
	return true;
}
