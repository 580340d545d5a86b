/*
 * Stands in for the C library's write() for the whole process. While a FullDisk object is armed, a
 * write is checked against its descriptor's /proc/self/fd link. If the link resolves below the
 * canonical folder, the write is cut to the bytes still allowed, or refused with ENOSPC once none
 * are left, and each refusal is counted. The constructor sets the folder, the room and a zero
 * count and then arms; the destructor disarms. One mutex guards the shared state; the atomic flag
 * lets unarmed writes skip it.
 */
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::mutex g_mutex;
// Atomic so the unarmed path in write() can read it without taking the mutex.
std::atomic_bool g_armed{false};
std::string g_folder; // with a trailing slash
// Bytes still allowed below the folder; each successful write there lowers it by what was written.
long long g_room = 0;
int g_refusals = 0;

ssize_t SystemWrite(int fd, const void* data, size_t count)
{
    // Goes to the kernel directly, because calling write() here would land in the replacement
    // below and recurse.
    return ssize_t(::syscall(SYS_write, fd, data, count));
}

// True when the descriptor names a file below the full folder.
bool Below(int fd)
{
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not add a terminating NUL, so the string is built from the returned length.
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    // Tests for a prefix. Because of the trailing slash, a folder "/tmp/a" matches "/tmp/a/f" but
    // not "/tmp/ab/f".
    return std::string(target, size_t(length)).rfind(g_folder, 0) == 0;
}

} // namespace

// The C library's write(), in this program: everything but files below an armed folder goes straight to the
// system call.
extern "C" ssize_t write(int fd, const void* data, size_t count)
{
    if (!g_armed.load()) {
        return SystemWrite(fd, data, count);
    }
    // Below() calls readlink, which can change errno, so errno is put back before any write that
    // passes through.
    const int saved = errno;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!Below(fd)) {
        errno = saved;
        return SystemWrite(fd, data, count);
    }
    // A zero-byte write still passes with no room left, and is not counted as a refusal.
    if (count > 0 && g_room <= 0) {
        ++g_refusals;
        errno = ENOSPC;
        return -1;
    }
    // Example: room 100 and count 250 write 100 bytes, leaving room 0, so the next non-empty write
    // is refused.
    const size_t fits = count < size_t(g_room) ? count : size_t(g_room);
    errno = saved;
    const ssize_t written = SystemWrite(fd, data, fits);
    if (written > 0) {
        g_room -= written;
    }
    return written;
}

namespace testsupport {

FullDisk::FullDisk(const QString& folder, qint64 room)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Canonical, so it matches the resolved paths that readlink reports even when the given folder
    // runs through a symbolic link.
    g_folder = QFile::encodeName(QDir(folder).canonicalPath()).toStdString() + '/';
    g_room = room;
    g_refusals = 0;
    g_armed.store(true);
}

FullDisk::~FullDisk()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only disarms; the next constructor overwrites the folder, the room and the count.
    g_armed.store(false);
}

int FullDisk::refusals() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_refusals;
}

} // namespace testsupport
