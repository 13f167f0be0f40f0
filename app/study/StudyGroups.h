#pragma once

#include <QString>

// The groups table found beside a study: STUDY.groups.tsv, else STUDY.groups.csv, where STUDY is
// the study file's name without its last suffix ("trial.fmat" gives "trial.groups.tsv"). Empty when
// neither is there.
QString GroupsFileBeside(const QString& StudyFile);
