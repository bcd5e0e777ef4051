// The status bar never claims a transfer that did not happen: without a
// detector the commands say that nothing was sent; after a refused
// configuration file or firmware file it shows the failure, not the success
// of an earlier refresh.
#include "devicesettingallwindow.h"
#include "globals.h"
#include "mainwindow.h"

#include "accounts.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"

#include <QFile>
#include <QtTest>

namespace {

const QString kStoredOnly = QStringLiteral("Прибор не подключен: параметры сохранены только в программе");
const QString kShownOnly = QStringLiteral("Прибор не подключен: показаны параметры, хранящиеся в программе");
const QString kNothingSent = QStringLiteral("Прибор не подключен: ничего не передано");

// The main window working offline on the image of `model` (layout `layout`),
// as after the connection dialog's offline choice.
bool openOffline(MainWindowFixture &w, quint16 model, int layout, const QString &account)
{
    if (!w.openWindow())
        return false;
    w.cmd->login_name = account;
    w.cmd->login_done = 1;
    w.cmd->protocol_version = qint16(layout);
    if (!w.window->Update_Dev(model))
        return false;
    w.window->Update_Tab();
    return w.cmd->port_connected == 0 && w.tabs()->isVisible();
}

} // namespace

class TestStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void offlineCommandsSendNothing_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");

        QTest::newRow("save, M4 p0") << 404 << 0 << login_user << 0 << "pushButton_Save_Param" << kStoredOnly;
        QTest::newRow("save, M4 Plus p1") << 420 << 1 << login_admin << 1 << "pushButton_Save_Param" << kStoredOnly;
        QTest::newRow("factory save") << 420 << 1 << login_creator << 0 << "pushButtonSaveFactorySettings"
                                      << kStoredOnly;
        QTest::newRow("read") << 404 << 0 << login_user << 0 << "pushButton_Read_Param" << kShownOnly;
        QTest::newRow("table write of the production tab")
            << 420 << 1 << login_creator << 5 << "container pushButton" << kNothingSent;
    }

    void offlineCommandsSendNothing()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(QString, account);
        QFETCH(int, tab);
        QFETCH(QString, command);
        QFETCH(QString, status);
        MainWindowFixture w;
        QVERIFY(openOffline(w, quint16(model), layout, account));
        w.tabs()->setCurrentIndex(tab);
        ModalAnswerer answers;
        if (command.startsWith(QLatin1String("container ")))
            MainWindowFixture::child<QPushButton>(devicesettingallcreator, "pushButton")->click();
        else
            w.button(qPrintable(command))->click();
        QCOMPARE(w.status(), status);
        QCOMPARE(answers.count(), 0);
    }

    // A file of the wrong size: its error box, then the same error in the
    // status bar, and nothing re-read or written.
    void refusedConfigurationFile()
    {
        MainWindowFixture w;
        QVERIFY(openOffline(w, 404, 0, login_admin));
        w.button("pushButton_Read_Param")->click();
        QCOMPARE(w.status(), kShownOnly);
        const QString wrong = w.folder->filePath("wrong.txt");
        {
            QFile f(wrong);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100, '0'));
        }
        ModalAnswerer answers(ModalAnswerer::chooseFile(wrong));
        w.button("pushButtonLoadConfigDevice")->click();
        QCOMPARE(answers.titles().last(), QStringLiteral("Ошибка"));
        QCOMPARE(answers.texts().last(), QStringLiteral("Ошибка размера файла конфигурации"));
        QCOMPARE(w.status(), QStringLiteral("Ошибка размера файла конфигурации"));
    }

    // A firmware file that is refused: the failure stays in the status bar.
    void refusedFirmwareFile()
    {
        MainWindowFixture w;
        QVERIFY(openOffline(w, 412, 1, login_admin));
        QVERIFY(!w.status().isEmpty());
        const QString broken = w.folder->filePath("broken.hex");
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(":not a hex record\r\n");
        }
        ModalAnswerer answers(ModalAnswerer::chooseFile(broken));
        w.button("pushButtonBootloader")->click();
        QCOMPARE(answers.titles().last(), QStringLiteral("Ошибка"));
        QVERIFY(!answers.texts().last().isEmpty());
        QCOMPARE(w.status(), answers.texts().last());
    }
};

QTEST_MAIN(TestStatusBar)
#include "tst_status_bar.moc"
