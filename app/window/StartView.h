#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// What the grid's area shows before any study: a button that opens one, a line saying that a file
// may be dropped, and the recent studies as links with their folders. It covers its parent (the
// grid's visible area) whatever that parent's size.
class TStartView : public QWidget
{
    Q_OBJECT

public:
    explicit TStartView(QWidget* Parent);

    // The recent studies, newest first (absolute paths).
    void SetRecent(const QStringList& Files);
    QPushButton* OpenButton() const { return fOpen; }
    QLabel* RecentLinks() const { return fRecent; }

signals:
    void OpenRequested();
    void RecentRequested(const QString& File);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPushButton* fOpen;
    QLabel* fRecentTitle;
    QLabel* fRecent;
    QStringList fFiles;
};
