#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <vector>

class QCheckBox;
class QHBoxLayout;

// The legend of the group summary: one check box per group in its colour, which shows or hides
// the group's line in every summary chart. A group hidden once stays hidden when the groups are
// shown again (another filter, another data type), as long as its name is among them.
class TSummaryLegend : public QWidget
{
    Q_OBJECT

public:
    explicit TSummaryLegend(QWidget* Parent);

    // Rows for Groups, in that order, coloured as the summary charts colour them; no ShownChanged
    // is sent. Unchanged groups keep their boxes.
    void Rebuild(const QStringList& Groups);
    // Whether each group is shown, in the order of Groups.
    std::vector<bool> Shown() const;
    void SetShown(int Group, bool Shown);
    QCheckBox* Box(int Group) const;
    int Count() const { return static_cast<int>(fBoxes.size()); }

signals:
    // A group was shown or hidden by its check box.
    void ShownChanged();

private:
    QStringList fGroups;
    QSet<QString> fHidden;
    std::vector<QCheckBox*> fBoxes;
    QHBoxLayout* fLayout = nullptr;
};
