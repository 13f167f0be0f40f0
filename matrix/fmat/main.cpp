/*
 * Entry point of fmat. It parses the arguments that follow the program name, passes them to the
 * Run function whose command name matches, and turns the two exception types into a message on
 * standard error. EUsageError exits with 2, optionally followed by the usage text, and EToolError
 * exits with 1.
 */
#include "matrix/fmat/Arguments.h"
#include "matrix/fmat/Commands.h"
#include <QCoreApplication>
#include <cstdio>

namespace {

void PrintError(const QString& Text)
{
    std::fputs(Text.toUtf8().append('\n').constData(), stderr);
}

int Run(const TArguments& Args)
{
    if (Args.Command == "info")
        return RunInfo(Args);
    if (Args.Command == "dump")
        return RunDump(Args);
    if (Args.Command == "means")
        return RunMeans(Args);
    if (Args.Command == "changes")
        return RunChanges(Args);
    if (Args.Command == "summary")
        return RunSummary(Args);
    if (Args.Command == "test")
        return RunTest(Args);
    if (Args.Command == "kinetics")
        return RunKinetics(Args);
    if (Args.Command == "import")
        return RunImport(Args);
    if (Args.Command == "generate")
        return RunGenerate(Args);
    // A command that matches none, or an empty one, prints the usage text to standard output and
    // succeeds.
    std::fputs(UsageText().toUtf8().constData(), stdout);
    return 0;
}

} // namespace

// Exit codes: 0 done, 1 a file could not be read, written or understood, 2 a usage error.
int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    try {
        return Run(ParseArguments(App.arguments().mid(1)));
    } catch (const EUsageError& Error) {
        PrintError(QStringLiteral("fmat: %1").arg(QString::fromUtf8(Error.what())));
        // A usage error that asks for it also gets the usage text, sent to standard error.
        if (Error.Usage == EUsageError::TUsage::Print)
            std::fputs(UsageText().toUtf8().constData(), stderr);
        return 2;
    } catch (const EToolError& Error) {
        PrintError(QStringLiteral("fmat: %1: %2").arg(Error.File, QString::fromUtf8(Error.what())));
        return 1;
    }
}
