#pragma once
#include <QIcon>
#include <QPixmap>

// The icon of a resource number with every size drawn for it (null when
// there is none); a picture of it at size pixels.
QIcon IconForResource(int number);
QPixmap PixmapForResource(int number, int size);
