#include "tests/apps/program_run.h"

#include <sys/resource.h>

#include <QProcess>
#include <csignal>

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

}  // namespace apps_test
