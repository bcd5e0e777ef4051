#include "firmware_images.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

QByteArray firmwareImage(int size, int idOffset, int v, int w, int markOffset)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + 1);
    auto put16 = [&](int at, int value) {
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
    objcopy.start("objcopy", {"-I", "binary", "-O", "ihex", "--change-addresses", QString::number(address),
                              base + ".bin", base + ".hex"});
    if (!objcopy.waitForFinished(20000) || objcopy.exitStatus() != QProcess::NormalExit
        || objcopy.exitCode() != 0)
        return QString();
    return base + ".hex";
}

bool haveObjcopy() { return !QStandardPaths::findExecutable("objcopy").isEmpty(); }
