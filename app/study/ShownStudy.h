#pragma once

#include "app/study/ChartSelection.h"
#include "app/study/SharedScale.h"
#include "app/study/StudyFile.h"
#include "app/study/TimeOrders.h"
#include "matrix/DrawnSeries.h"
#include "matrix/ErrorBars.h"
#include "matrix/LoadWarning.h"
#include "matrix/NameMatch.h"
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
    void SetBars(TErrorBars Bars);
    // Places the time points at equal steps in their order, or at their times.
    void SetTimeAxis(TTimeAxis Axis);
    TTimeAxis TimeAxis() const { return fTimeAxis; }
    // The time points shown that carry no time, and so are left out of charts drawn to scale.
    QStringList UntimedTimes() const;
    // Whether the subjects were measured at their own times: most time points belong to at most
    // half of the investigator's subjects (of two and more).
    bool OwnTimesPerSubject() const;
    // Shows the time points named in Order first, in that order, and the others after them in
    // their automatic order, and remembers that for this set of time points; an empty Order goes
    // back to the automatic order. A name the study lacks raises "Unknown Time Point" with the
    // study's time points. Nothing happens before names are shown.
    void SetTimeOrder(const QStringList& Order);
    // The orders set by hand, by set of time points; a study shown later finds its own there.
    TTimeOrders& TimeOrders() { return fTimeOrders; }
    const TTimeOrders& TimeOrders() const { return fTimeOrders; }
    // Puts the subjects in the groups of Table, read from FileName: the columns are ordered by
    // group (in the table's order), then as before, and the filter's group:NAME terms keep a
    // group's subjects. Opening another study lets go of the groups.
    void SetGroups(const TGroupsTable& Table, const QString& FileName);
    void ClearGroups();

    const TFeatureMatrix* Matrix() const { return fMat.get(); }
    const QString& StudyFile() const { return fStudyFile; }
    // The file the study was saved to, which it is read from from now on.
    void SetStudyFile(const QString& FileName) { fStudyFile = FileName; }
    // Whether the study was read from a point table rather than a ".fmat" file.
    bool FromTable() const { return IsTableFile(fStudyFile); }
    const QStringList& Users() const { return fUsers; }
    const QStringList& Modes() const { return fModes; }
    const QString& User() const { return fUser; }
    QString Mode() const { return fModePosition < 0 ? QString() : fModes.value(fModePosition); }
    int ModePosition() const { return fModePosition; }
    // The names being shown; null before a matrix is shown or after showing one failed. The time
    // points are in the order set by hand for them, else in time order as far as their labels
    // read as times, those that do not read after the others.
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
    TErrorBars Bars() const { return fBars; }
    // The time points in their automatic order.
    const QStringList& AutomaticTimes() const { return fAutoTimes; }
    // Whether the time points are in an order set by hand.
    bool TimeOrderByHand() const { return !fTimeOrders.Find(fAutoTimes).isEmpty(); }
    // The time points shown last in the automatic order because they do not read as times; empty
    // while the order is set by hand.
    QStringList UnreadTimes() const { return TimeOrderByHand() ? QStringList() : fUnreadTimes; }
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
    // An investigator's names as the charts use them: subjects numbered, copies by name, time
    // points in time order.
    struct TUserNames
    {
        QStringList Subs;
        QStringList Reps;
        QStringList Times; // in automatic time order
        QStringList Unread; // the time points that do not read as times
    };

    // Shows the names of User (or of the first investigator) of the matrix held.
    void ShowUser(const std::optional<QString>& User);
    void FillChoices(const std::optional<QString>& User);
    void FillNames();
    const TUserNames& NamesOf(const QString& User);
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
    // The names gathered from the matrix, which stays unchanged while it is shown: switching back
    // to an investigator reads none of its points again.
    QHash<QString, TUserNames> fNamesOfUser;
    std::optional<QStringList> fAllAnalytes;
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
    TErrorBars fBars = TErrorBars::SD;
    TTimeAxis fTimeAxis = TTimeAxis::Order;
    TTimeOrders fTimeOrders;
    // The investigator's time points in their automatic order, and those of them that did not read.
    QStringList fAutoTimes;
    QStringList fUnreadTimes;
    bool fKeepUser = false; // set while Open shows another study
    std::optional<TGroupsTable> fGroupsTable;
    QString fGroupsFile;
    TSubjectGroups fGroups;
    TShownCells fShown;
    // Made when first asked for after a change.
    mutable std::shared_ptr<TGridFill> fFill;
};
