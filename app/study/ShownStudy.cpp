/*
 * Keeps the state of the shown study and works out what its charts draw. Loading runs Load, Open,
 * Show and ShowUser: FillChoices picks the investigator and the data type, then FillNames copies
 * that investigator's cached names into the shown lists, builds the case-folded indexes and
 * applies the filter through Select. Each setter that changes the drawing calls Changed, which
 * drops the cached TGridFill. Fill rebuilds it on the next request by copying the lists into a
 * TChartContent that points at the matrix.
 */
#include "app/study/ShownStudy.h"

#include "app/study/ChartContent.h"
#include "app/study/StudyFile.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/TimeOrder.h"
#include "platform/Dialogs.h"

#include <QCollator>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace {

// Copy names in the user's locale, ignoring letter case; names that compare equal keep their order.
void SortCopyNames(QStringList& names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps copies whose names compare equal, such as "A" and "a", in the order the
    // matrix listed them.
    std::stable_sort(names.begin(), names.end(),
        [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

QHash<QString, int> FirstPositionIgnoringCase(const QStringList& names)
{
    QHash<QString, int> index;
    // The walk runs backwards so the earliest position is written last: for "S1", "s1" the key
    // "s1" ends at 0.
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
        index.insert(names[i].toCaseFolded(), i);
    return index;
}

QStringList Picked(const QStringList& names, const std::vector<int>& positions)
{
    QStringList picked;
    picked.reserve(static_cast<qsizetype>(positions.size()));
    for (int i : positions)
        picked << names.at(i);
    return picked;
}

} // namespace

std::optional<TValueRange> TGridFill::RangeFor(int Row, int Col)
{
    // Without a shared scale the result is empty, so ShowValueRange lets the chart scale to its
    // own data.
    return Scale ? Scale->RangeFor(Row, Col) : std::nullopt;
}

void TGridFill::FillAt(THxChart& Chart, int Row, int Col)
{
    FillChart(Chart, *Content, Row, Col);
    ShowValueRange(Chart, RangeFor(Row, Col));
}

TShownStudy::TShownStudy() = default;

// Whoever still holds a fill reads the matrix through it, so the fill goes first.
TShownStudy::~TShownStudy()
{
    fFill.reset();
    fMat.reset();
}

std::unique_ptr<TFeatureMatrix> TShownStudy::ReadMatrix(const QString& FileName, TLoadWarning& Warning)
{
    return ReadStudyFile(FileName, Warning);
}

TLoadWarning TShownStudy::Load(const QString& FileName)
{
    TLoadWarning warning = TLoadWarning::None;
    // The matrix is read before Open runs, so a read error leaves every field as it was.
    Open(ReadMatrix(FileName, warning), FileName);
    return warning;
}

// Another study keeps the investigator of the one before when it has one of that name.
void TShownStudy::Open(std::unique_ptr<TFeatureMatrix> Mat, const QString& FileName)
{
    fSelection = {};
    fGroupsTable.reset();
    fGroupsFile.clear();
    // The scope guard clears the flag even when Show throws, so only this call keeps the
    // investigator.
    fKeepUser = fMat != nullptr;
    const auto reset = qScopeGuard([this] { fKeepUser = false; });
    Show(std::move(Mat), std::nullopt);
    // The file name and the mean are set only after Show succeeds; FillNames hides the mean, so
    // Open must override it here.
    fStudyFile = FileName;
    fMeanShown = fMeanByDefault;
}

void TShownStudy::Show(std::unique_ptr<TFeatureMatrix> Mat, const std::optional<QString>& User)
{
    Q_ASSERT(Mat);
    // The fill points at the old matrix, so it is dropped before fMat is replaced.
    Changed();
    FreeLists();
    // Both caches belong to the old matrix and would give wrong names for the new one.
    fNamesOfUser.clear();
    fAllAnalytes.reset();
    fMat = std::move(Mat);
    ShowUser(User);
}

void TShownStudy::ShowUser(const std::optional<QString>& User)
{
    FillChoices(User);
    try {
        FillNames();
    } catch (...) {
        // With the lists freed HasNames is false, so Fill returns null and ChooseUser can retry
        // the same investigator.
        FreeLists();
        throw;
    }
}

void TShownStudy::FillChoices(const std::optional<QString>& User)
{
    if (User) {
        fUser = *User;
        if (!fUsers.contains(fUser))
            DialogService().ShowMessage(QStringLiteral("Unknown User"));
    } else {
        const QString previous = fUser;
        fMat->GetUserList(fUsers);
        // value(0) is empty when the matrix lists no investigator.
        fUser = fKeepUser && fUsers.contains(previous) ? previous : fUsers.value(0);
    }
    // The data type is kept by its name; a matrix without it shows its first one.
    const QString previousMode = Mode();
    fMat->GetModeList(fModes);
    const qsizetype kept = previousMode.isEmpty() ? -1 : fModes.indexOf(previousMode);
    // A previous type found at position 2 stays at 2. A missing one falls back to 0, and an empty
    // list gives -1.
    fModePosition = kept >= 0 ? static_cast<int>(kept) : (fModes.isEmpty() ? -1 : 0);
}

const TShownStudy::TUserNames& TShownStudy::NamesOf(const QString& User)
{
    const auto known = fNamesOfUser.constFind(User);
    if (known != fNamesOfUser.cend())
        return *known;
    TUserNames names;
    fMat->GetSubjectList(names.Subs, User);
    fMat->GetCopyList(names.Reps, User);
    SortCopyNames(names.Reps);
    fMat->GetTimeList(names.Times, User);
    // The charts' time axis in time order; the file's order and fmat info keep the numbered one.
    names.Unread = SortByTime(names.Times);
    return *fNamesOfUser.insert(User, std::move(names));
}

void TShownStudy::FillNames()
{
    const TUserNames& names = NamesOf(fUser);
    // The analyte list is read once per matrix and shared by all its investigators.
    if (!fAllAnalytes) {
        fAllAnalytes.emplace();
        fMat->GetAnalyteList(*fAllAnalytes);
    }
    fSubs = std::make_unique<QStringList>();
    FillSubjects();
    fAnalytes = std::make_unique<QStringList>(*fAllAnalytes);
    fReps = std::make_unique<QStringList>(names.Reps);
    fAutoTimes = names.Times;
    fUnreadTimes = names.Unread;
    // Find gives the order set by hand for exactly these time points; an empty result leaves the
    // automatic order.
    fTimes = std::make_unique<QStringList>(OrderedAs(fAutoTimes, fTimeOrders.Find(fAutoTimes)));
    fAnalyteIndex = FirstPositionIgnoringCase(*fAnalytes);
    // There is one flag per copy, in the sorted Reps order that SetSeriesShown and SetCopyShown
    // index.
    fCopyShown.assign(static_cast<std::size_t>(fReps->size()), true);
    fMeanShown = false;
    // Select reads fAnalytes and fSubs, so it must come after both are filled.
    Select();
}

// The investigator's subjects in numbered order or, with a groups table, by group first.
void TShownStudy::FillSubjects()
{
    *fSubs = NamesOf(fUser).Subs;
    // Without a table fGroups is reset, so groups from an earlier table do not reorder the
    // subjects.
    fGroups = fGroupsTable ? TSubjectGroups(*fGroupsTable, *fSubs) : TSubjectGroups();
    if (fGroupsTable)
        *fSubs = fGroups.Ordered();
    // The index is rebuilt after the reordering so that positions match fSubs.
    fSubIndex = FirstPositionIgnoringCase(*fSubs);
}

void TShownStudy::SetGroups(const TGroupsTable& Table, const QString& FileName)
{
    fGroupsTable = Table;
    fGroupsFile = FileName;
    // A table set before names exist is kept and applied when FillNames calls FillSubjects.
    if (fMat && HasNames()) {
        FillSubjects();
        Select();
    }
    Changed();
}

void TShownStudy::ClearGroups()
{
    fGroupsTable.reset();
    fGroupsFile.clear();
    if (fMat && HasNames()) {
        FillSubjects();
        Select();
    }
    Changed();
}

void TShownStudy::FreeLists()
{
    fSubs.reset();
    fAnalytes.reset();
    fReps.reset();
    fTimes.reset();
    fAutoTimes.clear();
    fUnreadTimes.clear();
    fSubIndex.clear();
    fAnalyteIndex.clear();
    fCopyShown.clear();
    fShown.Clear();
}

void TShownStudy::ChooseUser(const QString& Name)
{
    if (!fMat)
        return;
    // An unknown name raises before any state changes.
    if (!fUsers.contains(Name))
        throw std::runtime_error(
            UnknownNameMessage(QStringLiteral("Unknown User"), Name, fUsers).toStdString());
    // A failed earlier load leaves no names, so choosing the same investigator loads it again.
    if (Name != fUser || !HasNames()) {
        Changed();
        FreeLists();
        ShowUser(Name);
    }
}

void TShownStudy::ChooseMode(const QString& Name)
{
    const qsizetype position = fModes.indexOf(Name);
    if (position < 0)
        throw std::runtime_error(
            UnknownNameMessage(QStringLiteral("Unknown Data Type"), Name, fModes).toStdString());
    ChooseModeAt(static_cast<int>(position));
}

void TShownStudy::ChooseModeAt(int Position)
{
    // A position outside Modes(), such as 5 with three types, becomes -1 instead of raising.
    fModePosition = Position >= 0 && Position < fModes.size() ? Position : -1;
    Changed();
}

void TShownStudy::SetLog(bool On)
{
    fLog = On;
    Changed();
}

void TShownStudy::SetChartSize(int Size)
{
    // Changed is not called, so a fill already handed out stays valid.
    fChartSize = Size;
}

void TShownStudy::SetSeriesShown(const std::vector<bool>& Rows)
{
    const std::size_t copies = std::min(Rows.size(), fCopyShown.size());
    std::copy(Rows.begin(), Rows.begin() + static_cast<std::ptrdiff_t>(copies), fCopyShown.begin());
    std::fill(fCopyShown.begin() + static_cast<std::ptrdiff_t>(copies), fCopyShown.end(), false);
    // Surplus copies are hidden. The mean always reads the last entry: with three copies and Rows
    // of length 2, Rows[1] sets both copy 1 and the mean.
    fMeanShown = !Rows.empty() && Rows.back();
    Changed();
}

void TShownStudy::SetCopyShown(int Copy, bool Shown)
{
    // An index outside the copies is ignored and keeps the current fill.
    if (Copy < 0 || static_cast<std::size_t>(Copy) >= fCopyShown.size())
        return;
    fCopyShown[static_cast<std::size_t>(Copy)] = Shown;
    Changed();
}

void TShownStudy::SetMeanShown(bool Shown)
{
    fMeanShown = Shown;
    Changed();
}

bool TShownStudy::CopyShown(int Copy) const
{
    return Copy >= 0 && static_cast<std::size_t>(Copy) < fCopyShown.size()
        && fCopyShown[static_cast<std::size_t>(Copy)];
}

void TShownStudy::SetSelection(const TChartSelection& Selection)
{
    fSelection = Selection;
    // A selection set before names exist is stored and applied by the next FillNames.
    if (fAnalytes && fSubs)
        Select();
    Changed();
}

void TShownStudy::SetSameScale(bool On)
{
    fSameScale = On;
    Changed();
}

void TShownStudy::SetBars(TErrorBars Bars)
{
    fBars = Bars;
    Changed();
}

void TShownStudy::SetTimeAxis(TTimeAxis Axis)
{
    fTimeAxis = Axis;
    Changed();
}

QStringList TShownStudy::UntimedTimes() const
{
    QStringList untimed;
    if (!fTimes)
        return untimed;
    // TimesInHours gives one entry per time point; an empty entry means the label has no time.
    const std::vector<std::optional<double>> hours = TimesInHours(*fTimes);
    for (qsizetype i = 0; i < fTimes->size(); ++i)
        if (!hours[static_cast<std::size_t>(i)])
            untimed.append(fTimes->at(i));
    return untimed;
}

// One walk over the investigator's points; a time point counts once per subject.
bool TShownStudy::OwnTimesPerSubject() const
{
    const TSubjectMap* subjects = fMat ? fMat->Find(fUser) : nullptr;
    if (!subjects || subjects->Count() < 2)
        return false;
    QHash<QString, int> subjectsAt;
    for (const auto& subject : *subjects) {
        // A set, so one subject counts a time once across all its data types, analytes and copies.
        QSet<QString> times;
        for (const auto& mode : subject.Value)
            for (const auto& analyte : mode.Value)
                for (const auto& copy : analyte.Value)
                    for (const auto& point : copy.Value)
                        times.insert(point.Key);
        for (const QString& time : times)
            ++subjectsAt[time];
    }
    const qsizetype few = std::count_if(
        subjectsAt.cbegin(), subjectsAt.cend(), [&](int count) { return 2 * count <= subjects->Count(); });
    // With 4 subjects and times T1 in 4, T2 in 1 and T3 in 2, T2 and T3 are few (2·1 ≤ 4, 2·2 ≤
    // 4), and 2·2 > 3 gives true.
    return 2 * few > subjectsAt.size();
}

void TShownStudy::SetTimeOrder(const QStringList& Order)
{
    if (!fTimes)
        return;
    // The check uses the automatic times, so an Order that leaves some out is accepted.
    const QSet<QString> times(fAutoTimes.begin(), fAutoTimes.end());
    for (const QString& name : Order)
        if (!times.contains(name))
            throw std::runtime_error(
                UnknownNameMessage(QStringLiteral("Unknown Time Point"), name, *fTimes).toStdString());
    // The order is stored under the set of automatic times, so a later study with the same time
    // points finds it.
    fTimeOrders.Set(fAutoTimes, Order);
    *fTimes = OrderedAs(fAutoTimes, Order);
    Changed();
}

void TShownStudy::Select()
{
    fShown.Select(fSelection, *fAnalytes, *fSubs, Groups());
}

QStringList TShownStudy::ShownAnalytes() const
{
    return fAnalytes ? Picked(*fAnalytes, fShown.Rows()) : QStringList();
}

QStringList TShownStudy::ShownSubs() const
{
    return fSubs ? Picked(*fSubs, fShown.Cols()) : QStringList();
}

int TShownStudy::AnalytePosition(const QString& Name) const
{
    // Lookup is case-folded, so "il6" finds "IL6".
    return fAnalyteIndex.value(Name.toCaseFolded(), -1);
}

int TShownStudy::SubPosition(const QString& Name) const
{
    return fSubIndex.value(Name.toCaseFolded(), -1);
}

std::shared_ptr<TGridFill> TShownStudy::Fill() const
{
    // The cached fill is returned until Changed drops it; with no matrix or no names the result is
    // null.
    if (fFill || !fMat || !HasNames())
        return fFill;
    auto content = std::make_shared<TChartContent>();
    content->Mat = fMat.get();
    // The lists are copied, so later changes to the study leave a fill already handed out as it
    // was; only Mat is shared.
    content->Subs = *fSubs;
    content->Analytes = *fAnalytes;
    content->Reps = *fReps;
    content->Times = *fTimes;
    content->User = fUser;
    content->Mode = Mode();
    content->CopyShown = fCopyShown;
    content->MeanShown = fMeanShown;
    content->Scale = fLog ? TValueScale::Log : TValueScale::Linear;
    content->Bars = fBars;
    ::SetTimeAxis(*content, fTimeAxis);
    auto fill = std::make_shared<TGridFill>();
    fill->Content = content;
    fill->Rows = fShown.Rows();
    fill->Cols = fShown.Cols();
    if (fSameScale)
        fill->Scale.emplace(content, fShown.Cols());
    fFill = fill;
    return fFill;
}
