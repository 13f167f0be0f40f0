#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "tests/matrix/FileBuilder.h"
#include "tests/matrix/QtPrinters.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace {

QByteArray Save(const TFeatureMatrix& Matrix)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Matrix.SaveToStream(Buffer);
    return Bytes;
}

// Loads Bytes into Matrix; returns the error message, or nothing when the load succeeded.
std::optional<std::string> Load(QByteArray Bytes, TFeatureMatrix& Matrix)
{
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    try {
        Matrix.LoadFromStream(Buffer);
        return std::nullopt;
    } catch (const EMatrixError& Error) {
        return Error.what();
    }
}

const QByteArray ExampleFile
    = QByteArray::fromHex("01000000 01000000 0100000055 00 01000000 0100000053 00 01000000"
                          "010000004D00 01000000 0100000041 00 01000000 0100000052 00"
                          "01000000 01000000 0100000054 00 0000803F 0000003F 03000000");

TFeatureMatrix ExampleMatrix()
{
    TFeatureMatrix Matrix;
    Matrix.FindOrAddReplicate("U", "S", "M", "A", "R").Add("T", {1.0f, 0.5f, 3});
    return Matrix;
}

TEST(MatrixFile, ExampleIsEightyBytesBothWays)
{
    ASSERT_EQ(ExampleFile.size(), 80);
    EXPECT_EQ(Save(ExampleMatrix()).toHex(), ExampleFile.toHex());

    TFeatureMatrix Loaded;
    ASSERT_EQ(Load(ExampleFile, Loaded), std::nullopt);
    EXPECT_EQ(Loaded.GetPoint("U", "S", "M", "A", "R", "T"), (TDataPoint {1.0f, 0.5f, 3}));
    EXPECT_EQ(Save(Loaded), ExampleFile);
}

TEST(MatrixFile, EmptyMatrixIsVersionAndZero)
{
    EXPECT_EQ(Save(TFeatureMatrix()).toHex(), "0100000000000000");
    TFeatureMatrix Loaded = ExampleMatrix();
    Loaded.Title = "kept";
    ASSERT_EQ(Load(QByteArray::fromHex("0100000000000000"), Loaded), std::nullopt);
    EXPECT_TRUE(Loaded.IsEmpty());
}

TEST(MatrixFile, VersionsAndNegativeCountsAreNotActedOn)
{
    TFeatureMatrix Loaded;
    ASSERT_EQ(Load(TFileBuilder().Int(7).Int(-3).Data, Loaded), std::nullopt);
    EXPECT_TRUE(Loaded.IsEmpty());

    QByteArray OddVersions = ExampleFile;
    OddVersions[0] = 9;
    OddVersions[54] = char(0xFF); // the replicate version
    ASSERT_EQ(Load(OddVersions, Loaded), std::nullopt);
    EXPECT_EQ(Loaded.GetPoint("U", "S", "M", "A", "R", "T").Count, 3);
}

// Every cut of the example either fails with "Stream Read Error" or (when only parts of the last
// point are missing) loads with the missing bytes as zero. The partly read tree stays.
TEST(MatrixFile, TruncatedFiles)
{
    struct TCase
    {
        int Size;
        const char* Error;
        qsizetype Users;
    };
    const std::vector<TCase> Cases = {
        {0, "Stream Read Error", 0}, {4, "Stream Read Error", 0}, // ends right after the version
        {6, "Stream Read Error", 1}, // count 1 from two bytes; the key reads as empty
        {8, "Stream Read Error", 1}, // the user key reads as empty, its subject count fails
        {14, "Stream Read Error", 1}, // the user is added before its subjects are read
        {47, "Stream Read Error", 1}, // copy count from three bytes, then the replicate fails
        {52, "Stream Read Error", 1}, // copy key cut to nothing, then the replicate fails
        {58, "Stream Read Error", 1}, // replicate point count missing
        {62, nullptr, 1}, // the time key reads as empty, the point as zero
        {66, nullptr, 1}, // the time key's text is missing
        {72, nullptr, 1}, // only Y present
        {79, nullptr, 1}, // the high byte of Count missing
    };
    for (const TCase& Case : Cases) {
        TFeatureMatrix Loaded;
        const auto Error = Load(ExampleFile.left(Case.Size), Loaded);
        EXPECT_EQ(Error, Case.Error ? std::optional<std::string>(Case.Error) : std::nullopt) << Case.Size;
        EXPECT_EQ(Loaded.Count(), Case.Users) << Case.Size;
    }
}

