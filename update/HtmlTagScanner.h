#pragma once

#include <QString>
#include <functional>

// Splits angle-bracket markup, in one forward pass, into tags and the text between them and reports
// each piece the moment it is complete. Quotes inside a tag hide ">" and the other kind of quote;
// nothing else (comments, entities, element names) is understood. An unfinished tag or trailing
// text at the end is not reported.
class THtmlTagScanner
{
public:
    // The complete tag, from its "<" up to and including its ">".
    using TOnFoundTag = std::function<void(const QString& Tag)>;
    // A non-empty run of text that a following tag ends.
    using TOnFoundText = std::function<void(const QString& Text)>;

    TOnFoundTag OnFoundTag;
    TOnFoundText OnFoundText;
    // The scanned text up to its first NUL; not owned, it must outlive every scan.
    const QChar* Raw;

    explicit THtmlTagScanner(const QString& sRaw);
    THtmlTagScanner(QString&&) = delete;
    // pRaw: NUL-terminated text, or null (then nothing is ever reported).
    explicit THtmlTagScanner(const QChar* pRaw);

    void Exec();
    // As Exec, with each tag's ASCII letters upper-cased; text runs stay as written.
    void ExecUpCase();

private:
    enum class TTagCase {
        AsWritten,
        Upper,
    };
    void Scan(TTagCase TagCase) const;
};

// Text with a to z changed to A to Z and every other character left alone.
QString AsciiUpperCase(QString Text);
