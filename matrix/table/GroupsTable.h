#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// A groups table: which group each subject belongs to, as the rows of a two-column table with the
// header "subject" and "group", tab-separated or comma-separated like the point tables. Rows keep
// the table's order; an empty group means the subject belongs to no group.
struct TGroupsTable
{
    struct TRow
    {
        QString Subject;
        QString Group;
    };
    std::vector<TRow> Rows;
};

// Reads the text of a groups table. A wrong header, a row without exactly two fields, an empty
// subject, a subject given two different groups and malformed quoting or escaping raise
// ETableError naming the line.
TGroupsTable ReadGroupsTable(const QByteArray& Text);
// Reads a groups table from a file; an error names the file and, for the table's content, the line.
TGroupsTable LoadGroupsTable(const QString& FileName);

// The subjects of a study in their groups: the groups in the order the table first names them,
// then "(no group)" for the subjects the table gives no group, when there are any.
class TSubjectGroups
{
public:
    static QString NoGroup();

    TSubjectGroups() = default;
    // Subjects are the study's, in the order the groups should list them.
    TSubjectGroups(const TGroupsTable& Table, const QStringList& Subjects);

    const QStringList& Groups() const { return fGroups; }
    // The study's subjects in group Group (a position in Groups), in the order of Subjects.
    const QStringList& SubjectsOf(int Group) const { return fMembers.at(static_cast<std::size_t>(Group)); }
    // The position in Groups of a subject's group; -1 for a subject the study does not have.
    int GroupOf(const QString& Subject) const { return fGroupOf.value(Subject, -1); }
    // The subjects the table names that the study does not have, in the table's order.
    const QStringList& Unknown() const { return fUnknown; }
    // The study's subjects ordered by group, then as Subjects orders them.
    QStringList Ordered() const;

private:
    QStringList fGroups;
    std::vector<QStringList> fMembers;
    QHash<QString, int> fGroupOf;
    QStringList fUnknown;
};

// The one warning that lists the subjects of the table FileName that the study does not have;
// empty when there are none.
QString UnknownSubjectsWarning(const QString& FileName, const QStringList& Unknown);