TEST(MatrixFile, PointCutShortReadsMissingBytesAsZero)
{
    TFeatureMatrix Loaded;
    ASSERT_EQ(Load(ExampleFile.left(77), Loaded), std::nullopt);
    EXPECT_EQ(Loaded.GetPoint("U", "S", "M", "A", "R", "T"), (TDataPoint {1.0f, 0.5f, 3}));
    ASSERT_EQ(Load(ExampleFile.left(76), Loaded), std::nullopt);
    EXPECT_EQ(Loaded.GetPoint("U", "S", "M", "A", "R", "T"), (TDataPoint {1.0f, 0.5f, 0}));

    // Y and two bytes of Sigma (0x3F000000 little-endian: 00 00 | 00 3F).
    ASSERT_EQ(Load(ExampleFile.left(74), Loaded), std::nullopt);
    EXPECT_EQ(Loaded.GetPoint("U", "S", "M", "A", "R", "T"), (TDataPoint {1.0f, 0.0f, 0}));
}

TEST(MatrixFile, DuplicateKeysAtEveryLevel)
{
    const QString Time = "T";
    const std::vector<std::pair<const char*, QByteArray>> Cases = {
        {"user", TFileBuilder().Int(1).Int(2).Str("U").Int(0).Str("U").Int(0).Data},
        {"subject", TFileBuilder().Int(1).Int(1).Str("U").Int(2).Str("S").Int(0).Str("S").Int(0).Data},
        {"copy",
            TFileBuilder()
                .Int(1)
                .Int(1)
                .Str("U")
                .Int(1)
                .Str("S")
                .Int(1)
                .Str("M")
                .Int(1)
                .Str("A")
                .Int(2)
                .Str("R")
                .Int(1)
                .Int(0)
                .Str("R")
                .Int(1)
                .Int(0)
                .Data},
        {"time",
            TFileBuilder()
                .Path("U", "S", "M", "A", "R")
                .Int(1)
                .Int(2)
                .Str(Time)
                .Point(1, 1, 1)
                .Str(Time)
                .Point(2, 2, 2)
                .Data},
    };
    for (const auto& [Level, Bytes] : Cases) {
        TFeatureMatrix Loaded;
        EXPECT_EQ(Load(Bytes, Loaded), "Duplicates not allowed") << Level;
        EXPECT_EQ(Loaded.Count(), 1) << Level;
    }
}

TEST(MatrixFile, KeysKeepTheirLetterCase)
{
    TFeatureMatrix Matrix;
    Matrix.FindOrAddReplicate("U", "S1", "M", "A", "rep1").Add("T", {1, 0, 1});
    Matrix.FindOrAddReplicate("U", "s1", "M", "A", "Rep1").Add("T", {2, 0, 1});
    TFeatureMatrix Loaded;
    ASSERT_EQ(Load(Save(Matrix), Loaded), std::nullopt);
    EXPECT_EQ(Loaded.GetPoint("U", "S1", "M", "A", "rep1", "T").Y, 1);
    EXPECT_EQ(Loaded.GetPoint("U", "s1", "M", "A", "Rep1", "T").Y, 2);
    EXPECT_EQ(Loaded.GetPoint("U", "S1", "M", "A", "Rep1", "T").Count, 0);
}

// A tree with maps large enough to use the index, empty maps, empty keys and odd floats comes
// back byte for byte; bytes after the last block are not looked at.
TEST(MatrixFile, RoundTripIsByteIdenticalAndIgnoresTrailingBytes)
{
    TFeatureMatrix Matrix;
    for (int Sub = 40; Sub > 0; --Sub) {
        for (int Time = 0; Time < 30; ++Time) {
            Matrix.FindOrAddReplicate("Z", QString("S%1").arg(Sub), "MFI", "IL6", "1")
                .Add(QString("Day %1").arg(Time * 7 % 30), {float(Sub) / 3, -0.0f, Time - 3});
        }
    }
    Matrix.FindOrAdd("A").FindOrAdd("");
    Matrix.FindOrAddReplicate("", "", "", "", "")
        .Add("", {std::numeric_limits<float>::quiet_NaN(), 1e-45f, 0});
    const QByteArray Bytes = Save(Matrix);

    TFeatureMatrix Loaded;
    ASSERT_EQ(Load(Bytes + "trailing garbage", Loaded), std::nullopt);
    EXPECT_EQ(Save(Loaded), Bytes);
    QStringList Users;
    Loaded.GetUserList(Users);
    EXPECT_EQ(Users, QStringList({"Z", "A", ""}));
}

