#pragma once

class TBitmap;

// The 16 x 16 icon that a chart with an OnXYCornerClick handler shows in its lower-left corner, a
// yin-yang disc in grey levels. Built once, on first use, and shared by all charts.
const TBitmap& CornerIcon();
