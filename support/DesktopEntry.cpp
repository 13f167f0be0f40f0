/*
 * Reads and edits desktop entry text line by line, doing no more parsing than finding one key
 * needs. Group headers switch whether the lines that follow belong to the group sought, and keys
 * are matched exactly after trimming. EscapeDesktopString and UnescapeDesktopString handle the
 * format's string escapes. QuoteExecArgument and ExecProgram handle the separate quoting of Exec
 * values, so a value read from a file is unescaped first and then unquoted.
 */
#include "support/DesktopEntry.h"

#include <QStringList>

namespace {

bool IsGroupHeader(const QString& Line)
{
    // Only a '[' in the first column starts a header; blanks after ']' are allowed.
    return Line.startsWith('[') && Line.trimmed().endsWith(']');
}

QString GroupName(const QString& Line)
{
    const QString trimmed = Line.trimmed();
    // Drops the brackets, so "[Desktop Entry]" gives "Desktop Entry".
    return trimmed.mid(1, trimmed.size() - 2);
}

// The key of a "Key=Value" line (blanks around "=" allowed), or an empty string for other lines.
QString KeyOf(const QString& Line)
{
    // A comment line has no key even when it contains '='.
    if (Line.startsWith('#'))
        return {};
    const qsizetype equals = Line.indexOf('=');
    return equals < 0 ? QString() : Line.left(equals).trimmed();
}

// Blanks after "=" are not part of the value; trailing ones are (a leading blank is written "\s").
QString ValueOf(const QString& Line)
{
    // On a line without '=', indexOf gives -1 and start becomes 0, so the whole line would come
    // back. Callers pass only lines that KeyOf matched.
    qsizetype start = Line.indexOf('=') + 1;
    while (start < Line.size() && (Line[start] == ' ' || Line[start] == '\t'))
        ++start;
    return Line.mid(start);
}

} // namespace

QString QuoteExecArgument(const QString& Argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : Argument) {
        // For example, the argument a$b%c becomes "a\$b%%c", outer quotes included.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // "%" introduces a field code everywhere in Exec, quotes or not.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

QString ExecProgram(const QString& ExecValue)
{
    // Unescaping first undoes the desktop-string layer, so a doubled backslash in the file becomes
    // the single backslash that the quoting rules then read.
    const QString exec = UnescapeDesktopString(ExecValue).trimmed();
    QString program;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\' && i + 1 < exec.size()) {
            program += exec[++i];
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            program += c;
            ++i;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            // An unquoted blank ends the program word, and the arguments after it are ignored.
            break;
        } else {
            program += c;
        }
    }
    // A quote left open makes the value unusable, so "/usr/bin/app with no closing quote gives an
    // empty string.
    return quoted ? QString() : program;
}

QString EscapeDesktopString(const QString& Value)
{
    QString escaped;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        // Only a leading space needs \s, because ValueOf drops blanks after '='. Spaces anywhere
        // else are kept as they are.
        const QChar c = Value[i];
        if (c == '\\')
            escaped += QStringLiteral("\\\\");
        else if (c == '\n')
            escaped += QStringLiteral("\\n");
        else if (c == '\t')
            escaped += QStringLiteral("\\t");
        else if (c == '\r')
            escaped += QStringLiteral("\\r");
        else if (c == ' ' && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

QString UnescapeDesktopString(const QString& Value)
{
    QString plain;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (Value[i] != '\\' || i + 1 == Value.size()) {
            plain += Value[i];
            continue;
        }
        // An unknown code keeps just its character, so \; gives ; and a doubled backslash gives
        // one.
        const QChar code = Value[++i];
        if (code == 's')
            plain += ' ';
        else if (code == 'n')
            plain += '\n';
        else if (code == 't')
            plain += '\t';
        else if (code == 'r')
            plain += '\r';
        else
            plain += code;
    }
    return plain;
}

QString DesktopEntryValue(const QString& Text, const QString& Group, const QString& Key)
{
    bool inGroup = false;
    // Within the group the first matching line wins. A group that appears twice is searched in
    // both places, since a later header with the same name switches inGroup on again.
    for (const QString& line : Text.split('\n')) {
        if (IsGroupHeader(line))
            inGroup = GroupName(line) == Group;
        else if (inGroup && KeyOf(line) == Key)
            return ValueOf(line);
    }
    return {};
}

QString WithDesktopEntryValue(
    const QString& Text, const QString& Group, const QString& Key, const QString& Value)
{
    QStringList lines = Text.split('\n');
    // A trailing newline yields an empty last element, dropped here so the join does not add a
    // blank line. For empty Text this leaves no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = Key + '=' + Value;
    qsizetype groupEnd = -1;
    bool inGroup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsGroupHeader(lines[i])) {
            // The search stops at the first header after the group, so unlike DesktopEntryValue a
            // second copy of the group is never updated.
            if (inGroup)
                break;
            inGroup = GroupName(lines[i]) == Group;
        } else if (inGroup && KeyOf(lines[i]) == Key) {
            lines[i] = entry;
            return lines.join('\n') + '\n';
        }
        // groupEnd follows the last non-blank line of the group, so a new key goes before the
        // blank lines that separate groups. The header itself counts, so an empty group gets the
        // key right below it.
        if (inGroup && !lines[i].trimmed().isEmpty())
            groupEnd = i + 1;
    }
    // When the group is not found it is appended with the entry. For empty Text the result is just
    // "[Group]", the entry and a final newline.
    if (groupEnd < 0)
        lines << '[' + Group + ']' << entry;
    else
        lines.insert(groupEnd, entry);
    return lines.join('\n') + '\n';
}
