// What assistive technology is told of the platform's own widgets where Qt's
// account of a plain widget would mislead: the drawing image is a canvas,
// not the client area of a window. Names and descriptions stay the widgets'
// own (accessibleName, accessibleDescription).
#pragma once

// Hands the interfaces to Qt; the application does it as it starts.
void InstallAccessibleInterfaces();
