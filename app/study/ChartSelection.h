#pragma once

#include "app/study/NameTerm.h"

#include <QString>
#include <QStringList>
#include <vector>

class TSubjectGroups;

// Keeps the names that any of the terms of a text matches (TNameTerm: a part of the name, a
// quoted whole name or a numbered range), ignoring letter case; a text without terms keeps every
// name.
class TNameFilter
{
public:
    TNameFilter() = default;
    explicit TNameFilter(const QString& Text);

    const QString& Text() const { return fText; }
    bool KeepsAll() const { return fTerms.empty(); }
    // Groups, when given, tell the group of a subject for the terms group:NAME.
    bool Keeps(const QString& Name, const TSubjectGroups* Groups = nullptr) const;
    // The positions of the kept names, in their order.
    std::vector<int> Kept(const QStringList& Names, const TSubjectGroups* Groups = nullptr) const;

private:
    QString fText;
    std::vector<TNameTerm> fTerms;
};

// Which charts of a study are shown or written: those whose analyte and subject both pass.
struct TChartSelection
{
    TNameFilter Analytes;
    TNameFilter Subjects;

    bool KeepsAll() const { return Analytes.KeepsAll() && Subjects.KeepsAll(); }
};

// The rows and columns a selection keeps of the full analyte and subject lists, as positions in
// those lists, and for every position of the full lists its place among the kept ones (-1 when
// it is left out).
class TShownCells
{
public:
    void Select(const TChartSelection& Selection, const QStringList& Analytes, const QStringList& Subs,
        const TSubjectGroups* Groups = nullptr);
    void Clear();

    const std::vector<int>& Rows() const { return fRows; }
    const std::vector<int>& Cols() const { return fCols; }
    int RowOf(int Analyte) const { return PlaceOf(fRowOf, Analyte); }
    int ColOf(int Subject) const { return PlaceOf(fColOf, Subject); }

private:
    static std::vector<int> Places(const std::vector<int>& Kept, qsizetype Count);
    static int PlaceOf(const std::vector<int>& Places, int Position);

    std::vector<int> fRows;
    std::vector<int> fCols;
    std::vector<int> fRowOf;
    std::vector<int> fColOf;
};