// The reader takes each map's keys from the map read before it at the same level while they
// agree; lists that repeat, stop short, go on further, change order or start empty must all come
// back as written, and a study changed after loading must change only where it was changed.
TEST(MatrixFile, KeysThatFollowTheMapBeforeOrDepartFromIt)
{
    const std::vector<QStringList> TimeLists {{"T1", "T2", "T3"}, {"T1", "T2", "T3"}, {"T1", "T2"},
        {"T1", "T2", "T3", "T4"}, {"T2", "T1"}, {}, {"T1", "T2", "T3"}, {"T9"}};
    const std::vector<QStringList> AnalyteLists {
        {"A", "B", "C"}, {"A", "B"}, {"A", "B", "C", "D"}, {"C", "A"}};
    TFeatureMatrix Matrix;
    int Value = 0;
    for (std::size_t Sub = 0; Sub < AnalyteLists.size(); ++Sub)
        for (const QString& Analyte : AnalyteLists[Sub])
            for (std::size_t Rep = 0; Rep < TimeLists.size(); ++Rep) {
                TReplicate& Series = Matrix.FindOrAddReplicate(
                    "U", QString("S%1").arg(Sub), "M", Analyte, QString("R%1").arg(Rep));
                for (const QString& Time : TimeLists[Rep])
                    Series.Add(Time, {float(++Value), 0, 1});
            }
    const QByteArray Bytes = Save(Matrix);
    TFeatureMatrix Loaded;
    ASSERT_EQ(Load(Bytes, Loaded), std::nullopt);
    EXPECT_EQ(Save(Loaded), Bytes);
    EXPECT_EQ(Loaded.GetPoint("U", "S1", "M", "C", "R0", "T1").Count, 0);
    EXPECT_EQ(Loaded.GetPoint("U", "S0", "M", "A", "R2", "T3").Count, 0);
    EXPECT_EQ(
        Loaded.GetPoint("U", "S2", "M", "D", "R4", "T1"), Matrix.GetPoint("U", "S2", "M", "D", "R4", "T1"));

    TReplicate& Changed = Loaded.FindOrAddReplicate("U", "S0", "M", "A", "R0");
    Changed.Add("T4", {7, 0, 1});
    EXPECT_THROW(Changed.Add("T2", {7, 0, 1}), EListError);
    Loaded.FindOrAdd("U").FindOrAdd("S3").FindOrAdd("M").FindOrAdd("E");
    Matrix.FindOrAddReplicate("U", "S0", "M", "A", "R0").Add("T4", {7, 0, 1});
    Matrix.FindOrAdd("U").FindOrAdd("S3").FindOrAdd("M").FindOrAdd("E");
    EXPECT_EQ(Save(Loaded), Save(Matrix));
    EXPECT_EQ(Loaded.GetPoint("U", "S0", "M", "A", "R1", "T4").Count, 0);
    EXPECT_EQ(Loaded.GetPoint("U", "S0", "M", "A", "R0", "T4").Y, 7);
    QStringList Analytes;
    Loaded.GetAnalyteList(Analytes);
    EXPECT_EQ(Analytes, QStringList({"A", "B", "C", "D", "E"}));
}

// A repeated name is caught also where the map before had another name in that place.
TEST(MatrixFile, DuplicateAfterAFollowedKey)
{
    TFileBuilder Twice;
    Twice.Int(1).Int(1).Str("U").Int(1).Str("S").Int(1).Str("M").Int(1).Str("A").Int(2);
    Twice.Str("R1").Int(1).Int(2).Str("T1").Point(1, 1, 1).Str("T2").Point(2, 2, 2);
    Twice.Str("R2").Int(1).Int(2).Str("T1").Point(1, 1, 1).Str("T1").Point(2, 2, 2);
    TFeatureMatrix Loaded;
    EXPECT_EQ(Load(Twice.Data, Loaded), "Duplicates not allowed");
}

