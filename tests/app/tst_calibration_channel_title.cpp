// The calibration panel of a channel is titled with the channel's gas
// formula as the settings pages store it: UTF-8 bytes of the record's
// fixed-size field, on both record layouts.
#include "calibration_channel.h"
#include "command.h"

#include <QGroupBox>
#include <QtTest>

#include <cstring>

class TestCalibrationChannelTitle : public QObject
{
    Q_OBJECT
private slots:
    void title_data();
    void title();
};

void TestCalibrationChannelTitle::title_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("formula");

    QTest::newRow("p0 ascii") << 0 << QByteArray("CH4") << QStringLiteral("CH4");
    QTest::newRow("p1 ascii") << 1 << QByteArray("H2S") << QStringLiteral("H2S");
    QTest::newRow("p0 cyrillic") << 0 << QByteArray("\xD0\xA1\xD0\x9E") << QStringLiteral("\u0421\u041E");
    QTest::newRow("p1 subscript two") << 1 << QByteArray("O\xE2\x82\x82") << QStringLiteral("O\u2082");
    // A field filled to its 10 bytes has no terminating zero of its own.
    QTest::newRow("p1 full field") << 1 << QByteArray("ABCDEFGHIJ") << QStringLiteral("ABCDEFGHIJ");
}

void TestCalibrationChannelTitle::title()
{
    QFETCH(int, layout);
    QFETCH(QByteArray, field);
    QFETCH(QString, formula);

    Command cmd;
    Command::setInstance(&cmd);
    cmd.protocol_version = qint16(layout);
    constexpr int Channel = 1;
    char *bytes = layout == 0 ? cmd.p0.channel[Channel].gas_formula : cmd.p1.channel[Channel].gas_formula;
    std::memset(bytes, 0, 10);
    std::memcpy(bytes, field.constData(), size_t(field.size()));

    Calibration_Channel panel(nullptr, Channel);
    auto *box = panel.findChild<QGroupBox *>(QStringLiteral("groupBox_Chan"));
    QVERIFY(box);
    const QString title = box->title();
    Command::setInstance(nullptr);
    QCOMPARE(title, formula + QStringLiteral(" ") + QStringLiteral("Калибровка Сенсора"));
}

QTEST_MAIN(TestCalibrationChannelTitle)
#include "tst_calibration_channel_title.moc"
