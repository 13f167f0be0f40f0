/*
 * Parses fmat's command line against a fixed table of commands. Each row gives a command's count
 * of file arguments, the options it allows, the options it requires and the options that stand
 * alone without a value. ParseArguments looks the command up first, then walks the arguments,
 * passing each hyphen-led one to AddOption, which may take the next argument as its value. The
 * positional count and the required options are checked only after the walk. Every problem throws
 * EUsageError with the default Print usage, and IntegerOption checks a number when a command reads
 * it.
 */
#include "matrix/fmat/Arguments.h"

#include <algorithm>

namespace {

// Flags are tested before Options, so a name in Flags never takes a value and need not appear in
// Options: bare, it is stored empty; with "=", it is an error.
struct TCommandForm
{
    QString Name;
    // The exact number of positional arguments required.
    qsizetype Positional;
    QStringList Options;
    // Each of these must be given; to be accepted at all, it must also be in Options.
    QStringList Required;
    QStringList Flags = {}; // options that stand alone, without a value
};

const std::vector<TCommandForm>& CommandForms()
{
    // Built once on the first call. A row that stops before Flags has none.
    static const std::vector<TCommandForm> Forms {
        {"info", 1, {"--investigator", "--format"}, {}},
        {"dump", 1, {}, {}},
        {"means", 1, {"--investigator", "--data-type", "--format", "--bars", "--time-order"}, {}, {"--log"}},
        {"changes", 1, {"--investigator", "--data-type", "--time", "--baseline", "--top", "--format"}, {}},
        {"import", 1, {"-o"}, {"-o"}},
        {"summary", 1, {"--groups", "--investigator", "--data-type"}, {"--groups"}, {"--log"}},
        {"test", 1,
            {"--baseline", "--time", "--groups", "--compare", "--method", "--investigator", "--data-type",
                "--format"},
            {}, {"--values"}},
        {"kinetics", 1, {"--investigator", "--data-type", "--format"}, {}},
        {"generate", 0,
            {"-o", "--investigators", "--subjects", "--data-types", "--analytes", "--copies", "--times",
                "--seed"},
            {"-o"}},
    };
    return Forms;
}

// An empty or unknown command throws; "help" never reaches here because ParseArguments handles it
// first.
const TCommandForm& FormOf(const QString& Command)
{
    const auto& Forms = CommandForms();
    const auto Form
        = std::find_if(Forms.begin(), Forms.end(), [&](const TCommandForm& F) { return F.Name == Command; });
    if (Form == Forms.end())
        throw EUsageError(
            Command.isEmpty() ? QStringLiteral("no command given") : "unknown command " + Command);
    return *Form;
}

// The flag's meaning is its presence, so it is stored with an empty value; giving it twice throws.
void AddFlag(TArguments& Parsed, const QString& Name)
{
    if (Parsed.Options.contains(Name))
        throw EUsageError("option " + Name + " given twice");
    Parsed.Options.insert(Name, QString());
}

// Index is taken by reference: when a value is taken from the next argument, the caller's loop
// skips that argument.
void AddOption(
    TArguments& Parsed, const TCommandForm& Form, QString Name, const QStringList& Args, qsizetype& Index)
{
    if (Form.Flags.contains(Name))
        return AddFlag(Parsed, Name);
    QString Value;
    // Split at the first "=", so the value may contain more: "--time-order=a=b" gives "a=b".
    const qsizetype Equals = Name.indexOf(u'=');
    if (Equals >= 0) {
        Value = Name.mid(Equals + 1);
        Name.truncate(Equals);
        // A flag written with "=" is rejected even with an empty value, as in "--log=".
        if (Form.Flags.contains(Name))
            throw EUsageError("option " + Name + " takes no value");
    } else if (Index + 1 < Args.size()) {
        Value = Args[++Index];
    } else {
        throw EUsageError("option " + Name + " needs a value");
    }
    // Checked only after the value is taken, so an unknown option that ends the line is reported
    // as needing a value.
    if (!Form.Options.contains(Name))
        throw EUsageError("unknown option " + Name + " for " + Form.Name);
    // Repeats are caught in either spelling: "--top=3 --top 5" throws.
    if (Parsed.Options.contains(Name))
        throw EUsageError("option " + Name + " given twice");
    Parsed.Options.insert(Name, Value);
}

} // namespace

qint64 TArguments::IntegerOption(const QString& Name, qint64 Default, qint64 Min, qint64 Max) const
{
    // An absent option gives Default without a range check.
    if (!Options.contains(Name))
        return Default;
    bool Ok = false;
    const qint64 Value = Options[Name].toLongLong(&Ok);
    // Fractions and empty values fail to convert. With Min 1 and Max 10, "0" or "x" for --top
    // throws "--top must be a whole number from 1 to 10".
    if (!Ok || Value < Min || Value > Max)
        throw EUsageError(
            QStringLiteral("%1 must be a whole number from %2 to %3").arg(Name).arg(Min).arg(Max));
    return Value;
}

