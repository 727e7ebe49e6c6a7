#include "tests/apps/program_run.h"

#include <QProcess>

namespace apps_test {

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& environment) {
    QStringList arguments;
    for (const std::string& a : args) {
        arguments << QString::fromStdString(a);
    }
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

}  // namespace apps_test
