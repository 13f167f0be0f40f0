#pragma once

#include "app/overview/OverviewMap.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSettings;
class TOverviewView;
class TShownStudy;

// The overview as the window shows it: a bar with what the cells show, the time point, the
// baseline, the clustering, the order by group and the colour limit, above the scrolled picture.
// The map is made again from the shown study on every change while the panel is visible; the
// bar's choices are kept in settings.
class TOverviewPanel : public QWidget
{
    Q_OBJECT

public:
    TOverviewPanel(const TShownStudy& Study, QWidget* Parent);

    QComboBox* ShowBox = nullptr;
    QComboBox* TimeBox = nullptr;
    QComboBox* BaselineBox = nullptr;
    QCheckBox* ClusterBox = nullptr;
    QCheckBox* GroupBox = nullptr; // enabled while the study has groups
    QDoubleSpinBox* LimitBox = nullptr; // its lowest value reads "Auto", the 98th percentile
    QPushButton* SaveBtn = nullptr;
    QLabel* NoteLabel = nullptr; // the map's note, when it has one
    // Marks the analyte row or subject column of the name typed (Ctrl+F while the overview shows).
    QLineEdit* FindBox = nullptr;
    QScrollArea* ScrollBox = nullptr;
    TOverviewView* View = nullptr;

    // The choices of the bar; the time boxes by name, so that another study with the same time
    // points keeps them.
    TOverviewSettings Settings() const;
    // Follows the study's names and shows its overview; nothing while the panel is hidden.
    void Refresh();
    void SaveChoices(QSettings& Ini) const;
    void RestoreChoices(const QSettings& Ini);
    // "Save overview as...": asks for a PNG, SVG or PDF file and writes the picture shown.
    void SaveClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FillTimes();
    // Marks the name Text and scrolls its row's name or its column's name into view.
    void ShowFound(const QString& Text);

    const TShownStudy& fStudy;
    bool fFilling = false;
};
