// The connection dialog against a detector on a pseudo-terminal: the ACTIV
// wake-up, the model read, refusals, and offline work on a chosen model.
#include "connect_com_port.h"

#include "accounts.h"
#include "command.h"
#include "iofile.h"
#include "mainwindow.h"
#include "modal_answerer.h"
#include "pty_peer.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// A detector that echoes "ACTIV" (from a given try on, or with a stray byte)
// and answers the model-code read with `code`.
struct ScriptedDetector
{
    ScriptedDetector(int answerFromTry, const QByteArray &echo, quint16 code)
    {
        peer.setResponder([=](const QByteArray &frame) {
            if (silent)
                return PtyPeer::Reply();
            if (frame == "ACTIV") {
                const int n = ++activTries;
                return n >= answerFromTry ? PtyPeer::answer(echo) : PtyPeer::Reply();
            }
            if (!PtyPeer::hasGoodCrc(frame) || frame.size() != 8 || quint8(frame[1]) != 4)
                return PtyPeer::Reply();
            QByteArray reply = frame.left(2);
            reply += char(2);
            reply += char(code >> 8);
            reply += char(code & 0xFF);
            return PtyPeer::answer(PtyPeer::withCrc(reply));
        });
        peer.start();
    }
    bool sawDeactiv() const
    {
        for (const PtyPeer::Frame &f : peer.frames())
            if (f.bytes.contains("DEACTIV"))
                return true;
        return false;
    }
    PtyPeer peer;
    std::atomic<int> activTries{0};
    std::atomic<bool> silent{false}; // the detector is unplugged
};

} // namespace

