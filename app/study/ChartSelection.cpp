/*
 * Turns filter texts into name filters and a chart selection into the rows and columns a grid
 * shows. A TNameFilter parses its text into terms once, when it is built; Keeps tests one name and
 * Kept collects the positions of the names that pass. TShownCells::Select filters analytes without
 * groups and subjects with them, then turns each kept list into a lookup from full position to
 * shown place.
 */
#include "app/study/ChartSelection.h"

#include "matrix/table/GroupsTable.h"

TNameFilter::TNameFilter(const QString& Text)
    : fText(Text)
    , fTerms(ParseNameTerms(Text))
{ }

bool TNameFilter::Keeps(const QString& Name, const TSubjectGroups* Groups) const
{
    if (fTerms.empty())
        return true;
    // An index outside the group list gives an empty group name, which no group term matches.
    const QString group = Groups ? Groups->Groups().value(Groups->GroupOf(Name)) : QString();
    for (const TNameTerm& term : fTerms)
        if (term.Matches(Name, group))
            return true;
    return false;
}

std::vector<int> TNameFilter::Kept(const QStringList& Names, const TSubjectGroups* Groups) const
{
    std::vector<int> kept;
    kept.reserve(static_cast<std::size_t>(Names.size()));
    for (int i = 0; i < Names.size(); ++i)
        if (Keeps(Names[i], Groups))
            kept.push_back(i);
    return kept;
}

void TShownCells::Select(const TChartSelection& Selection, const QStringList& Analytes,
    const QStringList& Subs, const TSubjectGroups* Groups)
{
    fRows = Selection.Analytes.Kept(Analytes);
    fCols = Selection.Subjects.Kept(Subs, Groups);
    fRowOf = Places(fRows, Analytes.size());
    fColOf = Places(fCols, Subs.size());
}

void TShownCells::Clear()
{
    fRows.clear();
    fCols.clear();
    fRowOf.clear();
    fColOf.clear();
}

// Kept {1, 3} with Count 4 gives {-1, 0, -1, 1}; every kept position must be below Count, which
// holds because Select builds both from the same list.
std::vector<int> TShownCells::Places(const std::vector<int>& Kept, qsizetype Count)
{
    std::vector<int> places(static_cast<std::size_t>(Count), -1);
    for (std::size_t i = 0; i < Kept.size(); ++i)
        places[static_cast<std::size_t>(Kept[i])] = static_cast<int>(i);
    return places;
}

int TShownCells::PlaceOf(const std::vector<int>& Places, int Position)
{
    // A position outside the full list answers -1, just as a left-out one does.
    return Position >= 0 && Position < static_cast<int>(Places.size())
        ? Places[static_cast<std::size_t>(Position)]
        : -1;
}
