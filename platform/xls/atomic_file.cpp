#include "platform/xls/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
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

// Creates an empty temporary file next to `path`; the descriptor is closed at once, the file
// being written through a stream.
std::filesystem::path createTemporaryBeside(const std::filesystem::path& path) {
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
    close(fd);
    return pattern;
}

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

}  // namespace

void writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::ostream&)>& write) {
    writeFileAtomicallyByName(path, [&](const std::filesystem::path& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            cannotWrite(path, "o arquivo temporário não pôde ser aberto");
        }
        write(out);
        out.close();
        return !out.fail();
    });
}

void writeFileAtomicallyByName(const std::filesystem::path& path,
                               const std::function<bool(const std::filesystem::path&)>& write) {
    if (path.filename().empty()) {
        cannotWrite(path, "o caminho não indica um arquivo");
    }
    TemporaryFile temporary(createTemporaryBeside(path));
    if (!write(temporary.path())) {
        cannotWrite(path, "a gravação falhou (o disco está cheio?)");
    }
    std::error_code error;
    std::filesystem::rename(temporary.path(), path, error);
    if (error) {
        cannotWrite(path, reasonFor(error.value()));
    }
    temporary.keep();
}

}  // namespace xls
