#pragma once

#include <QString>

namespace testsupport {

// A full disk under a folder, for this process only: while an object lives, writes into files below the
// folder succeed for `room` bytes in all and then fail with ENOSPC, a write that passes the limit writing
// only what still fits, as on a file system that fills up. Every other write goes through unchanged.
// It takes the place of the C library's write() in the test program that uses it, so it reaches the
// program's code and Qt's alike; no privileges and no file system of its own are needed. One at a time.
class FullDisk {
public:
    FullDisk(const QString& folder, qint64 room);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // How many writes were refused for want of room.
    int refusals() const;
};

} // namespace testsupport
