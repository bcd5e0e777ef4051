// A shared PostgreSQL history whose server wants a password that libpq's
// password file does not give: the history window asks the technician once
// a run, keeps the answer in memory only, and a cancelled question leaves
// the window saying the history is unavailable.
#include "history_records.h"
#include "history_settings.h"
#include "history_store.h"
#include "history_window.h"
#include "modal_answerer.h"
#include "pg_server.h"
#include "service_history.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QInputDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace History;

namespace {

constexpr char kPassword[] = "s3cret-pw";

// A technician who types `password` into the password question (an empty
// one: who cancels it); every question is counted by the answerer.
ModalAnswerer::Handler typing(const QString &password)
{
    return [password](QWidget *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            if (password.isEmpty()) {
                input->reject();
            } else {
                input->setTextValue(password);
                input->accept();
            }
            return;
        }
        ModalAnswerer::defaultAnswer(dialog);
    };
}

int rowsOf(HistoryWindow &w)
{
    auto *view = w.findChild<QTableView *>(QStringLiteral("tableViewDetectors"));
    return view && view->model() ? view->model()->rowCount() : -1;
}

} // namespace

class tst_history_password : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void askedOnceAndKeptInMemoryOnly();
    void cancelledQuestionLeavesTheHistoryUnavailable();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PgServer> m_server;
    HistorySettings m_settings;
};

void tst_history_password::initTestCase()
{
    QVERIFY(m_dir.isValid());
    PgServer::Options options;
    options.password = QString::fromLatin1(kPassword);
    m_server = std::make_unique<PgServer>(options);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    QVERIFY2(m_server->createDatabase(QStringLiteral("bench"), &error), qPrintable(error));
    qputenv("PGPASSFILE", QFile::encodeName(m_dir.filePath(QStringLiteral("no-such-pgpass"))));

    m_settings.store = m_server->settings(QStringLiteral("bench"), m_dir.filePath(QStringLiteral("queue")));
    HistorySettings::setFileName(m_dir.filePath(QStringLiteral("history.ini")));
    QVERIFY(m_settings.save());

    // Another bench's record on the shared server.
    Store fill(m_settings.store, QStringLiteral("fill"));
    QVERIFY2(fill.open([](const Settings &) { return QString::fromLatin1(kPassword); }), qPrintable(fill.lastError()));
    DetectorSeen seen;
    seen.detector = {QStringLiteral("SN000042"), 405};
    seen.layout = QStringLiteral("p1");
    seen.firmware = QStringLiteral("3.02");
    seen.at = QDateTime::currentDateTimeUtc();
    seen.origin = {QStringLiteral("bench-2"), QStringLiteral("Admin")};
    QVERIFY2(fill.write(toJson(seen, newUid())), qPrintable(fill.lastError()));
}

void tst_history_password::askedOnceAndKeptInMemoryOnly()
{
    ServiceHistory::forgetPassword();
    ModalAnswerer answerer(typing(QString::fromLatin1(kPassword)));
    {
        HistoryWindow w(m_settings);
        QVERIFY2(w.isOpen(), qPrintable(w.error()));
        QCOMPARE(rowsOf(w), 1);
    }
    QCOMPARE(answerer.count(), 1);
    // A second window of the same run takes the password typed.
    {
        HistoryWindow w(m_settings);
        QVERIFY2(w.isOpen(), qPrintable(w.error()));
        QCOMPARE(rowsOf(w), 1);
    }
    QCOMPARE(answerer.count(), 1);
    // The writer thread's connection takes it too, without asking.
    QCOMPARE(ServiceHistory::typedPassword()(m_settings.store), QString::fromLatin1(kPassword));
    // Never in the settings.
    QFile ini(HistorySettings::fileName());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains(kPassword));
}

void tst_history_password::cancelledQuestionLeavesTheHistoryUnavailable()
{
    ServiceHistory::forgetPassword();
    ModalAnswerer answerer(typing(QString()));
    {
        HistoryWindow w(m_settings);
        QVERIFY(!w.isOpen());
    }
    QCOMPARE(answerer.count(), 1);
    // Not asked again in the same run: the window says the history is away.
    {
        HistoryWindow w(m_settings);
        QVERIFY(!w.isOpen());
    }
    QCOMPARE(answerer.count(), 1);
    QVERIFY(ServiceHistory::typedPassword()(m_settings.store).isEmpty());
}

QTEST_MAIN(tst_history_password)
#include "tst_history_password.moc"
