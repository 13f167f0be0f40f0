#pragma once

struct TCommandLine;

// quiloviewer --summary: loads the study and its groups table (the one named, else the one beside
// the study), makes the selections the command line names and writes the summary chart of every
// analyte the filter keeps, as the export writes charts (DIR/investigator/groups/analyte_datatype
// in the format asked for) or, for a name ending in ".pdf", as a report with one column of charts.
// Subjects of the table that the study lacks are named in one warning. Every message goes to
// standard error. Answers the exit code: 0 when no message was shown, else 1.
int RunHeadlessSummary(const TCommandLine& Line);