TEST(MatrixFile, LoadingStopsRightAfterTheLastBlock)
{
    QByteArray Bytes = ExampleFile + "tail";
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TFeatureMatrix Loaded;
    Loaded.LoadFromStream(Buffer);
    EXPECT_EQ(Buffer.pos(), 80);
    EXPECT_EQ(Buffer.readAll(), "tail");
}

// A count of 2^31-1 in a short file must end at the end of the file, not run or allocate by it.
TEST(MatrixFile, AbsurdCountsEndAtTheEndOfTheFile)
{
    const qint32 Huge = std::numeric_limits<qint32>::max();
    const std::vector<std::pair<QByteArray, const char*>> Cases = {
        {TFileBuilder().Int(1).Int(Huge).Data + QByteArray(92, 'x'), "Stream Read Error"},
        {TFileBuilder().Int(1).Int(1).Str("U").Int(Huge).Str("S").Int(0).Str("T").Int(0).Data,
            "Stream Read Error"},
        {TFileBuilder().Path("U", "S", "M", "A", "R").Int(1).Int(Huge).Str("T").Point(1, 1, 1).Data,
            "Duplicates not allowed"},
        {TFileBuilder().Int(1).Int(1).Int(Huge).Data, "Stream Read Error"}, // a key 2^31-1 units long
    };
    for (const auto& [Bytes, Message] : Cases) {
        TFeatureMatrix Loaded;
        EXPECT_EQ(Load(Bytes, Loaded), Message) << Bytes.toHex().constData();
    }
}

class MatrixFileOnDisk : public testing::Test
{
protected:
    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }
    QTemporaryDir Folder;
};

TEST_F(MatrixFileOnDisk, SaveThenLoad)
{
    ExampleMatrix().SaveToFile(PathOf("a.fmat"));
    QFile File(PathOf("a.fmat"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), ExampleFile);

    TFeatureMatrix Loaded;
    Loaded.LoadFromFile(PathOf("a.fmat"));
    EXPECT_EQ(Loaded.GetPoint("U", "S", "M", "A", "R", "T").Count, 3);
}

TEST_F(MatrixFileOnDisk, OpenErrorsNameTheFileAndTheReason)
{
    const std::vector<std::pair<QString, QString>> Cases = {
        {PathOf("missing.fmat"), "No such file or directory"},
        {Folder.path(), "file to open is a directory"},
    };
    for (const auto& [Path, Reason] : Cases) {
        TFeatureMatrix Loaded;
        try {
            Loaded.LoadFromFile(Path);
            ADD_FAILURE() << Path.toStdString();
        } catch (const EFileError& Error) {
            EXPECT_EQ(
                QString::fromUtf8(Error.what()), QString("Cannot open file \"%1\". %2").arg(Path, Reason));
        }
    }
}

// Every message about a file that cannot be read names it, keeps the reader's message and says
// what it means: a file that ends early, or one that is no study at all.
TEST_F(MatrixFileOnDisk, ReadErrorsNameTheFileAndSayWhatTheyMean)
{
    const qint32 Huge = std::numeric_limits<qint32>::max();
    const std::vector<std::pair<QByteArray, QString>> Cases = {
        {"", "Stream Read Error: this is not a feature matrix file"},
        {"investigator\tsubject\tdata_type\n", "Stream Read Error: this is not a feature matrix file"},
        {ExampleFile.left(20), "Stream Read Error: the file ends early: it may be incomplete or damaged"},
        {ExampleFile.left(1), "Stream Read Error: the file ends early: it may be incomplete or damaged"},
        // The names read past the end are empty, and the second empty one is a repeated key.
        {TFileBuilder().Path("U", "S", "M", "A", "R").Int(1).Int(Huge).Str("T").Point(1, 1, 1).Data,
            "Duplicates not allowed: the file ends early: it may be incomplete or damaged"},
        {TFileBuilder().Int(1).Int(2).Str("U").Int(0).Str("U").Int(0).Data,
            "Duplicates not allowed: the file is damaged: it holds the same name twice in one list"},
    };
    for (const auto& [Bytes, Message] : Cases) {
        const QString Path = PathOf("study.fmat");
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Bytes);
        File.close();
        TFeatureMatrix Loaded;
        try {
            Loaded.LoadFromFile(Path);
            ADD_FAILURE() << Bytes.toHex().constData();
        } catch (const EStudyFileError& Error) {
            EXPECT_EQ(Error.FileName, Path);
            EXPECT_EQ(Error.Message, Message) << Bytes.toHex().constData();
            EXPECT_EQ(QString::fromUtf8(Error.what()), Path + ": " + Message);
        }
    }
}

