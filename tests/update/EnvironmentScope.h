/*
 * Sets or removes one environment variable for the lifetime of the object. The constructor records
 * whether the variable was set and its old value before changing it. The destructor either writes
 * that value back or removes the variable. Copying is deleted so the restore runs once. Name is
 * stored as a pointer only, so it must outlive the object.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets (or, with Unset, removes) an environment variable for the lifetime of the object.
class TEnvironmentScope
{
public:
    struct Unset
    { };

    TEnvironmentScope(const char* Name, const QByteArray& Value)
        : fName(Name)
        , fWasSet(qEnvironmentVariableIsSet(Name))
        , fOld(qgetenv(Name))
    {
        qputenv(Name, Value);
    }
    TEnvironmentScope(const char* Name, Unset)
        : fName(Name)
        , fWasSet(qEnvironmentVariableIsSet(Name))
        , fOld(qgetenv(Name))
    {
        qunsetenv(Name);
    }
    ~TEnvironmentScope()
    {
        if (fWasSet)
            qputenv(fName, fOld);
        else
            qunsetenv(fName);
    }
    TEnvironmentScope(const TEnvironmentScope&) = delete;
    TEnvironmentScope& operator=(const TEnvironmentScope&) = delete;

private:
    const char* fName;
    bool fWasSet;
    QByteArray fOld;
};
