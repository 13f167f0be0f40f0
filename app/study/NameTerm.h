#pragma once

#include <QString>
#include <vector>

// One word of a name filter. All of them ignore letter case.
//   IL6        keeps the names that contain "IL6"
//   "S1"       keeps only the name "S1" (quotes also hold spaces: "IFN gamma")
//   S1-S20     keeps the names made of the prefix "S" and a number from 1 to 20, as does S1..S20
//   group:A    keeps the subjects of group "A" (group:"Arm A" for a name with spaces)
class TNameTerm
{
public:
    enum class TKind {
        Part,
        Exact,
        Range,
        Group,
    };

    static TNameTerm Part(const QString& Text);
    static TNameTerm Exact(const QString& Text);
    static TNameTerm Range(const QString& Prefix, qulonglong First, qulonglong Last);
    static TNameTerm Group(const QString& Name);

    // Group is the name's group, empty when it has none; only a group term reads it.
    bool Matches(const QString& Name, const QString& Group = {}) const;
    bool operator==(const TNameTerm&) const = default;

    TKind Kind = TKind::Part;
    QString Text; // the part, the exact name, the range's prefix or the group
    qulonglong First = 0;
    qulonglong Last = 0;
};

// The terms of a filter's text: words separated by white space, a double-quoted text being one
// word (an unclosed quote runs to the end). A bare word that reads as a range is one.
std::vector<TNameTerm> ParseNameTerms(const QString& Text);
