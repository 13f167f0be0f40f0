#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A command line that does not follow the usage; main exits with 2. The usage is printed after the
// message when the command line's shape is wrong, not when a value names something the study lacks,
// where the message alone says what to type.
class EUsageError : public std::runtime_error
{
public:
    enum class TUsage {
        Print,
        Omit
    };

    explicit EUsageError(const QString& Message, TUsage Usage = TUsage::Print)
        : std::runtime_error(Message.toStdString())
        , Usage(Usage)
    { }

    TUsage Usage;
};

// The parsed command line of fmat: the command, its positional arguments and its options.
struct TArguments
{
    QString Command;
    QStringList Positional;
    QHash<QString, QString> Options;

    QString Option(const QString& Name, const QString& Default = {}) const
    {
        return Options.value(Name, Default);
    }
    // An integer option within [Min, Max]; anything else is a usage error.
    qint64 IntegerOption(const QString& Name, qint64 Default, qint64 Min, qint64 Max) const;
};

// Parses the arguments after the program name. Each command accepts its own options, each taking
// a value as "--name VALUE" or "--name=VALUE", and a fixed number of positional arguments ("-" is
// one). The command "help" (also --help and -h) stands alone; --help or -h in an option's place after
// a command asks for the usage too.
TArguments ParseArguments(const QStringList& Args);

QString UsageText();
