#include "platform/xls/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/xls/error.h"

namespace xls {
namespace {

[[noreturn]] void cannotWrite(const std::filesystem::path& path, const std::string& reason) {
    throw Error("não foi possível gravar \"" + path.string() + "\": " + reason);
}

// The system's own wording follows the process locale, which the user's language need not be.
std::string reasonFor(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "sem permissão de gravação";
        case ENOENT:
            return "a pasta não existe";
        case ENOTDIR:
            return "parte do caminho não é uma pasta";
        case EISDIR:
            return "o caminho é uma pasta";
        case ENOSPC:
        case EDQUOT:
            return "não há espaço no disco";
        case EFBIG:
            return "o arquivo passa do tamanho que o sistema permite";
        case EIO:
            return "erro de leitura ou gravação no disco";
        case EROFS:
            return "o disco é somente leitura";
        case ENAMETOOLONG:
            return "o nome é longo demais";
        case EBUSY:
        case ETXTBSY:
            return "o arquivo está em uso";
        default:
            return "erro do sistema " + std::to_string(error);
    }
}

// Creates an empty temporary file next to `path`, open for writing.
int createTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& created) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        cannotWrite(path, reasonFor(errno));
    }
    // mkstemp creates the file for its owner alone; give it the permissions a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    created = pattern;
    return fd;
}

// A stream buffer over a file descriptor that keeps the system's reason for a failed write,
// which a file stream forgets.
class FileBuffer : public std::streambuf {
  public:
    explicit FileBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    ~FileBuffer() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // The errno of the first write that failed; 0 while none has.
    int error() const { return error_; }
    // Writes what is buffered and closes the file; false when either fails.
    bool finish() {
        const bool flushed = sync() == 0;
        const int rc = ::close(fd_);
        fd_ = -1;
        if (rc != 0 && error_ == 0)
            error_ = errno;
        return flushed && rc == 0;
    }

  protected:
    // Only the position is asked (tellp): the file is written straight through.
    pos_type seekoff(off_type offset, std::ios_base::seekdir from,
                     std::ios_base::openmode which) override {
        if (offset != 0 || from != std::ios_base::cur || !(which & std::ios_base::out))
            return pos_type(off_type(-1));
        return pos_type(static_cast<off_type>(written_ + (pptr() - pbase())));
    }
    int_type overflow(int_type c) override {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            return sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override {
        for (const char* at = pbase(); at < pptr();) {
            const ssize_t n = ::write(fd_, at, static_cast<size_t>(pptr() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (error_ == 0)
                    error_ = n < 0 ? errno : EIO;
                return -1;
            }
            at += n;
            written_ += static_cast<std::uint64_t>(n);
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return 0;
    }

  private:
    int fd_;
    int error_ = 0;
    std::uint64_t written_ = 0;
    char buffer_[65536];
};

class TemporaryFile {
  public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    const std::filesystem::path& path() const { return path_; }
    void keep() { kept_ = true; }

  private:
    std::filesystem::path path_;
    bool kept_ = false;
};

// Renames the finished temporary file over `path`.
void moveInto(TemporaryFile& temporary, const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::rename(temporary.path(), path, error);
    if (error) {
        cannotWrite(path, reasonFor(error.value()));
    }
    temporary.keep();
}

void requireFileName(const std::filesystem::path& path) {
    if (path.filename().empty()) {
        cannotWrite(path, "o caminho não indica um arquivo");
    }
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::ostream&)>& write) {
    requireFileName(path);
    std::filesystem::path created;
    const int fd = createTemporaryBeside(path, created);
    TemporaryFile temporary(created);
    {
        FileBuffer buffer(fd);
        std::ostream out(&buffer);
        try {
            write(out);
        } catch (const Error&) {
            // A write that failed ended the workbook: what the system said is the reason.
            if (buffer.error() != 0)
                cannotWrite(path, reasonFor(buffer.error()));
            throw;
        }
        if (!out || !buffer.finish()) {
            cannotWrite(path,
                        buffer.error() != 0 ? reasonFor(buffer.error()) : "a gravação falhou");
        }
    }
    moveInto(temporary, path);
}

void writeFileAtomicallyByName(const std::filesystem::path& path,
                               const std::function<bool(const std::filesystem::path&)>& write) {
    requireFileName(path);
    std::filesystem::path created;
    ::close(createTemporaryBeside(path, created));
    TemporaryFile temporary(created);
    if (!write(temporary.path())) {
        cannotWrite(path, "a gravação falhou (o disco está cheio?)");
    }
    moveInto(temporary, path);
}

}  // namespace xls
