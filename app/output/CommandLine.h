#pragma once

#include "app/study/ChartSelection.h"
#include "matrix/DrawnSeries.h"
#include "matrix/ErrorBars.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>

// What the program was asked to do on its command line.
enum class TRunMode {
    Window,
    Export,
    Report,
    Overview,
    Volcano,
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
    QString OverviewFile; // the overview picture to write (png, svg or pdf)
    QString Show = QStringLiteral("change"); // what its cells show: change, largest, value or zscore
    std::optional<QString> Time; // the time point the cells show; the last one when not given
    std::optional<QString> Baseline; // the baseline of a change; the first time point when not given
    bool Cluster = false; // rows and columns in cluster order with their dendrograms
    std::optional<double> Limit; // the colour limit; the 98th percentile when not given
    std::optional<TErrorBars> Bars; // what the error bars show; unset: as remembered (SD on export)
    QStringList TimeOrder; // time points to show first, in this order
    std::optional<TTimeAxis> TimeAxis; // by order or to scale; unset: as remembered (by order on export)
    QString SummaryTarget; // the folder of the summary charts, or the summary report's PDF file
    QString GroupsFile; // the groups table; empty: the one beside the study
    QString VolcanoFile; // the volcano picture to write (png, svg or pdf)
    QString Method = QStringLiteral("t"); // the volcano's test: t or wilcoxon
    std::optional<std::pair<QString, QString>> Compare; // the groups the volcano compares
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
