#include "PosixFileProof.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cstddef>

namespace {

// Those that stamp a birth to the nanosecond, from the clock a run reads,
// and number inodes by what they are: on FAT, say, the number stands for a
// place in a directory, and a birth is kept to 10 ms.
bool KeepsExactBirths(long type) {
    switch (type) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC: return true;
    default: return false;
    }
}

FileProof ProofOf(int directoryFd) {
    struct statfs fs;
    if (fstatfs(directoryFd, &fs) != 0) return FileProof::Content;
    if (fs.f_type == OVERLAYFS_SUPER_MAGIC) return FileProof::Content;
    struct statx st;
    // ext4 keeps a birth only in inodes of more than 128 bytes.
    if (KeepsExactBirths(static_cast<long>(fs.f_type)) &&
        statx(directoryFd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) == 0 &&
        (st.stx_mask & STATX_BTIME) != 0) {
        return FileProof::Birth;
    }
    std::uint64_t number;
    return HandleNumberOf(directoryFd, "", number) ? FileProof::Generation : FileProof::Content;
}

}  // namespace

FileProof FileProofs::Of(int directoryFd, std::uint64_t device) {
    const auto known = std::find_if(m_known.begin(), m_known.end(), [device](const auto& k) { return k.first == device; });
    if (known != m_known.end()) return known->second;
    const FileProof proof = ProofOf(directoryFd);
    m_known.emplace_back(device, proof);
    return proof;
}

bool HandleNumberOf(int directoryFd, const char* name, std::uint64_t& number) {
    alignas(file_handle) unsigned char buffer[sizeof(file_handle) + MAX_HANDLE_SZ];
    auto* const handle = reinterpret_cast<file_handle*>(buffer);
    handle->handle_bytes = MAX_HANDLE_SZ;
    int mountId;
    if (name_to_handle_at(directoryFd, name, handle, &mountId, name[0] == '\0' ? AT_EMPTY_PATH : 0) != 0) {
        return false;
    }
    // FNV-1a over the handle's type and bytes.
    std::uint64_t hash = 14695981039346656037u;
    const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 1099511628211u; };
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(handle->handle_type >> shift));
    // The bytes follow the header; read through the buffer, which holds them.
    const unsigned char* const bytes = buffer + offsetof(file_handle, f_handle);
    for (unsigned i = 0; i < handle->handle_bytes; ++i) mix(bytes[i]);
    number = hash != 0 ? hash : 1;
    return true;
}
