#include <engine/text_file.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string notRegular(mode_t mode) {
    std::string kind = kindOf(mode);
    return kind == "not a regular file" ? "it is " + kind : "it is " + kind + ", not a regular file";
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string byteSizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

TextFile readTextFile(const std::string& path, std::size_t maxBytes) {
    TextFile out;
    struct stat st {};
    // The type is checked before opening: opening a FIFO would wait for a writer.
    if (::stat(path.c_str(), &st) != 0) {
        out.missing = errno == ENOENT || errno == ENOTDIR;
        out.error = out.missing ? "there is no such file" : std::string("cannot read it: ") + std::strerror(errno);
        return out;
    }
    if (!S_ISREG(st.st_mode)) return out.error = notRegular(st.st_mode), out;
    const std::string tooLong = "it is longer than the limit of " + byteSizeText(maxBytes);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return out.error = tooLong, out;

    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return out.error = std::string("cannot read it: ") + std::strerror(errno), out;
    // The path may have been swapped since the first look: the open file decides.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return out.error = notRegular(st.st_mode), out;

    // Read up to one byte past the limit, so that a file that grew is caught
    // without ever holding more than the limit allows.
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(file.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.text.clear();
            return out.error = std::string("cannot read it: ") + std::strerror(errno), out;
        }
        if (n == 0) break;
        if (out.text.size() + static_cast<std::size_t>(n) > maxBytes) {
            out.text.clear();
            return out.error = tooLong, out;
        }
        out.text.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

}  // namespace engine
