#pragma once

#include <QString>

class TShownStudy;

// The groups table found beside a study: STUDY.groups.tsv, else STUDY.groups.csv, where STUDY is
// the study file's name without its last suffix ("trial.fmat" gives "trial.groups.tsv"). Empty when
// neither is there.
QString GroupsFileBeside(const QString& StudyFile);

// Reads the groups table FileName, or when it is empty the one beside the shown study, and puts
// the study's subjects in its groups; without either, nothing changes. Raises the table's errors,
// naming the file. Answers the one warning that lists the subjects the table names and the study
// (any investigator) lacks; empty when there are none.
QString ApplyGroupsTable(TShownStudy& Study, const QString& FileName);

// Whether FileName is a groups table rather than a point table: a table file whose header names
// exactly the columns subject and group. A file that cannot be read is not one.
bool IsGroupsTableFile(const QString& FileName);