TArguments ParseArguments(const QStringList& Args)
{
    TArguments Parsed;
    // With no arguments, value(0) is empty, and FormOf reports "no command given".
    Parsed.Command = Args.value(0);
    // The help words are recognised here only as the first argument, so anything after them is
    // ignored.
    if (Parsed.Command == "--help" || Parsed.Command == "-h" || Parsed.Command == "help") {
        Parsed.Command = "help";
        return Parsed;
    }
    const TCommandForm& Form = FormOf(Parsed.Command);
    for (qsizetype Index = 1; Index < Args.size(); ++Index) {
        const QString& Arg = Args[Index];
        // Returns a fresh help result and drops what was parsed so far; an option error before
        // this point has already thrown.
        if (Arg == "--help" || Arg == "-h")
            return TArguments {QStringLiteral("help"), {}, {}};
        // A lone "-" is positional; anything else led by a hyphen is an option, "-5" included.
        if (Arg.startsWith(u'-') && Arg != "-")
            AddOption(Parsed, Form, Arg, Args, Index);
        else
            Parsed.Positional.append(Arg);
    }
    // The count is exact: "generate" given a file throws "generate takes 0 file argument(s), 1
    // given".
    if (Parsed.Positional.size() != Form.Positional) {
        throw EUsageError(QStringLiteral("%1 takes %2 file argument(s), %3 given")
                              .arg(Form.Name)
                              .arg(Form.Positional)
                              .arg(Parsed.Positional.size()));
    }
    // Checked after the count, so a wrong count is reported before a missing required option.
    for (const QString& Name : Form.Required) {
        if (!Parsed.Options.contains(Name))
            throw EUsageError(Form.Name + " needs " + Name);
    }
    return Parsed;
}

// Printed text only; what is accepted comes from CommandForms alone.
QString UsageText()
{
    return QStringLiteral(
        "usage: fmat info FILE [--investigator NAME] [--format text|tsv]\n"
        "       fmat dump FILE\n"
        "       fmat means FILE [--investigator NAME] [--data-type NAME] [--log] [--format tsv|csv]\n"
        "                  [--bars sd|sem|ci95] [--time-order \"A,B,...\"]\n"
        "       fmat changes FILE [--time T] [--baseline T] [--investigator NAME] [--data-type NAME]\n"
        "                    [--top N] [--format tsv|csv]\n"
        "       fmat summary FILE --groups GROUPS [--investigator NAME] [--data-type NAME] [--log]\n"
        "       fmat test FILE [--baseline T] [--time T] [--groups GROUPS] [--compare A,B] [--values]\n"
        "                 [--method t|wilcoxon] [--investigator NAME] [--data-type NAME] [--format tsv|csv]\n"
        "       fmat kinetics FILE [--investigator NAME] [--data-type NAME] [--format tsv|csv]\n"
        "       fmat import INPUT -o OUTPUT.fmat\n"
        "       fmat generate -o OUTPUT.fmat [--investigators N] [--subjects N] [--data-types N]\n"
        "                     [--analytes N] [--copies N] [--times N] [--seed N]\n"
        "\n"
        "info      lists the names in a matrix file (tsv: one KIND<TAB>NAME line per name)\n"
        "dump      prints one tab-separated line per point\n"
        "means     prints what the charts plot, one line per drawn point: every copy and the\n"
        "          reading-weighted mean (copy \"Mean\") of every investigator and data type\n"
        "          unless one is named, in time order; low and high are the ends of the error\n"
        "          bar (empty where there is none); --log gives the values as the log scale draws\n"
        "          them; --bars makes the bars SD (default), SEM or 95 % confidence intervals (the\n"
        "          sigma column then reads sem or ci95); --time-order puts the named time points\n"
        "          first, the others after them in time order\n"
        "changes   prints the change of the Mean from the baseline (the first time point in time\n"
        "          order unless --baseline names one) to --time T, or to every other time point, one\n"
        "          line per chart and time point with both Means and log2_change, the largest\n"
        "          change first; charts whose change cannot be computed are left out\n"
        "summary   prints each group's mean over its subjects of their Means and its standard\n"
        "          error, per analyte and time point (columns investigator data_type analyte group\n"
        "          time n mean sem); GROUPS is a table of the columns subject and group; --log\n"
        "          gives the geometric mean and its error in log10 units\n"
        "test      tests per analyte whether the subjects' Means changed, as the charts draw them:\n"
        "          d = log2(Mean at T / Mean at the baseline) for the subjects with a Mean above 0 at\n"
        "          both, in every time point but the baseline (or --time T) and every group of\n"
        "          GROUPS (or all subjects as \"all\"); --method t (default) is the one-sample t of d,\n"
        "          wilcoxon the signed rank, with R's p values; q is Benjamini-Hochberg over the rows\n"
        "          of one group (columns investigator data_type analyte group time n log2_change\n"
        "          statistic p q); --compare A,B tests group A's d against group B's (Welch's t or the\n"
        "          rank sum; columns investigator data_type analyte time n n_a n_b difference\n"
        "          statistic p q, q over all rows), --values compares log2 of the Means at T instead;\n"
        "          the smallest p first, NA where a test cannot run (fewer than 2 values, no spread)\n"
        "kinetics  prints per analyte and subject, from the subject's Means at the time points that\n"
        "          carry a time: n (the points used), cmax (the largest Mean), tmax (its time in\n"
        "          hours) and auc (the area under the Means by the trapezoid rule over hours)\n"
        "import    makes a matrix file from such a table (tab- or comma-separated; - reads stdin)\n"
        "generate  writes a synthetic study, the same for the same options and seed\n");
}
