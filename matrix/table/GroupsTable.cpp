/*
 * Reads a two-column table of subjects and groups, from bytes or from a file, and sorts a study's
 * subjects into those groups. ReadGroupsTable checks the header, then each row, keeping the first
 * row of every subject and refusing a later row that gives it another group. LoadGroupsTable adds
 * the file's name to any error. TSubjectGroups takes the rows and the study's subjects and builds
 * three things: the group list, each group's members and each subject's group position. Subjects
 * the table leaves without a group go into a trailing "(no group)".
 */
#include "matrix/table/GroupsTable.h"

#include "matrix/Errors.h"
#include "matrix/table/TableError.h"
#include "matrix/table/TableRecords.h"

#include <QFile>
#include <QSet>

namespace {

void CheckHeader(TTableRecords& Records)
{
    QStringList Fields;
    if (!Records.Next(Fields) || Fields != QStringList {"subject", "group"}) {
        throw ETableError(Records.Line() > 0 ? Records.Line() : 1,
            QStringLiteral("the header must name the columns subject and group"));
    }
}

} // namespace

TGroupsTable ReadGroupsTable(const QByteArray& Text)
{
    TTableRecords Records(Text, TTableRecords::DetectFormat(Text));
    CheckHeader(Records);
    TGroupsTable Table;
    // The line and row of each subject, so that a second, different group can name the first.
    QHash<QString, std::pair<qsizetype, std::size_t>> Seen;
    QStringList Fields;
    while (Records.Next(Fields)) {
        if (Fields.size() != 2) {
            throw ETableError(
                Records.Line(), QStringLiteral("expected 2 columns, found %1").arg(Fields.size()));
        }
        if (Fields[0].isEmpty())
            throw ETableError(Records.Line(), QStringLiteral("the subject is empty"));
        const auto Earlier = Seen.constFind(Fields[0]);
        if (Earlier == Seen.constEnd()) {
            Seen.insert(Fields[0], {Records.Line(), Table.Rows.size()});
            Table.Rows.push_back({Fields[0], Fields[1]});
        } else if (Table.Rows[Earlier->second].Group != Fields[1]) {
            throw ETableError(Records.Line(),
                QStringLiteral("subject \"%1\" is in group \"%2\" on line %3 already")
                    .arg(Fields[0], Table.Rows[Earlier->second].Group)
                    .arg(Earlier->first));
        }
    }
    return Table;
}

TGroupsTable LoadGroupsTable(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, File.errorString()));
    const QByteArray Text = File.readAll();
    if (File.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, File.errorString()));
    try {
        return ReadGroupsTable(Text);
    } catch (const ETableError& Error) {
        // Content errors are rethrown as EStudyFileError, so the message carries the file name as
        // well as the line.
        throw EStudyFileError(FileName, QString::fromUtf8(Error.what()));
    }
}

QString TSubjectGroups::NoGroup()
{
    return QStringLiteral("(no group)");
}

TSubjectGroups::TSubjectGroups(const TGroupsTable& Table, const QStringList& Subjects)
{
    // The first pass only collects. Table subjects the study lacks go to fUnknown, and subjects
    // with an empty group or one literally named "(no group)" are left for the second pass.
    const QSet<QString> InStudy(Subjects.begin(), Subjects.end());
    QHash<QString, int> Position;
    QHash<QString, int> TableGroup;
    for (const TGroupsTable::TRow& Row : Table.Rows) {
        if (!InStudy.contains(Row.Subject)) {
            fUnknown.append(Row.Subject);
            continue;
        }
        if (Row.Group.isEmpty() || Row.Group == NoGroup())
            continue;
        auto Found = Position.constFind(Row.Group);
        if (Found == Position.constEnd()) {
            Found = Position.insert(Row.Group, static_cast<int>(fGroups.size()));
            fGroups.append(Row.Group);
        }
        TableGroup.insert(Row.Subject, *Found);
    }
    fMembers.resize(static_cast<std::size_t>(fGroups.size()));
    // The "(no group)" group is created for the first subject without a group, after all table
    // groups, so it comes last. E.g. rows s2→B, s1→A, s3→"" with Subjects s1..s4 give groups B, A,
    // (no group) with members [s2], [s1], [s3, s4].
    int Ungrouped = -1;
    for (const QString& Subject : Subjects) {
        int Group = TableGroup.value(Subject, -1);
        if (Group < 0) {
            if (Ungrouped < 0) {
                Ungrouped = static_cast<int>(fGroups.size());
                fGroups.append(NoGroup());
                fMembers.emplace_back();
            }
            Group = Ungrouped;
        }
        fMembers[static_cast<std::size_t>(Group)].append(Subject);
        fGroupOf.insert(Subject, Group);
    }
}

QStringList TSubjectGroups::Ordered() const
{
    QStringList List;
    for (const QStringList& Members : fMembers)
        List += Members;
    return List;
}

// E.g. "g.tsv names 2 subject(s) the study does not have: x, y".
QString UnknownSubjectsWarning(const QString& FileName, const QStringList& Unknown)
{
    if (Unknown.isEmpty())
        return {};
    return QStringLiteral("%1 names %2 subject(s) the study does not have: %3")
        .arg(FileName)
        .arg(Unknown.size())
        .arg(Unknown.join(QStringLiteral(", ")));
}
