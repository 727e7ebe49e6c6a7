#pragma once

#include <QPixmap>

// The error form's pictures, drawn rather than loaded so that the library needs no image file.

// The form's background (479 x 209): a blue band at the left with the product's name in white
// italics, a white message area at the right and a blue frame around both.
QPixmap errorBackgroundPicture();

// A white exclamation mark on a navy disc (48 x 49).
QPixmap exclamationPicture();