class TestConnect : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<Command> cmd;
    std::unique_ptr<MainWindow> window;

    QPushButton *button(Connect_com_port &d, const char *name) { return d.findChild<QPushButton *>(name); }

    void connectTo(Connect_com_port &d, const QString &port)
    {
        d.findChild<QComboBox *>("cb_Com")->setEditText(port);
        button(d, "Button_connect")->click();
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        SetSettingsFolder(folder->path());
        cmd = std::make_unique<Command>();
        Command::setInstance(cmd.get());
        window = std::make_unique<MainWindow>();
        MainWindow_ptr = window.get();
    }
    void cleanup()
    {
        // Each test's scripted detector is gone by now. Take the program off
        // its line before the window's farewell request: a write to a dead
        // pseudo-terminal reopens the port by name, and the name may already
        // belong to another test's detector.
        cmd->port.close();
        cmd->port_connected = 0;
        window.reset();
        MainWindow_ptr = nullptr;
        Command::setInstance(nullptr);
        cmd.reset();
        SetSettingsFolder(QString());
    }

    void activAnsweredOnThirdTryConnects()
    {
        ScriptedDetector detector(3, "ACTIV", 404);
        Connect_com_port d;
        d.show();
        ModalAnswerer answers;
        connectTo(d, detector.peer.slavePath());
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(detector.activTries.load(), 3);
        QCOMPARE(int(cmd->device_code), 404);
        QCOMPARE(int(cmd->channel_count), 4);
        QCOMPARE(int(cmd->port_connected), 1);
        QVERIFY(cmd->port.isOpen());
        QCOMPARE(button(d, "Button_connect")->text(), QStringLiteral("Disconnect"));
        QVERIFY(!button(d, "Button_Rescan")->isEnabled());
        QVERIFY(!d.isVisible());
        QVERIFY(!detector.sawDeactiv());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("answerFromTry");
        QTest::addColumn<QByteArray>("echo");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deactiv");
        QTest::newRow("echo with a carriage return") << 1 << QByteArray("ACTIV\r") << 404
                                                      << "COM port устройство не отвечает на запросы" << false;
        QTest::newRow("silent detector") << 99 << QByteArray("ACTIV") << 404
                                         << "COM port устройство не отвечает на запросы" << false;
        QTest::newRow("unknown model") << 1 << QByteArray("ACTIV") << 500 << "Прибор не опознан" << true;
    }

    void refusals()
    {
        QFETCH(int, answerFromTry);
        QFETCH(QByteArray, echo);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, deactiv);
        ScriptedDetector detector(answerFromTry, echo, quint16(code));
        Connect_com_port d;
        d.show();
        ModalAnswerer answers;
        connectTo(d, detector.peer.slavePath());
        QCOMPARE(answers.titles(), QStringList{QStringLiteral("Подключение")});
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(window->statusBar()->currentMessage(), message);
        QVERIFY(!cmd->port.isOpen());
        QCOMPARE(int(cmd->device_code), 0);
        QCOMPARE(button(d, "Button_connect")->text(), QStringLiteral("Connect"));
        QVERIFY(button(d, "Button_Rescan")->isEnabled());
        QTRY_COMPARE(detector.sawDeactiv(), deactiv);
    }

    // Another device on the port that keeps sending after the first
    // "ACTIV": at line speed, or a byte every 8 ms (inside the 10 ms gap that
    // ends an echo). The handshake still ends within its six tries of 200 ms
    // with the usual refusal, instead of listening as long as bytes come.
    void handshakeEndsOnATalkingPort_data()
    {
        QTest::addColumn<int>("byteEveryMs");
        QTest::newRow("endless talk") << 0;
        QTest::newRow("trickle") << 8;
    }

    void handshakeEndsOnATalkingPort()
    {
        QFETCH(int, byteEveryMs);
        PtyPeer peer;
        peer.setBaudRate(115200);
        peer.setResponder([byteEveryMs](const QByteArray &) {
            PtyPeer::Reply noise; // about 8 s of it
            if (byteEveryMs == 0)
                for (int i = 0; i < 90; ++i)
                    noise.append({0, QByteArray(1024, 'x')});
            else
                for (int i = 0; i < 1000; ++i)
                    noise.append({byteEveryMs, QByteArray(1, 'x')});
            return noise;
        });
        peer.start();
        Connect_com_port d;
        d.show();
        ModalAnswerer answers;
        QElapsedTimer timer;
        timer.start();
        connectTo(d, peer.slavePath());
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("COM port устройство не отвечает на запросы")});
        QVERIFY(!cmd->port.isOpen());
        QCOMPARE(button(d, "Button_connect")->text(), QStringLiteral("Connect"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void modelReadFailureSendsDeactiv()
    {
        // Echoes ACTIV but never answers a Modbus request.
        PtyPeer peer;
        peer.setResponder([](const QByteArray &frame) {
            return frame == "ACTIV" ? PtyPeer::answer("ACTIV") : PtyPeer::Reply();
        });
        peer.start();
        Connect_com_port d;
        d.show();
        ModalAnswerer answers;
        connectTo(d, peer.slavePath());
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("Ошибка обмена данными с прибором")});
        QVERIFY(!cmd->port.isOpen());
        const auto sawDeactiv = [&peer] {
            for (const PtyPeer::Frame &f : peer.frames())
                if (f.bytes.contains("DEACTIV"))
                    return true;
            return false;
        };
        QTRY_VERIFY(sawDeactiv());
    }

    void portThatCannotBeOpened()
    {
        Connect_com_port d;
        d.show();
        ModalAnswerer answers;
        connectTo(d, QStringLiteral("/dev/ivra-no-such-port"));
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("Не открывает COM port")});
        QCOMPARE(int(cmd->port_connected), 0);
        // The status bar says why, not only that it failed.
        QVERIFY2(window->statusBar()->currentMessage().startsWith(QStringLiteral("Не открывает COM port: ")),
                 qPrintable(window->statusBar()->currentMessage()));
    }

    void offlineModels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("protocol");
        QTest::newRow("M1 v0.01") << "IVRA M1 v0.01" << 411 << 0;
        QTest::newRow("M4 v0.01") << "IVRA M4 v0.01" << 404 << 0;
        QTest::newRow("M4 Plus(4) v0.01") << "IVRA M4 Plus(4) v0.01" << 421 << 0;
        QTest::newRow("M4 Plus v0.01") << "IVRA M4 Plus v0.01" << 420 << 0;
        QTest::newRow("M1 v0.02") << "IVRA M1 v0.02" << 412 << 1;
        QTest::newRow("M4 v0.02") << "IVRA M4 v0.02" << 404 << 1;
        QTest::newRow("M4 Plus(4) v0.02") << "IVRA M4 Plus(4) v0.02" << 421 << 1;
        QTest::newRow("M4 Plus v0.02") << "IVRA M4 Plus v0.02" << 420 << 1;
        QTest::newRow("M5 Plus v0.02") << "IVRA M5 Plus v0.02" << 430 << 1;
    }

    void offlineModels()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(int, protocol);
        cmd->protocol_version = qint16(1 - protocol);
        Connect_com_port d;
        d.show();
        QString title;
        QStringList offered;
        ModalAnswerer answers([&](QWidget *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            QVERIFY(input);
            title = input->windowTitle();
            offered = input->comboBoxItems();
            input->setTextValue(name);
            input->accept();
        });
        button(d, "Button_Out")->click();
        QCOMPARE(title, QStringLiteral("Offline режим"));
        QCOMPARE(offered, Connect_com_port::offlineModelNames());
        QCOMPARE(int(cmd->device_code), code);
        QCOMPARE(int(cmd->protocol_version), protocol);
        QCOMPARE(int(cmd->port_connected), 0);
        QVERIFY(!d.isVisible());
    }

    // Offline means no I/O on every way into it: after a connection, the
    // refresh, the full read, the parameter writes and the factory store of
    // the offline model send nothing to the detector that was connected.
    void offlineAfterAConnectionSendsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Disconnect pressed") << "disconnect";
        QTest::newRow("another port picked in the port box") << "other port";
        QTest::newRow("link lost in a refresh") << "link lost";
        QTest::newRow("detector not recognised") << "unknown model";
    }
    void offlineAfterAConnectionSendsNothing()
    {
        QFETCH(QString, path);
        cmd->login_done = 1;
        cmd->login_name = login_creator;
        ScriptedDetector detector(1, "ACTIV", path == "unknown model" ? 500 : 404);
        // The number of frames the detector has seen once its line has been
        // quiet for a while: a loaded machine may hold the peer off the
        // processor while bytes wait in the line.
        const auto settledFrames = [&detector] {
            int n = detector.peer.frames().size();
            for (;;) {
                QTest::qWait(300);
                const int now = detector.peer.frames().size();
                if (now == n)
                    return n;
                n = now;
            }
        };
        auto answers = std::make_unique<ModalAnswerer>();
        {
            Connect_com_port d;
            d.show();
            connectTo(d, detector.peer.slavePath());
        }
        if (path == "unknown model") {
            QCOMPARE(answers->texts(), QStringList{QStringLiteral("Прибор не опознан")});
        } else {
            QCOMPARE(int(cmd->port_connected), 1);
            if (path == "link lost") {
                detector.silent = true;
                window->Update_Param(Tab::Measure);
                QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Ошибка обмена данными"));
            } else {
                // The menu's dialog again, on the open line.
                Connect_com_port d;
                d.show();
                QCOMPARE(button(d, "Button_connect")->text(), QStringLiteral("Disconnect"));
                if (path == "disconnect")
                    button(d, "Button_connect")->click();
                else
                    QVERIFY(QMetaObject::invokeMethod(&d, "on_cb_Com_activated",
                                                      Q_ARG(QString, QStringLiteral("/dev/ivra-other-port"))));
                QCOMPARE(button(d, "Button_connect")->text(), QStringLiteral("Connect"));
            }
        }
        const int framesBefore = settledFrames();
        answers.reset();

        {
            // "Выход" and an offline M4, then what the menu does after the dialog.
            Connect_com_port d;
            d.show();
            ModalAnswerer choose([](QWidget *dialog) {
                auto *input = qobject_cast<QInputDialog *>(dialog);
                QVERIFY(input);
                input->setTextValue(QStringLiteral("IVRA M4 v0.01"));
                input->accept();
            });
            button(d, "Button_Out")->click();
        }
        QCOMPARE(int(cmd->device_code), 404);
        answers = std::make_unique<ModalAnswerer>(); // an error box must not hang the test
        window->Update_Tab();
        window->findChild<QPushButton *>("pushButton_Save_Param")->click();
        QVERIFY(window->Write_All_Param_To_Device(1));
        // Nothing went anywhere: the status bar does not claim a transfer.
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Прибор не подключен: параметры сохранены только в программе"));

        QCOMPARE(settledFrames(), framesBefore);
        QVERIFY(!cmd->port.isOpen());
        QCOMPARE(int(cmd->port_connected), 0);
        QCOMPARE(answers->count(), 0);
    }

    void cancellingOfflineChoiceChangesNothing()
    {
        cmd->device_code = 0;
        cmd->protocol_version = 1;
        Connect_com_port d;
        d.show();
        ModalAnswerer answers; // rejects the item dialog
        button(d, "Button_Out")->click();
        QCOMPARE(answers.count(), 1);
        QCOMPARE(int(cmd->device_code), 0);
        QCOMPARE(int(cmd->protocol_version), 1);
        QVERIFY(!d.isVisible());
    }

    void modbusAddressOnlyForProduction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("shown");
        QTest::newRow("production") << "Quorl" << "5038" << true;
        QTest::newRow("administrator") << "Admin" << "9150" << false;
        QTest::newRow("production name, other password") << "Quorl" << "9150" << false;
    }

    void modbusAddressOnlyForProduction()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, shown);
        cmd->login_name = name;
        cmd->login_password = password;
        cmd->modbus_address = 17;
        Connect_com_port d;
        d.show();
        auto *spin = d.findChild<QSpinBox *>("spinBoxModbusAddress");
        QCOMPARE(spin->isVisible(), shown);
        QCOMPARE(int(cmd->modbus_address), shown ? 17 : 255);
        QCOMPARE(spin->value(), int(cmd->modbus_address));
    }
};

QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
