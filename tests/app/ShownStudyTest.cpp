#include "app/study/ShownStudy.h"
#include "AppTestSupport.h"
#include "app/output/ExportProgress.h"
#include "app/output/StudyOutput.h"
#include "app/study/ChartContent.h"
#include "app/study/Palette.h"
#include "app/window/Legend.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSlider>

namespace {

using ShownStudyTest = TViewerTest;

// Two investigators with their own subjects and copies, and two data types.
const std::vector<TMeasure> Study = {
    {"Lab1", "S1", "MFI", "IL6", "r2", "1", 5, 1},
    {"Lab1", "S1", "MFI", "TNF", "R1", "1", 6, 1},
    {"Lab1", "S2", "MFI", "IL6", "r2", "2", 7, 1},
    {"Lab1", "S2", "Conc", "TNF", "R1", "2", 800, 1},
    {"Lab2", "P1", "MFI", "IL8", "c", "1", 9, 1},
};

QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ErrorOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Counts the steps of an output and notes whether a main window existed at any of them.
class TWindowProbe : public TExportProgress
{
public:
    int Steps = 0;
    bool SawWindow = false;

    void Start(int) override { }
    bool Step(int) override
    {
        ++Steps;
        for (QWidget* w : QApplication::topLevelWidgets())
            SawWindow = SawWindow || qobject_cast<TFeatures*>(w) != nullptr;
        return true;
    }
};

TEST_F(ShownStudyTest, ChoicesAndNamesFollowTheCalls)
{
    TShownStudy study;
    EXPECT_EQ(study.Fill(), nullptr);
    study.Show(MakeMatrix(Study), std::nullopt);
    EXPECT_EQ(study.Users(), QStringList({"Lab1", "Lab2"}));
    EXPECT_EQ(study.User(), "Lab1");
    EXPECT_EQ(study.Modes(), QStringList({"MFI", "Conc"}));
    EXPECT_EQ(study.Mode(), "MFI");
    EXPECT_EQ(*study.Subs(), QStringList({"S1", "S2"}));
    EXPECT_EQ(*study.Reps(), QStringList({"R1", "r2"}));
    EXPECT_EQ(study.AnalytePosition("tnf"), 1);

    study.ChooseMode("Conc");
    study.SetCopyShown(0, false);
    study.ChooseUser("Lab2");
    EXPECT_EQ(*study.Subs(), QStringList({"P1"}));
    EXPECT_EQ(study.Mode(), "Conc");
    EXPECT_TRUE(study.CopyShown(0)) << "another investigator starts with every copy shown";

    // Names the study does not hold raise the system's messages and change nothing.
    EXPECT_EQ(
        ErrorOf([&] { study.ChooseUser("lab1"); }), "Unknown User \"lab1\" (the study has: Lab1, Lab2)");
    EXPECT_EQ(
        ErrorOf([&] { study.ChooseMode("Nope"); }), "Unknown Data Type \"Nope\" (the study has: MFI, Conc)");
    EXPECT_EQ(study.User(), "Lab2");
    EXPECT_EQ(study.Mode(), "Conc");
    EXPECT_TRUE(Dialogs.Messages.isEmpty());

    // Another matrix keeps the data type by name, else shows its first; one without investigators
    // keeps no names.
    study.Show(MakeMatrix({{"U", "S", "X", "A", "r", "1"}, {"U", "S", "Conc", "A", "r", "1"}}), std::nullopt);
    EXPECT_EQ(study.Mode(), "Conc");
    study.Show(MakeMatrix({{"U", "S", "X", "A", "r", "1"}, {"U", "S", "Y", "A", "r", "1"}}), std::nullopt);
    EXPECT_EQ(study.Mode(), "X");
    EXPECT_THROW(study.Show(std::make_unique<TFeatureMatrix>(), std::nullopt), std::exception);
    EXPECT_NE(study.Matrix(), nullptr);
    EXPECT_EQ(study.Subs(), nullptr);
    EXPECT_EQ(study.Fill(), nullptr);
}

// The names of an investigator are kept while its matrix is shown: switching back gives its own
// names again, and another matrix (with an investigator of the same name) gives its names.
TEST_F(ShownStudyTest, SwitchingBackShowsEachInvestigatorsOwnNames)
{
    TShownStudy study;
    study.Show(MakeMatrix(Study), std::nullopt);
    for (int round = 0; round < 2; ++round) {
        study.ChooseUser("Lab2");
        EXPECT_EQ(*study.Subs(), QStringList({"P1"}));
        EXPECT_EQ(*study.Reps(), QStringList({"c"}));
        EXPECT_EQ(*study.Analytes(), QStringList({"IL6", "TNF", "IL8"}));
        study.ChooseUser("Lab1");
        EXPECT_EQ(*study.Subs(), QStringList({"S1", "S2"}));
        EXPECT_EQ(*study.Reps(), QStringList({"R1", "r2"}));
        EXPECT_EQ(*study.Times(), QStringList({"1", "2"}));
    }
    study.Show(MakeMatrix({{"Lab1", "Q9", "MFI", "IL2", "z", "7"}}), std::nullopt);
    EXPECT_EQ(*study.Subs(), QStringList({"Q9"}));
    EXPECT_EQ(*study.Reps(), QStringList({"z"}));
    EXPECT_EQ(*study.Times(), QStringList({"7"}));
    EXPECT_EQ(*study.Analytes(), QStringList({"IL2"}));
    EXPECT_EQ(study.AnalytePosition("il2"), 0);
}

// A groups table orders the columns by group and lets the filter keep a group; it follows another
// investigator, and another study lets go of it.
TEST_F(ShownStudyTest, GroupsOrderTheColumnsAndFeedTheFilter)
{
    TShownStudy study;
    study.Show(MakeMatrix({{"U", "S1", "M", "A", "r", "1"}, {"U", "S2", "M", "A", "r", "1"},
                   {"U", "S3", "M", "A", "r", "1"}, {"U", "S4", "M", "A", "r", "1"},
                   {"V", "S4", "M", "A", "r", "1"}, {"V", "S5", "M", "A", "r", "1"}}),
        std::nullopt);
    study.SetSelection({TNameFilter(), TNameFilter("group:x")});
    EXPECT_TRUE(study.ShownSubs().isEmpty());
    study.SetGroups(ReadGroupsTable("subject\tgroup\nS3\tx\nS2\ty\nS1\tx\n"), "g.tsv");
    EXPECT_EQ(*study.Subs(), QStringList({"S1", "S3", "S2", "S4"}));
    EXPECT_EQ(study.ShownSubs(), QStringList({"S1", "S3"}));
    EXPECT_EQ(study.SubPosition("s2"), 2);
    EXPECT_EQ(study.Fill()->Content->Subs, *study.Subs());
    study.SetSelection({TNameFilter(), TNameFilter("group:\"(no group)\"")});
    study.ChooseUser("V");
    EXPECT_EQ(study.ShownSubs(), QStringList({"S4", "S5"}));
    ASSERT_NE(study.Groups(), nullptr);
    EXPECT_EQ(study.Groups()->Groups(), QStringList({"(no group)"}));
    study.ClearGroups();
    EXPECT_EQ(study.Groups(), nullptr);
    EXPECT_TRUE(study.ShownSubs().isEmpty());
    study.SetGroups(ReadGroupsTable("subject,group\nS5,x\n"), "g.csv");
    study.Open(MakeMatrix({{"U", "S5", "M", "A", "r", "1"}}), "other.fmat");
    EXPECT_EQ(study.Groups(), nullptr);
    EXPECT_EQ(study.GroupsFile(), "");
}

TEST_F(ShownStudyTest, WhatTheChartsDrawFollowsTheChoices)
{
    TShownStudy study;
    study.Show(MakeMatrix(Study), std::nullopt);
    const std::shared_ptr<TGridFill> first = study.Fill();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(study.Fill(), first) << "nothing changed, nothing made anew";
    EXPECT_EQ(first->Content->CopyShown, std::vector<bool>({true, true}));
    EXPECT_FALSE(first->Content->MeanShown);
    EXPECT_EQ(first->Rows, std::vector<int>({0, 1, 2}));
    EXPECT_FALSE(first->Scale);

    study.SetLog(true);
    study.SetSeriesShown({false, true, true}); // the legend: R1 off, r2 on, Mean on
    study.SetSelection({TNameFilter("tnf"), TNameFilter("2")});
    study.SetSameScale(true);
    const std::shared_ptr<TGridFill> fill = study.Fill();
    ASSERT_NE(fill, first);
    EXPECT_EQ(fill->Content->Scale, TValueScale::Log);
    EXPECT_EQ(fill->Content->CopyShown, std::vector<bool>({false, true}));
    EXPECT_TRUE(fill->Content->MeanShown);
    EXPECT_EQ(fill->Rows, std::vector<int>({1}));
    EXPECT_EQ(fill->Cols, std::vector<int>({1}));
    EXPECT_TRUE(fill->Scale);
    EXPECT_EQ(study.ShownAnalytes(), QStringList({"TNF"}));
    EXPECT_EQ(study.ShownSubs(), QStringList({"S2"}));
    // Whoever holds the earlier fill still draws what it drew.
    EXPECT_EQ(first->Content->Scale, TValueScale::Linear);

    // A report of it lists the series shown, each in its legend colour.
    const TReportSource report = ReportSourceOf(study);
    ASSERT_EQ(report.Legend.size(), 2u);
    EXPECT_EQ(report.Legend[0].Name, "Copy r2");
    EXPECT_EQ(report.Legend[0].Color, PaletteColor(1));
    EXPECT_EQ(report.Legend[1].Name, "Mean");
    EXPECT_EQ(report.Legend[1].Color, PaletteColor(2));
    EXPECT_EQ(report.Analytes, QStringList({"TNF"}));
    EXPECT_TRUE(report.Log);
}

// The command line's path: the study alone writes the same files as the window's export of the
// same choices, and no window is made for it.
TEST_F(ShownStudyTest, WritesWithoutAWindowWhatTheWindowWrites)
{
    const QString file = WriteMatrix("study.fmat", Study);
    const TChartSelection selection {TNameFilter("il6 tnf"), TNameFilter()};
    TShownStudy study;
    study.Load(file);
    study.ChooseMode("Conc");
    study.SetChartSize(120);
    study.SetMeanShown(true);
    study.SetSelection(selection);
    study.SetSameScale(true);
    TWindowProbe probe;
    ExportShownCharts(study, Path("alone"), "png", &probe);
    EXPECT_EQ(probe.Steps, 4);
    EXPECT_FALSE(probe.SawWindow);

    TFeatures w;
    w.LoadFile(file);
    w.Mode->setCurrentIndex(1);
    w.SizeBar->setValue(120);
    w.Legend->SetRowChecked(w.Legend->count() - 1, true);
    w.SetSelection(selection);
    w.SameScaleBox->setChecked(true);
    w.ExportTo(Path("window"), nullptr, TExportCharts::Shown);

    const QStringList files = Tree(Path("window"));
    EXPECT_EQ(files,
        QStringList({"Lab1/S1/IL6_Conc.png", "Lab1/S1/TNF_Conc.png", "Lab1/S2/IL6_Conc.png",
            "Lab1/S2/TNF_Conc.png"}));
    EXPECT_EQ(Tree(Path("alone")), files);
    for (const QString& name : files)
        EXPECT_EQ(ReadAll(Path("alone/" + name)), ReadAll(Path("window/" + name))) << name.toStdString();
}

} // namespace
