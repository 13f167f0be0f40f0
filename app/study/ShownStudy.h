#pragma once

#include "app/study/ChartSelection.h"
#include "app/study/SharedScale.h"
#include "app/study/StudyFile.h"
#include "matrix/LoadWarning.h"
#include "matrix/table/GroupsTable.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TFeatureMatrix;
class THxChart;
struct TChartContent;

// What the charts show since the last change: the content, the analytes and subjects shown, and
// the shared row ranges when the rows share their scale.
struct TGridFill
{
    std::shared_ptr<const TChartContent> Content;
    std::vector<int> Rows;
    std::vector<int> Cols;
    std::optional<TSharedScale> Scale;

    std::optional<TValueRange> RangeFor(int Row, int Col);
    // Fills the chart of analyte Row and subject Col (positions in the full lists).
    void FillAt(THxChart& Chart, int Row, int Col);
};

// The study being shown: the matrix and the file it came from, the chosen investigator and data
// type, its names, the series, scale and size of the charts, the filter and what every chart
// draws. The window and the command line both drive it; it holds no widget.
class TShownStudy
{
public:
    static constexpr int DefaultChartSize = 256;

    TShownStudy();
    ~TShownStudy();
    TShownStudy(const TShownStudy&) = delete;
    TShownStudy& operator=(const TShownStudy&) = delete;

    // Reads a ".fmat" file or a point table whole; raises the reader's errors. Warning tells whether
    // a ".fmat" file ended inside its last point, which then reads as zero where bytes are missing.
    static std::unique_ptr<TFeatureMatrix> ReadMatrix(const QString& FileName, TLoadWarning& Warning);
    // Reads FileName and shows it, unfiltered, and returns what the read warned of; on any error
    // while reading, the study shown before stays.
    TLoadWarning Load(const QString& FileName);
    // Shows Mat, read from FileName, unfiltered. The investigator and the data type shown before
    // stay chosen when Mat has ones of the same names; else its first ones are.
    void Open(std::unique_ptr<TFeatureMatrix> Mat, const QString& FileName);
    // Shows Mat (taking it over) for the investigator User, or for the first one when none is
    // named; then every copy is shown and the mean is not. The empty name is a name like any
    // other. A name not among Users() is reported as "Unknown User" and tried all the same. When
    // the names cannot be listed (no investigator), the matrix stays without names and the
    // error goes on.
    void Show(std::unique_ptr<TFeatureMatrix> Mat, const std::optional<QString>& User);
    // Shows the names of another investigator of the matrix; raises "Unknown User" with the name
    // and Users() for a name not among them. Choosing the one shown changes nothing.
    void ChooseUser(const QString& Name);
    // Raises "Unknown Data Type" with the name and Modes() for a name not among them.
    void ChooseMode(const QString& Name);
    // The data type by its position in Modes(); -1 for none.
    void ChooseModeAt(int Position);
    void SetLog(bool On);
    void SetChartSize(int Size);
    // The legend's check boxes: one per copy in Reps() order, then the mean.
    void SetSeriesShown(const std::vector<bool>& Rows);
    void SetCopyShown(int Copy, bool Shown);
    void SetMeanShown(bool Shown);
    // Whether Open shows the mean of the study it opens.
    void SetMeanByDefault(bool Shown) { fMeanByDefault = Shown; }
    void SetSelection(const TChartSelection& Selection);
    void SetSameScale(bool On);
    // Puts the subjects in the groups of Table, read from FileName: the columns are ordered by
    // group (in the table's order), then as before, and the filter's group:NAME terms keep a
    // group's subjects. Opening another study lets go of the groups.
    void SetGroups(const TGroupsTable& Table, const QString& FileName);
    void ClearGroups();

    const TFeatureMatrix* Matrix() const { return fMat.get(); }
    const QString& StudyFile() const { return fStudyFile; }
    // Whether the study was read from a point table rather than a ".fmat" file.
    bool FromTable() const { return IsTableFile(fStudyFile); }
    const QStringList& Users() const { return fUsers; }
    const QStringList& Modes() const { return fModes; }
    const QString& User() const { return fUser; }
    QString Mode() const { return fModePosition < 0 ? QString() : fModes.value(fModePosition); }
    int ModePosition() const { return fModePosition; }
    // The names being shown; null before a matrix is shown or after showing one failed. The time
    // points are in time order when their labels read as times.
    const QStringList* Subs() const { return fSubs.get(); }
    const QStringList* Analytes() const { return fAnalytes.get(); }
    const QStringList* Reps() const { return fReps.get(); }
    const QStringList* Times() const { return fTimes.get(); }
    bool HasNames() const { return fSubs && fAnalytes && fReps && fTimes; }
    bool CopyShown(int Copy) const;
    bool MeanShown() const { return fMeanShown; }
    bool Log() const { return fLog; }
    int ChartSize() const { return fChartSize; }
    const TChartSelection& Selection() const { return fSelection; }
    bool SameScale() const { return fSameScale; }
    // The subjects of the investigator in their groups; null without a groups table.
    const TSubjectGroups* Groups() const { return fGroupsTable ? &fGroups : nullptr; }
    const QString& GroupsFile() const { return fGroupsFile; }
    // The groups table as read, for the subjects of every investigator; null without one.
    const TGroupsTable* GroupsTable() const { return fGroupsTable ? &*fGroupsTable : nullptr; }

    // The filter's rows and columns as positions in Analytes() and Subs().
    const TShownCells& Shown() const { return fShown; }
    QStringList ShownAnalytes() const;
    QStringList ShownSubs() const;
    // Positions of a name, found ignoring letter case (the first match); -1 when there is none.
    int AnalytePosition(const QString& Name) const;
    int SubPosition(const QString& Name) const;
    // What every chart draws now; null while no names are shown. It stays valid for whoever holds
    // it until the matrix is replaced.
    std::shared_ptr<TGridFill> Fill() const;

private:
    void FillChoices(const std::optional<QString>& User);
    void FillNames();
    void FreeLists();
    void Select();
    void FillSubjects();
    void Changed() { fFill.reset(); }

    std::unique_ptr<TFeatureMatrix> fMat;
    QString fStudyFile;
    QStringList fUsers;
    QStringList fModes;
    QString fUser;
    int fModePosition = -1;
    std::unique_ptr<QStringList> fSubs;
    std::unique_ptr<QStringList> fAnalytes;
    std::unique_ptr<QStringList> fReps;
    std::unique_ptr<QStringList> fTimes;
    // First position of each name ignoring case.
    QHash<QString, int> fSubIndex;
    QHash<QString, int> fAnalyteIndex;
    std::vector<bool> fCopyShown;
    bool fMeanShown = false;
    bool fMeanByDefault = false;
    bool fLog = false;
    int fChartSize = DefaultChartSize;
    TChartSelection fSelection;
    bool fSameScale = false;
    bool fKeepUser = false; // set while Open shows another study
    std::optional<TGroupsTable> fGroupsTable;
    QString fGroupsFile;
    TSubjectGroups fGroups;
    TShownCells fShown;
    // Made when first asked for after a change.
    mutable std::shared_ptr<TGridFill> fFill;
};

// The system's message about a name the study does not hold (Message, such as "Unknown User"),
// followed by the name given and the names there are, so that a typing error shows at once.
QString UnknownNameMessage(const QString& Message, const QString& Name, const QStringList& Choices);
