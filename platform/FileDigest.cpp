#include "platform/FileDigest.h"

#include "platform/FileSystem.h"

#include <nettle/sha2.h>

#include <cstdio>

bool FileDigest(const std::string& path, std::string& digest)
{
	std::FILE* file = OpenRegularFile(path);
	if (!file)
		return false;
	sha256_ctx context;
	sha256_init(&context);
	unsigned char block[64 * 1024];
	std::size_t read = 0;
	while ((read = std::fread(block, 1, sizeof block, file)) > 0)
		sha256_update(&context, read, block);
	const bool whole = !std::ferror(file);
	std::fclose(file);
	unsigned char sum[SHA256_DIGEST_SIZE];
	sha256_digest(&context, sizeof sum, sum);
	digest.assign(reinterpret_cast<const char*>(sum), sizeof sum);
	return whole;
}