// A file cut anywhere inside its last point still loads, as the reader fills what is missing with
// zero, but the load says so; a file cut before that point fails.
TEST_F(MatrixFileOnDisk, CutsInsideTheLastPointLoadWithAWarning)
{
    TFeatureMatrix Study;
    TReplicate& Series = Study.FindOrAddReplicate("U", "S", "M", "A", "R");
    Series.Add("T1", {1.0f, 0.5f, 3});
    const TDataPoint Last {2.0f, 0.25f, 0x01020304}; // every byte of Count matters
    Series.Add("T2", Last);
    Study.SaveToFile(PathOf("full.fmat"));
    QFile Full(PathOf("full.fmat"));
    ASSERT_TRUE(Full.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Full.readAll();
    const qsizetype LastEntry = Bytes.size() - (4 + 2 * 2 + 12); // T2's name, then its point

    TFeatureMatrix Loaded;
    EXPECT_EQ(Loaded.LoadFromFile(PathOf("full.fmat")), TLoadWarning::None);
    for (qsizetype Size = LastEntry; Size < Bytes.size(); ++Size) {
        const QString Path = PathOf(QString("cut%1.fmat").arg(Size));
        QFile Cut(Path);
        ASSERT_TRUE(Cut.open(QIODevice::WriteOnly));
        Cut.write(Bytes.left(Size));
        Cut.close();
        EXPECT_EQ(Loaded.LoadFromFile(Path), TLoadWarning::LastPointCut) << Size;
        EXPECT_EQ(Loaded.GetPoint("U", "S", "M", "A", "R", "T1"), (TDataPoint {1.0f, 0.5f, 3})) << Size;
        EXPECT_NE(Loaded.GetPoint("U", "S", "M", "A", "R", "T2"), Last) << Size;
    }
    const QString Path = PathOf("count.fmat");
    QFile CountCut(Path);
    ASSERT_TRUE(CountCut.open(QIODevice::WriteOnly));
    CountCut.write(TFileBuilder().Int(1).Data + QByteArray(1, '\0')); // the user count's first byte
    CountCut.close();
    EXPECT_EQ(Loaded.LoadFromFile(Path), TLoadWarning::EndsEarly);
    EXPECT_EQ(LoadWarningText(TLoadWarning::LastPointCut, "study.fmat"),
        "study.fmat ends inside its last point: that value is incomplete");

    // The warning names the point that was cut.
    ASSERT_EQ(
        Loaded.LoadFromFile(PathOf(QString("cut%1.fmat").arg(Bytes.size() - 1))), TLoadWarning::LastPointCut);
    EXPECT_EQ(LoadWarningText(TLoadWarning::LastPointCut, "study.fmat", LastPointText(Loaded)),
        "study.fmat ends inside its last point (investigator U, subject S, data type M, analyte A, copy R, "
        "time point T2): that value is incomplete");
    EXPECT_EQ(LastPointText(TFeatureMatrix()), "");
}

// Lowers the largest file this process may write, so a save fails part-way even for root.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Saved);
        rlimit Lowered = Saved;
        Lowered.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Lowered);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit Saved {};
};

TEST_F(MatrixFileOnDisk, FailedSaveLeavesThePreviousFile)
{
    const QString Target = PathOf("kept.fmat");
    ExampleMatrix().SaveToFile(Target);

    TFeatureMatrix Big;
    for (int Index = 0; Index < 5000; ++Index)
        Big.FindOrAddReplicate("U", "S", "M", "A", "R").Add(QString::number(Index), {1, 1, 1});
    {
        TFileSizeLimit Limit(4096);
        try {
            Big.SaveToFile(Target);
            ADD_FAILURE() << "saved past the size limit";
        } catch (const EFileError& Error) {
            EXPECT_TRUE(QString::fromUtf8(Error.what()).contains(Target)) << Error.what();
        }
    }
    EXPECT_THROW(Big.SaveToFile(PathOf("none/x.fmat")), EFileError);

    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.fmat"}));
    QFile File(Target);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), ExampleFile);
}

} // namespace
