#pragma once

#include "app/study/ChartSelection.h"
#include "matrix/ErrorBars.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// What the program was asked to do on its command line.
enum class TRunMode {
    Window,
    Export,
    Report,
    CheckUpdate,
    Help,
    Version
};

struct TCommandLine
{
    static constexpr int DefaultSize = 256;
    static constexpr int MinSize = 64;
    static constexpr int MaxSize = 1024;

    TRunMode Mode = TRunMode::Window;
    QString FileName; // the matrix to open or export; may be empty in window mode
    QString ExportDir;
    QString ExportFormat = QStringLiteral("png"); // png, svg or pdf
    QString ReportFile;
    QString Investigator; // empty: the first one
    QString DataType; // empty: the first one
    bool HasInvestigator = false;
    bool HasDataType = false;
    int Size = DefaultSize;
    bool Log = false;
    bool Mean = false;
    QStringList HiddenCopies;
    TChartSelection Selection; // the analytes and subjects to write
    bool SameScale = false;
    bool Labels = false; // the exported pictures carry title lines and a legend
    std::optional<TErrorBars> Bars; // what the error bars show; unset: as remembered (SD on export)
    QStringList TimeOrder; // time points to show first, in this order
};

// A command line that does not follow the usage; the program prints the message and exits with 2.
class TUsageError : public std::runtime_error
{
public:
    explicit TUsageError(const QString& message)
        : std::runtime_error(message.toStdString())
    { }
};

// Parses the arguments that follow the program name.
TCommandLine ParseCommandLine(const QStringList& args);

// The text --help prints.
QString UsageText();
