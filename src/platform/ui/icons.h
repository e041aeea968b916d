#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringList>

namespace ui {

// Registers the pictures of this library (a static library's resources are not registered by
// themselves). main() and every test that shows pictures call it once, before the first look-up.
void initResources();

// The keys of the main window's picture list `imlFileValue`, in stored order (39 pictures).
const QStringList &imageListKeys();

// The 16 by 16 picture stored under `key` in the picture list: the status bar's check and cross
// pictures ("ico_RedCheck" ...), the menu's and the forms' pictures ("keyAddEmployee", "keyEdit",
// ...). A key the list does not hold gives a null pixmap.
QPixmap GetImageListPicture(const QString &key);

// The picture of a toolbar button by its menu key ("keyProcessPayroll"), at 16 by 16 and 32 by 32.
// A key without a button picture gives a null icon.
QIcon toolbarIcon(const QString &key);

} // namespace ui
