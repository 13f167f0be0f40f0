#pragma once

// Whether the pictures a chart's menu saves or copies carry labels (title lines and legend). The
// choice is remembered in the user's settings file and is on until the user turns it off.
bool LabelSavedPictures();
void SetLabelSavedPictures(bool On);
