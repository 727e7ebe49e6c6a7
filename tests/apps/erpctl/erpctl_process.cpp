/*
 * Runs the built erpctl as a child process through QProcess and collects its exit code, standard
 * output and standard error, giving up on a run after two minutes.
 */
#include "tests/apps/erpctl/erpctl_process.h"

#include <QProcess>

namespace erpctl_test {

ErpctlRun runErpctl(const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& a : args) {
        arguments << QString::fromStdString(a);
    }
    QProcess process;
    process.start(QStringLiteral(ERPCTL_EXECUTABLE), arguments);
    ErpctlRun run;
    // A run past 120 s is killed and reaped, and only the reason is set in err.
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        run.err = "erpctl did not finish: " + process.errorString().toStdString();
        return run;
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    // A crash gives -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

}  // namespace erpctl_test
