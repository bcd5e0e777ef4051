// Hex-line files: the writer's line shape, the reader's positions, colons,
// blank and unterminated lines, odd digit counts, lines too long for the
// caller's buffer, and a write the disk refuses.
#include "write_read_file.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_hexline : public QObject
{
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void writeFailureIsReported();
    void read_data();
    void read();
    void readRunsThroughTheFile();
    void lineLongerThanBufferIsRefused();

private:
    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
};

void tst_hexline::write_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("lineLength");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("two lines, remainder last") << QByteArray::fromHex("0102030405AB") << 4u
                                               << QByteArray("01020304\r\n05AB\r\n");
    QTest::newRow("nothing written for no bytes") << QByteArray() << 4u << QByteArray();
    QTest::newRow("upper case") << QByteArray::fromHex("abcdef") << 3u << QByteArray("ABCDEF\r\n");
    QTest::newRow("exact lines") << QByteArray::fromHex("00ff00ff") << 2u << QByteArray("00FF\r\n00FF\r\n");
}

void tst_hexline::write()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, lineLength);
    QFETCH(QByteArray, text);
    QFile file(path("write.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(WriteFileLine(file, reinterpret_cast<const quint8 *>(bytes.constData()), lineLength, uint(bytes.size())));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
}

void tst_hexline::writeFailureIsReported()
{
    // A full disk: the bytes do not reach the file and the caller is told.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full here");
    const quint8 bytes[4] = {1, 2, 3, 4};
    QVERIFY(!WriteFileLine(full, bytes, 2, 4));
    QFile file(path("zero.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(!WriteFileLine(file, bytes, 0, 4)); // no line length: refused
}

void tst_hexline::read_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("next");
    QTest::newRow("record line") << QByteArray("0A0B0C\r\n") << QByteArray::fromHex("0a0b0c") << qint64(8);
    QTest::newRow("Intel HEX colon") << QByteArray(":0A0B\r\n") << QByteArray::fromHex("0a0b") << qint64(7);
    QTest::newRow("lower case, spaces") << QByteArray("ab cd\n") << QByteArray::fromHex("abcd") << qint64(6);
    QTest::newRow("blank line goes on") << QByteArray("\r\nFF\r\n") << QByteArray() << qint64(2);
    QTest::newRow("last line unterminated") << QByteArray("1234") << QByteArray::fromHex("1234") << qint64(4);
    // An odd number of digits pairs them from the end: the first stands alone.
    QTest::newRow("odd digit count") << QByteArray("ABC\r\n") << QByteArray::fromHex("0abc") << qint64(5);
    QTest::newRow("empty file") << QByteArray() << QByteArray() << qint64(0);
}

void tst_hexline::read()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, next);
    QFile file(path("read.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    quint8 buffer[16];
    memset(buffer, 0xEE, sizeof buffer);
    quint64 counter = 0;
    QCOMPARE(qint64(ReadFileLine(file, buffer, counter, 0, sizeof buffer)), next);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), int(counter)), bytes);
    QCOMPARE(buffer[counter], quint8(0xEE)); // nothing behind the line's bytes
}

void tst_hexline::readRunsThroughTheFile()
{
    // What the writer writes the reader gives back, line by line, and a
    // running counter concatenates the lines.
    const QByteArray bytes = QByteArray::fromHex("00112233445566778899aa");
    QFile file(path("round.txt"));
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    QVERIFY(WriteFileLine(file, reinterpret_cast<const quint8 *>(bytes.constData()), 4, uint(bytes.size())));
    quint8 buffer[32] = {};
    quint64 counter = 0, position = 0;
    int lines = 0;
    while (const quint64 next = ReadFileLine(file, buffer, counter, position, sizeof buffer)) {
        QVERIFY(next > position);
        position = next;
        ++lines;
    }
    QCOMPARE(lines, 3);
    QCOMPARE(position, quint64(file.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), int(counter)), bytes);
}

void tst_hexline::lineLongerThanBufferIsRefused()
{
    QFile file(path("long.txt"));
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    file.write("0102030405\r\n0607\r\n");
    quint8 buffer[8];
    memset(buffer, 0xEE, sizeof buffer);
    // Four bytes of room: the five-byte line is refused whole, nothing stored.
    quint64 counter = 4;
    bool tooLong = false;
    const quint64 next = ReadFileLine(file, buffer, counter, 0, sizeof buffer, &tooLong);
    QVERIFY(tooLong);
    QCOMPARE(next, quint64(12)); // the reader can go on past it
    QCOMPARE(counter, quint64(4));
    for (quint8 b : buffer)
        QCOMPARE(b, quint8(0xEE));
    // The next line fits.
    QCOMPARE(ReadFileLine(file, buffer, counter, next, sizeof buffer, &tooLong), quint64(18));
    QVERIFY(!tooLong);
    QCOMPARE(counter, quint64(6));
    QCOMPARE(buffer[4], quint8(0x06));
    QCOMPARE(buffer[5], quint8(0x07));
    // A counter already past the buffer stores nothing.
    counter = 100;
    QVERIFY(ReadFileLine(file, buffer, counter, next, sizeof buffer, &tooLong) != 0);
    QVERIFY(tooLong);
    QCOMPARE(counter, quint64(100));
}

QTEST_GUILESS_MAIN(tst_hexline)
#include "tst_hexline.moc"
