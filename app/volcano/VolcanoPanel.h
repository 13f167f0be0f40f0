#pragma once

#include "app/volcano/VolcanoTests.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class THxChart;
class TShownStudy;
class TVolcanoMarks;
struct TVolcanoPoints;

// The volcano as the window shows it: a bar with the time point, the test (the change in all
// subjects or in a group, or two groups compared) and the method, the volcano chart and beside it
// the table of results, sortable by analyte, change, p and q. Hovering a point names the analyte
// with its n, change, p and q; a click on a point or a row asks for that analyte's charts. The tests
// are made again from the shown study on every change while the panel is visible.
class TVolcanoPanel : public QWidget
{
    Q_OBJECT

public:
    TVolcanoPanel(const TShownStudy& Study, QWidget* Parent);

    QComboBox* TimeBox = nullptr;
    QComboBox* TestBox = nullptr;
    QComboBox* MethodBox = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* CopyBtn = nullptr;
    QLabel* Notice = nullptr;
    THxChart* Chart = nullptr;
    QTableWidget* Table = nullptr;

    // The choice of the bar, by name.
    TVolcanoChoice Choice() const;
    // The tests shown; null before any.
    const TVolcanoTests* Tests() const { return fTests.get(); }
    // Follows the study's names and shows its tests; nothing while the panel is hidden.
    void Refresh();
    // "Save picture as...": asks for a PNG, SVG or PDF file and writes the volcano shown.
    void SaveClick();
    // "Copy values": the table of the tests shown, tab-separated, on the clipboard.
    void CopyClick();
    // The groups compared, when the test chosen compares two; otherwise none.
    std::optional<std::pair<QString, QString>> Compared() const;

signals:
    // The user chose the analyte of a point or a row.
    void AnalyteChosen(const QString& Analyte);
    // The tests shown have changed.
    void Refreshed();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FillBoxes();
    void FillTable();
    void ChartMouseUp(float X, float Y);
    QString PointText(int Point) const;

    const TShownStudy& fStudy;
    std::shared_ptr<const TVolcanoTests> fTests;
    std::shared_ptr<const TVolcanoPoints> fPoints;
    TVolcanoMarks* fMarks = nullptr;
    bool fFilling = false;
};
