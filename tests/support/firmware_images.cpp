/*
 * Produces firmware test inputs: filler images carrying identity words and a mark, Intel HEX files
 * made by running objcopy or srec_cat on bytes written beside them, and single hand-made HEX
 * records. Tool runs wait at most 20 seconds and report any failure as an empty path.
 */
#include "firmware_images.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

QByteArray firmwareImage(int size, int idOffset, int v, int w, int markOffset)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + 1);
    auto put16 = [&](int at, int value) {
        // Little-endian: 0x1234 is stored as 34 12.
        bytes[at] = char(value & 0xFF);
        bytes[at + 1] = char(value >> 8);
    };
    if (idOffset >= 0) {
        put16(idOffset, v);
        put16(idOffset + 2, 0);
        put16(idOffset + 4, w);
    }
    if (markOffset >= 0)
        bytes.replace(markOffset, 4, QByteArray::fromHex("03329CA7"));
    return bytes;
}

QString objcopyHexFile(const QString &base, const QByteArray &bytes, quint32 address)
{
    QFile bin(base + ".bin");
    if (!bin.open(QIODevice::WriteOnly) || bin.write(bytes) != bytes.size())
        return QString();
    bin.close();
    QProcess objcopy;
    // objcopy reads the raw bytes as starting at 0, and --change-addresses moves them to
    // `address`.
    objcopy.start("objcopy", {"-I", "binary", "-O", "ihex", "--change-addresses", QString::number(address),
                              base + ".bin", base + ".hex"});
    // A timeout, a crash or a nonzero exit all yield the empty path.
    if (!objcopy.waitForFinished(20000) || objcopy.exitStatus() != QProcess::NormalExit
        || objcopy.exitCode() != 0)
        return QString();
    return base + ".hex";
}

bool haveObjcopy() { return !QStandardPaths::findExecutable("objcopy").isEmpty(); }

QString srecCatHexFile(const QString &base, const QVector<ImagePiece> &pieces, bool segments)
{
    QStringList arguments;
    for (int i = 0; i < pieces.size(); ++i) {
        // Each piece is written to its own numbered .bin file, so pieces never overwrite each
        // other.
        const QString bin = QStringLiteral("%1.%2.bin").arg(base).arg(i);
        QFile f(bin);
        if (!f.open(QIODevice::WriteOnly) || f.write(pieces[i].bytes) != pieces[i].bytes.size())
            return QString();
        arguments << bin << "-binary" << "-offset" << QString::number(pieces[i].address);
    }
    arguments << "-o" << base + ".hex" << "-intel" << "-obs=16";
    if (segments)
        arguments << "-address-length=3";
    QProcess srecCat;
    srecCat.start("srec_cat", arguments);
    if (!srecCat.waitForFinished(20000) || srecCat.exitStatus() != QProcess::NormalExit
        || srecCat.exitCode() != 0)
        return QString();
    return base + ".hex";
}

bool haveSrecCat() { return !QStandardPaths::findExecutable("srec_cat").isEmpty(); }

QByteArray hexRecord(int type, quint16 address, const QByteArray &data)
{
    QByteArray record;
    record.append(char(data.size()));
    record.append(char(address >> 8));
    record.append(char(address & 0xFF));
    record.append(char(type));
    record.append(data);
    // The checksum is the two's complement of the byte sum, so all the record bytes add to 0 mod
    // 256. Type 1 at address 0 with no data sums to 1 and gives ":00000001FF\r\n".
    quint8 sum = 0;
    for (const char c : record)
        sum = quint8(sum + quint8(c));
    record.append(char(quint8(-sum)));
    return ":" + record.toHex().toUpper() + "\r\n";
}

QString FirmwareFiles::text(const QByteArray &text, const QString &pattern)
{
    // next() numbers the name, so each call writes a new file.
    const QString name = next(pattern);
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return QString();
    return name;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file yields "no file", so it cannot compare equal to an empty file read as
    // empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("no file");
}
