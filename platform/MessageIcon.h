// The exception display's error icon at the screen's own resolution.
//
// A message box takes its icon from the style as one picture. Where the
// style has none as large as the box's place for it in device pixels (Qt's
// own styles have one of 32 pixels: the built-in picture, or the system's
// icon on Windows), the box would show that picture enlarged on a scaled
// screen. The box then gets the same icon drawn at its device pixel size,
// with its device pixel ratio set, so that it is shown one to one in the
// same place of the layout. Where the style's picture is large enough, as
// at a factor of 1, the box keeps it as it is.
#pragma once

class QMessageBox;

// Gives a box with the Critical icon that icon at its device pixel size;
// call it once the box has its icon and its parent.
void SharpenMessageIcon(QMessageBox& box);
