#pragma once

class TBitmap;

// Puts the bitmap's picture on the system clipboard, also as the PNG file that saving it writes.
// Answers false when the platform has no clipboard, in which case nothing is copied.
bool CopyBitmapToClipboard(const TBitmap& bitmap);
