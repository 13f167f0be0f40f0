#pragma once

#include <QString>
#include <vector>

class TExportProgress;
class TShownStudy;
struct TCommandLine;

// Writes the summary chart of every analyte the study's filter keeps, as the export writes charts:
// Dir/investigator/groups/analyte_datatype in the format Extension, labelled with Labels, each chart
// at the study's chart size with the groups GroupShown tells (all when empty). Answers the number
// of files written.
int WriteSummaryCharts(const TShownStudy& Study, const QString& Dir, const QString& Extension, bool Labels,
    const std::vector<bool>& GroupShown, TExportProgress* Progress);
// Writes those charts as a report with one column of charts into FileName, a PDF file; false when
// the user stopped it through Progress, and then nothing is written.
bool WriteSummaryReport(const TShownStudy& Study, const QString& FileName,
    const std::vector<bool>& GroupShown, TExportProgress* Progress);

// quiloviewer --summary: loads the study and its groups table (the one named, else the one beside
// the study), makes the selections the command line names and writes the summary charts or, for a
// name ending in ".pdf", the summary report. Subjects of the table that the study lacks are named
// in one warning. Every message goes to standard error. Answers the exit code: 0 when no message
// was shown, else 1.
int RunHeadlessSummary(const TCommandLine& Line);
