#pragma once

#include "app/study/ChartSelection.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// What the program was asked to do on its command line.
enum class TRunMode {
    Window,
    Export,
    Report,
    Summary,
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
    QString SummaryTarget; // the folder of the summary charts, or the summary report's PDF file
    QString GroupsFile; // the groups table; empty: the one beside the study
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
