/*
 * Drives a TPaintBox subclass with Qt test events and records which handler each event reaches and
 * in what order. The checks cover button numbers, shift bits, coordinates, the double-click
 * sequence and the OnMouseDown callback. Painting is checked through grab, which calls Paint with
 * a canvas that is usable only during painting.
 */
#include "platform/PaintBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records the framework-style handlers Qt's events are translated into.
class TRecordingBox : public TPaintBox
{
public:
    // Handler calls in arrival order, each formatted by Describe.
    std::vector<std::string> Calls;
    TAlphaColor PaintedFill = 0;

protected:
    void Paint() override
    {
        Calls.push_back("paint");
        // Records the fill colour the canvas has on entering Paint, before it is changed to red.
        PaintedFill = Canvas().Fill().Color;
        Canvas().Fill().Color = TAlphaColors::Red;
        Canvas().FillRect({0, 0, Width(), Height()});
    }
    void MouseDown(TMouseButton b, TShiftState s, float x, float y) override
    {
        Calls.push_back(Describe("down", b, s, x, y));
        // Only this override calls the base handler; that is what fires OnMouseDown, counted by
        // downs.
        TPaintBox::MouseDown(b, s, x, y);
    }
    void MouseMove(TShiftState s, float x, float y) override
    {
        Calls.push_back(Describe("move", TMouseButton::mbLeft, s, x, y));
    }
    void MouseUp(TMouseButton b, TShiftState s, float x, float y) override
    {
        Calls.push_back(Describe("up", b, s, x, y));
    }
    void DblClick() override { Calls.push_back("dblclick"); }

private:
    static std::string Describe(const char* what, TMouseButton b, TShiftState s, float x, float y)
    {
        // Coordinates are truncated to int, so 10.7 would show as 10.
        return std::string(what) + " b" + std::to_string(static_cast<int>(b)) + " s"
            + std::to_string(s.Bits()) + " " + std::to_string(static_cast<int>(x)) + ","
            + std::to_string(static_cast<int>(y));
    }
};

} // namespace

TEST(PaintBoxTest, TranslatesMouseEvents)
{
    TRecordingBox box;
    box.resize(100, 80);
    int downs = 0;
    box.OnMouseDown = [&](TPaintBox* sender, TMouseButton, TShiftState, float, float) {
        EXPECT_EQ(sender, &box);
        ++downs;
    };
    QTest::mousePress(&box, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 20));
    QTest::mouseRelease(&box, Qt::RightButton, Qt::ShiftModifier, QPoint(11, 21));
    // A double click as Qt delivers it: press, release, double-click press, release.
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::mouseDClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // The dblclick entry comes before the down of the second press, and that press carries shift
    // bits 72 instead of the 8 of a plain left press.
    const std::vector<std::string> expected = {
        "down b1 s17 10,20",
        "up b1 s17 11,21",
        "down b0 s8 5,6",
        "up b0 s8 5,6",
        "dblclick",
        "down b0 s72 5,6",
        "up b0 s8 5,6",
    };
    EXPECT_EQ(box.Calls, expected);
    // OnMouseDown fires on each of the three presses, including the double-click press.
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(TShiftState(TShiftState::ssShift).Bits(), 1);
}

TEST(PaintBoxTest, PaintsThroughItsCanvas)
{
    TRecordingBox box;
    box.resize(20, 10);
    // Canvas throws when no paint is in progress; grab below triggers Paint, which can use it.
    EXPECT_THROW(box.Canvas(), std::logic_error);
    const QImage picture = box.grab().toImage();
    ASSERT_FALSE(box.Calls.empty());
    EXPECT_EQ(box.Calls.back(), "paint");
    EXPECT_EQ(box.PaintedFill, TAlphaColors::Black);
    // The bottom-right pixel is red, so the FillRect in Paint covered the whole 20×10 box.
    EXPECT_EQ(picture.pixel(19, 9), TAlphaColors::Red);
    EXPECT_EQ(box.Tag, 0);
    EXPECT_EQ(box.PopupMenu, nullptr);
}
