// A fault hook under SQLite: a file system layer, made the default one, that
// passes everything through to the real one and counts what reaches the disk
// (writes, syncs, truncations). Armed, it kills the process with SIGKILL
// right before a chosen disk write, as a power cut or a killed app would stop
// it. It also counts SQLite's sleeps, which is how it waits for a lock, and
// can leave syncs out for runs that need no durability (fuzzing), and can make
// every write fail as a full disk (or a failing one) would.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace testsupport {

class DiskFaults {
public:
    // Puts the layer in place once per process and returns it.
    static DiskFaults& install() {
        static DiskFaults faults;
        return faults;
    }

    // SIGKILL right before the n-th disk write from now (1 is the next one); 0: never.
    void killBeforeWrite(long n) {
        writes_ = 0;
        killAt_ = n;
    }
    // Disk writes since the last killBeforeWrite() or resetCounts().
    long writes() const { return writes_; }
    void skipSyncs(bool on) { skipSyncs_ = on; }
    // Every disk write, truncation and sync fails with `code` (SQLITE_FULL: a
    // full disk; SQLITE_IOERR_WRITE: a failing one); 0: they work again.
    void failWrites(int code) { failWith_ = code; }
    long sleeps() const { return sleeps_; }
    void resetCounts() {
        writes_ = 0;
        sleeps_ = 0;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // follows this struct in the same block
    };

    DiskFaults() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "disk-faults";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &DiskFaults::open;
        vfs_.xSleep = &DiskFaults::sleep;
        sqlite3_vfs_register(&vfs_, 1);
    }

    static DiskFaults& self() { return install(); }

    void beforeDiskWrite() {
        long n = ++writes_;
        if (killAt_ > 0 && n == killAt_) ::raise(SIGKILL);
    }

    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        DiskFaults& d = self();
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        std::memset(f->real, 0, static_cast<std::size_t>(d.real_->szOsFile));
        int rc = d.real_->xOpen(d.real_, name, f->real, flags, outFlags);
        if (!f->real->pMethods) {
            file->pMethods = nullptr;
            return rc;
        }
        d.ioFor(f->real->pMethods);
        file->pMethods = &d.io_;
        return rc;
    }

    static int sleep(sqlite3_vfs*, int micro) {
        DiskFaults& d = self();
        ++d.sleeps_;
        return d.real_->xSleep(d.real_, micro);
    }

    // One table of file methods, copied from the real layer's and with the
    // disk-touching ones counted.
    void ioFor(const sqlite3_io_methods* methods) {
        if (realIo_) return;
        realIo_ = methods;
        io_ = *methods;
        io_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        io_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), p, n, at);
        };
        io_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            self().beforeDiskWrite();
            if (int code = self().failWith_) return code;
            return real(f)->pMethods->xWrite(real(f), p, n, at);
        };
        io_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            self().beforeDiskWrite();
            if (int code = self().failWith_) return code;
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        io_.xSync = [](sqlite3_file* f, int flags) {
            self().beforeDiskWrite();
            if (int code = self().failWith_) return code;
            if (self().skipSyncs_) return SQLITE_OK;
            return real(f)->pMethods->xSync(real(f), flags);
        };
        io_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        io_.xLock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
        io_.xUnlock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); };
        io_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        io_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        io_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        io_.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
        io_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        };
        io_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        io_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        io_.xShmUnmap = [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
        io_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return real(f)->pMethods->xFetch(real(f), at, n, out);
        };
        io_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), at, p);
        };
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    const sqlite3_io_methods* realIo_ = nullptr;
    sqlite3_io_methods io_{};
    std::atomic<long> writes_{0};
    std::atomic<long> sleeps_{0};
    long killAt_ = 0;
    bool skipSyncs_ = false;
    std::atomic<int> failWith_{0};
};

}  // namespace testsupport
