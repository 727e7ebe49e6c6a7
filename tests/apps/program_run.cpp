#include "tests/apps/program_run.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QProcess>
#include <csignal>
#include <filesystem>

namespace apps_test {

namespace {

// Starts the prepared process with `args`, waits for it to end and collects what it printed.
ProgramRun finish(QProcess& process, const std::string& program,
                  const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& a : args) {
        arguments << QString::fromStdString(a);
    }
    process.start(QString::fromStdString(program), arguments);
    ProgramRun run;
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        run.err = program + " did not finish: " + process.errorString().toStdString();
        return run;
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& environment) {
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) {
        if (value) {
            variables.insert(QString::fromStdString(name), QString::fromStdString(*value));
        } else {
            variables.remove(QString::fromStdString(name));
        }
    }
    QProcess process;
    process.setProcessEnvironment(variables);
    return finish(process, program, args);
}

ProgramRun runProgramWritingTo(const std::string& program, const std::vector<std::string>& args,
                               const OutputFile& output) {
    QProcess process;
    process.setStandardOutputFile(QString::fromStdString(output.path));
    if (output.sizeLimit) {
        const rlim_t limit = static_cast<rlim_t>(*output.sizeLimit);
        // Runs in the child before exec; an ignored SIGXFSZ stays ignored in the program, so a
        // write past the limit fails with EFBIG instead of killing it.
        process.setChildProcessModifier([limit] {
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            std::signal(SIGXFSZ, SIG_IGN);
        });
    }
    return finish(process, program, args);
}

ProgramRun runProgramWithReadOnlyFolder(const std::string& program,
                                        const std::vector<std::string>& args,
                                        const std::string& folder) {
    namespace fs = std::filesystem;
    QProcess process;
    if (::geteuid() == 0) {
        // Runs in the child before exec: only the program sees the folder read-only.
        process.setChildProcessModifier([folder] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                        nullptr) != 0) {
                static const char message[] = "cannot mount the folder read-only\n";
                (void)!::write(2, message, sizeof message - 1);
                ::_exit(125);
            }
        });
        return finish(process, program, args);
    }
    constexpr auto writable =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::vector<std::pair<fs::path, fs::perms>> kept = {{folder, fs::status(folder).permissions()}};
    for (const auto& entry : fs::directory_iterator(folder))
        kept.emplace_back(entry.path(), entry.status().permissions());
    for (const auto& [path, perms] : kept)
        fs::permissions(path, writable, fs::perm_options::remove);
    ProgramRun run = finish(process, program, args);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        fs::permissions(it->first, it->second);
    return run;
}

}  // namespace apps_test
