/*
 * Shows one check box per group in its chart colour and keeps the hidden groups by name in
 * fHidden, so the choice outlives a Rebuild. Shown turns that set into flags in the groups' order
 * for FillSummaryChart.
 */
#include "app/summary/SummaryLegend.h"

#include "app/summary/SummaryChart.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr int SwatchSize = 10;

QIcon Swatch(TAlphaColor Color)
{
    QPixmap pixmap(SwatchSize, SwatchSize);
    pixmap.fill(QColor::fromRgba(Color));
    return QIcon(pixmap);
}

} // namespace

TSummaryLegend::TSummaryLegend(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("SummaryLegend"));
    fLayout = new QHBoxLayout(this);
    fLayout->setContentsMargins(8, 4, 8, 4);
    fLayout->setSpacing(12);
    auto* label = new QLabel(QStringLiteral("Groups:"), this);
    label->setToolTip(QStringLiteral("Show or hide a group's line in every chart"));
    fLayout->addWidget(label);
    fLayout->addStretch(1);
}

void TSummaryLegend::Rebuild(const QStringList& Groups)
{
    // An identical list keeps the existing boxes and their states.
    if (Groups == fGroups)
        return;
    for (QCheckBox* box : fBoxes)
        delete box;
    fBoxes.clear();
    fGroups = Groups;
    for (int g = 0; g < Groups.size(); ++g) {
        auto* box = new QCheckBox(Groups[g], this);
        box->setObjectName(QStringLiteral("GroupBox"));
        box->setIcon(Swatch(GroupColor(g)));
        // A name that was hidden before comes back unchecked.
        box->setChecked(!fHidden.contains(Groups[g]));
        // The box's position is captured; it stays valid because any change of the list rebuilds
        // every box.
        connect(box, &QCheckBox::toggled, this, [this, g](bool On) {
            SetShown(g, On);
            emit ShownChanged();
        });
        // The boxes go between the label and the stretch that keeps them at the left.
        fLayout->insertWidget(fLayout->count() - 1, box);
        fBoxes.push_back(box);
    }
}

std::vector<bool> TSummaryLegend::Shown() const
{
    std::vector<bool> shown;
    for (const QString& group : fGroups)
        shown.push_back(!fHidden.contains(group));
    return shown;
}

void TSummaryLegend::SetShown(int Group, bool Shown)
{
    if (Group < 0 || Group >= fGroups.size())
        return;
    if (Shown)
        fHidden.remove(fGroups[Group]);
    else
        fHidden.insert(fGroups[Group]);
    QCheckBox* box = fBoxes[static_cast<std::size_t>(Group)];
    // Blocking the box's signals keeps a call from code from sending toggled, and with it
    // ShownChanged; a click on the box sends ShownChanged from the lambda in Rebuild.
    const QSignalBlocker blocker(box);
    box->setChecked(Shown);
}

QCheckBox* TSummaryLegend::Box(int Group) const
{
    return Group >= 0 && Group < Count() ? fBoxes[static_cast<std::size_t>(Group)] : nullptr;
}
