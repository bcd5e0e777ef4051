// "Сохранить параметры" on four-channel detectors of both register layouts,
// as each account: the blocks the account may write, the commit last, nothing
// else changed, the edits back on the page after a re-read.
#include "tst_save_scenario.h"

using namespace save_scenario;

// Runs each table row through saveAndCheck, which fails the row unless the simulator logs exactly
// the listed writes before the refresh, and nothing but the edited registers changes.
class TestSaveParams : public QObject
{
    Q_OBJECT

private slots:
    void saveWritesWhatTheAccountMay_data();
    void saveWritesWhatTheAccountMay();
};

void TestSaveParams::saveWritesWhatTheAccountMay_data()
{
    // Each row gives the model, layout, account, the channel edited on the "Сенсоры" page and the
    // expected writes; every row here edits channel 2.
    addSaveColumns();
    // Only the p0 production row uses these device blocks.
    const QStringList m4Device = m4DeviceWrites();
    // On p0 a user writes 12 registers from 0100 and one at 0230 per channel. The administrator
    // and production accounts write longer spans and other registers, but every row starts with
    // the clock and ends with the commit.
    QTest::newRow("M4 405 p0, user")
        << 405 << "p0" << "User" << 2
        << QStringList(QStringList{ClockM4} + writesPerChannel(4, {"0100, 12", "0230, 1"}) + QStringList{Commit});
    QTest::newRow("M4 405 p0, administrator")
        << 405 << "p0" << "Admin" << 2
        << QStringList(QStringList{ClockM4} + writesPerChannel(4, {"0100, 29", "0230, 4", "0221, 1"})
                       + QStringList{Commit});
    QTest::newRow("M4 405 p0, production")
        << 405 << "p0" << "Quorl" << 2
        << QStringList(QStringList{ClockM4} + writesPerChannel(4, {"0100, 80", "0222, 2"}) + m4Device
                       + QStringList{Commit});
    // On p1 the per-channel blocks start at 0102 and the flags sit at 0224. Device writes appear
    // only for the administrator and production accounts.
    QTest::newRow("M4 404 p1, user")
        << 404 << "p1" << "User" << 2
        << QStringList(QStringList{ClockM4} + writesPerChannel(4, {"0102, 13", "0224, 2"}) + QStringList{Commit});
    QTest::newRow("M4 404 p1, administrator")
        << 404 << "p1" << "Admin" << 2
        << QStringList(QStringList{ClockM4} + writesPerChannel(4, {"0102, 41", "0224, 5"}) + deviceWrites({"0220, 4"})
                       + QStringList{Commit});
    QTest::newRow("M4 404 p1, production")
        << 404 << "p1" << "Quorl" << 2
        << QStringList(QStringList{ClockM4} + writesPerChannel(4, {"0102, 55", "0150, 60", "0224, 5"})
                       + deviceWrites({"0200, 7", "0210, 6", "0220, 4", "0310, 2"}) + QStringList{Commit});
}

void TestSaveParams::saveWritesWhatTheAccountMay()
{
    QFETCH(int, model);
    QFETCH(QString, layout);
    QFETCH(QString, account);
    QFETCH(int, channel);
    QFETCH(QStringList, writes);
    saveAndCheck(model, layout, account, channel, writes);
}

QTEST_MAIN(TestSaveParams)
#include "tst_save_params.moc"
