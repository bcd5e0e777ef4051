// Firmware images for tests: believable image bytes with a model identity
// where the detector looks for it, and the Intel HEX file objcopy (binutils)
// makes of them, so that the program reads files as real tools write them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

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

// Writes the pieces (bytes placed at an address each) as the Intel HEX file
// `base`.hex that srec_cat (srecord) makes of them: records of 16 bytes,
// extended segment address records (02) when `segments` is set, extended
// linear address records (04) otherwise. Returns the HEX file's path, or an
// empty string when srec_cat failed.
struct ImagePiece
{
    quint32 address;
    QByteArray bytes;
};
QString srecCatHexFile(const QString &base, const QVector<ImagePiece> &pieces, bool segments);
bool haveSrecCat();

// One Intel HEX record line, checksum and CR LF included, as a crafted file
// holds it: ":LLAAAATT<data>CC".
QByteArray hexRecord(int type, quint16 address, const QByteArray &data);

// The files of a firmware test, numbered in a temporary folder of its own.
class FirmwareFiles
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A path not used before: `pattern` with the next number for %1.
    QString next(const QString &pattern = QStringLiteral("%1")) { return m_dir.filePath(pattern.arg(++m_count)); }
    // The Intel HEX file objcopy makes of `bytes` placed at `address`.
    QString hex(const QByteArray &bytes, quint32 address) { return objcopyHexFile(next(), bytes, address); }
    // A file holding `text` as it is; empty when it could not be written.
    QString text(const QByteArray &text, const QString &pattern = QStringLiteral("%1.hex"));

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

// A file's bytes, "no file" when it cannot be read.
QByteArray fileBytes(const QString &path);
