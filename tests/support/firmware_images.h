// Firmware images for tests: believable image bytes with a model identity
// where the detector looks for it, and the Intel HEX file objcopy (binutils)
// makes of them, so that the program reads files as real tools write them.
#pragma once

#include <QByteArray>
#include <QString>

// An image of `size` bytes with the identity words V, 0 and W (least
// significant byte first) at `idOffset` when it is not negative, and the
// bytes 03 32 9C A7 at `markOffset` when that is not negative.
QByteArray firmwareImage(int size, int idOffset = -1, int v = 0, int w = 0, int markOffset = -1);

// Writes `bytes` placed at `address` as the Intel HEX file `base`.hex (the
// image beside it as `base`.bin); returns the HEX file's path, or an empty
// string when objcopy failed.
QString objcopyHexFile(const QString &base, const QByteArray &bytes, quint32 address);

// Whether objcopy can be run.
bool haveObjcopy();
