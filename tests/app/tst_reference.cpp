// "Меню" → "Справка" and "Помощь": the About dialog shows the version of the
// window title and a real build date; the help entry opens the manual or says
// in the status bar why it cannot.
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "program_folders.h"
#include "program_look.h"
#include "reference.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

// Receives the file URLs the help entry asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestReference : public QObject, protected MainWindowFixture
{
    Q_OBJECT
private slots:
    // Pictures show the program's font, as a technician sees the dialog.
    void initTestCase() { applyProgramLook(); }
    void init() { QVERIFY(openWindow()); }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ProgramFolders::setResources(QString());
        closeWindow();
    }

    void aboutDialog_data();
    void aboutDialog();
    void help_data();
    void help();
};

void TestReference::aboutDialog_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("Russian") << "radioButtonLanguageRus" << QStringLiteral("Справка");
    QTest::newRow("English") << "radioButtonLanguageEn" << QStringLiteral("About");
}

void TestReference::aboutDialog()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    child<QRadioButton>(qPrintable(language))->click();

    // The title reads "Ivra Configuration v<version>".
    const QRegularExpressionMatch titleMatch =
        QRegularExpression(QStringLiteral("^Ivra Configuration v(\\S+)$")).match(window->windowTitle());
    QVERIFY2(titleMatch.hasMatch(), qPrintable(window->windowTitle()));

    QAction *about = window->findChild<QAction *>(QStringLiteral("action_reference"));
    QVERIFY(about && about->isEnabled());

    // The dialog does not wait on a running refresh: "Авто" is switched off
    // and the status bar cleared before it shows.
    child<QCheckBox>("checkBoxAutoupdate")->setChecked(true);
    QVERIFY(window->RefreshTimer()->isActive());
    window->statusBar()->showMessage(QStringLiteral("earlier message"));

    QString version, name, date, dialogTitle, statusDuring;
    bool refreshDuring = true;
    QStringList shown;
    ModalAnswerer answers([&](QWidget *dialog) {
        if (auto *reference = qobject_cast<Reference *>(dialog)) {
            refreshDuring = window->RefreshTimer()->isActive();
            statusDuring = status();
            version = child<QLabel>(reference, "label_program_version")->text();
            name = child<QLabel>(reference, "label_program_name")->text();
            date = child<QLabel>(reference, "label_program_update_date")->text();
            dialogTitle = reference->windowTitle();
            for (QLabel *label : reference->findChildren<QLabel *>())
                shown << label->text();
            const QString shots = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
            if (!shots.isEmpty())
                reference->grab().save(shots + QStringLiteral("/about-%1.png").arg(QTest::currentDataTag()));
        }
        dialog->close();
    });
    about->trigger();

    QCOMPARE(answers.count(), 1);
    QVERIFY(!refreshDuring);
    QCOMPARE(statusDuring, QString());
    QCOMPARE(dialogTitle, title);
    QCOMPARE(version, titleMatch.captured(1));
    QCOMPARE(name, QStringLiteral("Ivra Configuration"));
    // The compiler's date: "Mmm dd yyyy" with a space-padded day.
    QVERIFY2(QRegularExpression(QStringLiteral("^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\\d \\d{4}$"))
                 .match(date)
                 .hasMatch(),
             qPrintable(date));
    QVERIFY2(!shown.join(QLatin1Char('|')).contains(QStringLiteral("23.03.2022")), qPrintable(shown.join('|')));
}

void TestReference::help_data()
{
    // manual: whether the manual lies in the resource folder; handler: whether
    // the desktop has something that opens it (a handler stands in for the
    // viewer; the offscreen platform has none).
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("status");
    QTest::newRow("no manual") << false << true << QStringLiteral("Руководство пользователя не найдено: ");
    QTest::newRow("no viewer") << true << false
                               << QStringLiteral("Нет программы для просмотра руководства пользователя (PDF): ");
    QTest::newRow("opened") << true << true << QString();
}

void TestReference::help()
{
    QFETCH(bool, manual);
    QFETCH(bool, handler);
    QFETCH(QString, status);
    if (!handler && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("a desktop platform may have a PDF viewer");

    QTemporaryDir resources;
    QVERIFY(resources.isValid());
    ProgramFolders::setResources(resources.path());
    const QString path = ProgramFolders::manual();
    QVERIFY(path.startsWith(resources.path() + QLatin1Char('/')));
    if (manual) {
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    UrlCatcher catcher;
    if (handler)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    window->statusBar()->showMessage(QStringLiteral("earlier message"));
    window->findChild<QAction *>(QStringLiteral("action_help"))->trigger();

    if (status.isEmpty()) {
        QCOMPARE(this->status(), QString());
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    } else {
        QCOMPARE(this->status(), status + path);
        QVERIFY(catcher.urls.isEmpty());
    }
}

QTEST_MAIN(TestReference)
#include "tst_reference.moc"
