#pragma once

#include "app/window/Features.h"
#include "matrix/FeatureMatrix.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failure messages for names and lists of names.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(const QStringList& List, std::ostream* Out)
{
    *Out << '{' << List.join(QStringLiteral(", ")).toStdString() << '}';
}

// One measurement of a test matrix.
struct TMeasure
{
    QString User, Sub, Mode, Analyte, Rep, Time;
    float Y = 1;
    float Sigma = 0;
    int Count = 1;
};

inline std::unique_ptr<TFeatureMatrix> MakeMatrix(const std::vector<TMeasure>& Points)
{
    auto mat = std::make_unique<TFeatureMatrix>();
    for (const TMeasure& p : Points)
        mat->FindOrAddReplicate(p.User, p.Sub, p.Mode, p.Analyte, p.Rep)
            .Add(p.Time, TDataPoint {p.Y, p.Sigma, p.Count});
    return mat;
}

// Where a widget sits within an ancestor, whatever lies between them.
inline QRect GeometryIn(const QWidget* Widget, const QWidget* Ancestor)
{
    return {Widget->mapTo(Ancestor, QPoint(0, 0)), Widget->size()};
}

// A window with scripted dialogs and a scratch folder, for the tests of the viewer.
class TViewerTest : public testing::Test
{
protected:
    TScriptedDialogs Dialogs;
    TDialogServiceScope DialogScope {Dialogs};
    QTemporaryDir Scratch;

    QString Path(const QString& Name) const { return Scratch.filePath(Name); }

    QString WriteMatrix(const QString& Name, const std::vector<TMeasure>& Points)
    {
        const QString path = Path(Name);
        MakeMatrix(Points)->SaveToFile(path);
        return path;
    }

    // Opens the file through the Open button, as a user does.
    static void Open(TFeatures& Window, TScriptedDialogs& Dialogs, const QString& File)
    {
        Dialogs.OpenFileAnswers.push_back(File);
        Window.OpenBtnClick();
    }

    // Exports through the Export button into Dir.
    static void Export(TFeatures& Window, TScriptedDialogs& Dialogs, const QString& Dir)
    {
        Dialogs.DirectoryAnswers.push_back(Dir);
        Window.ExportBtnClick();
    }

    // Every file below Dir, hidden ones too, relative to it, sorted; an empty folder shows as "name/".
    static QStringList Tree(const QString& Dir)
    {
        QStringList files;
        QDir root(Dir);
        for (const QFileInfo& info :
            root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (info.isDir()) {
                const QStringList children = Tree(info.filePath());
                if (children.isEmpty())
                    files << info.fileName() + '/';
                for (const QString& child : children)
                    files << info.fileName() + '/' + child;
            } else {
                files << info.fileName();
            }
        }
        files.sort();
        return files;
    }
};
