#pragma once

#include "matrix/fmat/Arguments.h"
#include <stdexcept>

// A failure while working on one file; main prints "fmat: FILE: MESSAGE" and exits with 1.
class EToolError : public std::runtime_error
{
public:
    EToolError(const QString& File, const std::string& Message)
        : std::runtime_error(Message)
        , File(File)
    { }

    QString File;
};

int RunInfo(const TArguments& Args);
int RunDump(const TArguments& Args);
int RunMeans(const TArguments& Args);
int RunChanges(const TArguments& Args);
int RunSummary(const TArguments& Args);
int RunTest(const TArguments& Args);
int RunKinetics(const TArguments& Args);
int RunImport(const TArguments& Args);
int RunGenerate(const TArguments& Args);
