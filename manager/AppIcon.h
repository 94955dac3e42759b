// The program's own picture: a small safe, drawn at any size (window icon, the decorative images
// of the main window). packaging/salvor.svg is the same drawing for the desktop.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace salvor {

QPixmap SalvorPixmap(int size);
QIcon SalvorIcon();

}  // namespace salvor
