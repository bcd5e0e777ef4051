// The English catalogue translates every text of the program, and both
// catalogues are built beside the program, where it finds them.
#include "testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of a .ts catalogue: the context it is filed under, its source text, its translation
// and the translation's type attribute.
struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty (finished)
};

// Reads every message that has a translation element, in file order, with a single forward pass of
// the XML reader. On a file that cannot be opened it sets `error` and returns an empty list. On
// malformed XML it returns what it read before the fault and sets `error`, so callers must check
// `error` and not only the list.
QVector<Message> readCatalogue(const QString &path, QString *error)
{
    QVector<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    // The reader tracks no nesting: each start element is handled by its name alone, and all other
    // elements are stepped over.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // A context's name comes before its messages, so every message read after it takes
            // this context until the next name.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // The message is reset at every message element, so a message without a source cannot
            // carry over the previous message's source.
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute is read before readElementText, because that call moves the reader to
            // the element's end.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // Plural translations hold their forms as child elements. IncludeChildElements joins
            // their text, so a plural message with filled forms does not read as empty.
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Only the translation element appends, so a message without one is never listed.
            messages.append(message);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void englishCatalogueTranslatesEveryText()
    {
        // findExecutable searches PATH first. The second call looks only in the one directory it
        // is given.
        QString lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"));
        if (lupdate.isEmpty())
            lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"), {QStringLiteral("/usr/lib/qt5/bin")});
        QVERIFY2(!lupdate.isEmpty(), "lupdate (qttools5-dev-tools) is needed");

        // Merge the texts of the sources into a copy of the catalogue: texts
        // the catalogue lacks come out unfinished.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString copy = work.path() + QStringLiteral("/Ivra_Configuration_en_US.ts");
        QVERIFY(QFile::copy(ivraSourceDir() + QStringLiteral("/translations/Ivra_Configuration_en_US.ts"), copy));
        // The copy may keep the source file's read-only permissions. Making it owner-writable lets
        // lupdate rewrite it, and the catalogue in the source tree is never touched.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // lupdate scans the app and core sources and merges their texts into the copy. "-locations
        // none" writes no file or line references into it.
        process.start(lupdate, {QStringLiteral("-locations"), QStringLiteral("none"),
                                ivraSourceDir() + QStringLiteral("/src/app"),
                                ivraSourceDir() + QStringLiteral("/src/core"),
                                QStringLiteral("-ts"), copy});
        QVERIFY(process.waitForFinished(120000));
        // Merged channels put lupdate's errors into the same output that becomes the failure
        // message.
        QVERIFY2(process.exitCode() == 0, process.readAll().constData());

        QString error;
        const QVector<Message> messages = readCatalogue(copy, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!messages.isEmpty());
        QStringList untranslated;
        for (const Message &m : messages) {
            // Vanished and obsolete messages are texts the sources no longer contain, so an empty
            // translation there is not a fault.
            if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
                continue;
            // A message counts as untranslated when it is marked unfinished, or when it is
            // finished but its translation text is empty.
            if (m.type == QLatin1String("unfinished") || m.translation.isEmpty())
                untranslated << m.context + QStringLiteral(": ") + m.source;
        }
        QVERIFY2(untranslated.isEmpty(),
                 qPrintable(QStringLiteral("not translated in Ivra_Configuration_en_US.ts:\n")
                            + untranslated.join(QLatin1Char('\n'))));
    }

    // lupdate files a text under the class or namespace it finds it in, but a
    // text asked of QCoreApplication::translate is looked up under the
    // context the call names: a name the catalogue does not hold leaves
    // every text of that call Russian in an English window.
    void everyNamedContextIsInTheCatalogue()
    {
        QString error;
        const QVector<Message> messages =
            readCatalogue(ivraSourceDir() + QStringLiteral("/translations/Ivra_Configuration_en_US.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSet<QString> contexts;
        for (const Message &m : messages)
            contexts.insert(m.context);

        // The pattern captures the first string literal after "translate(". For example,
        // translate("ArchiveTransfer", "...") yields ArchiveTransfer. A call whose context is not
        // a literal is not matched.
        const QRegularExpression call(QStringLiteral("translate\\(\\s*\"([^\"]+)\""));
        QStringList unknown;
        int calls = 0;
        QDirIterator it(ivraSourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QString context = m.next().captured(1);
                ++calls;
                if (!contexts.contains(context))
                    unknown << file.fileName().mid(ivraSourceDir().size() + 1) + QStringLiteral(": ") + context;
            }
        }
        // If no call matched at all, the check below would pass with nothing checked.
        QVERIFY(calls > 0);
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("contexts not in Ivra_Configuration_en_US.ts:\n")
                                               + unknown.join(QLatin1Char('\n'))));
    }

    void cataloguesAreBuiltBesideTheProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Russian") << "Ivra_Configuration_ru_RU.qm";
        QTest::newRow("English") << "Ivra_Configuration_en_US.qm";
    }

    void cataloguesAreBuiltBesideTheProgram()
    {
        QFETCH(QString, name);
        QTranslator translator;
        // load() fails when the .qm file is absent. isEmpty() then rules out a catalogue built
        // with no messages.
        QVERIFY(translator.load(ivraBinDir() + QLatin1Char('/') + name));
        QVERIFY(!translator.isEmpty());
    }

    // The seconds left of a long job agree with their number in both
    // languages: "осталось 1 секунду / 4 секунды / 5 секунд", "1 second left".
    void secondsLeftAgreeWithTheirNumber_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");

        struct Text
        {
            const char *context;
            QString russian; // the first line, the same in every form
            QString english;
        };
        // FirmwareTransfer and ConfigFile share a first line under different contexts, so each
        // context is checked on its own.
        const Text texts[] = {
            {"FirmwareTransfer", "Выполнение процесса,", "In progress,"},
            {"ConfigFile", "Выполнение процесса,", "In progress,"},
            {"ArchiveTransfer", "Выполнение процесса,", "In progress,"},
            {"ArchiveTransfer", "Выполнение процесса скачивания,", "Downloading,"},
            {"ArchiveReport", "Выполнение процесса компоновки,", "Building the report,"},
        };
        // The counts cover every Russian form: 1 and 21 take one ending, 4 another, and 5, 11 and
        // 0 the third. 11 ends in 1 but does not take the form of 1.
        const QVector<QPair<int, QString>> russian{
            {1, "1 секунду"}, {4, "4 секунды"}, {5, "5 секунд"}, {11, "11 секунд"}, {21, "21 секунду"}, {0, "0 секунд"}};
        // In English only 1 takes the singular, and 0 takes the plural.
        const QVector<QPair<int, QString>> english{{1, "1 second left"}, {5, "5 seconds left"}, {0, "0 seconds left"}};
        for (const Text &t : texts) {
            // The Russian catalogue is looked up by the same source text, so its plural forms come
            // from the catalogue and not from the source. An untranslated source would read "1
            // секунд" and fail.
            const QString source = t.russian + QStringLiteral("\nосталось %n секунд");
            for (const auto &r : russian)
                QTest::addRow("ru %s %s %d", t.context, qPrintable(t.russian), r.first)
                    << "Ivra_Configuration_ru_RU.qm" << t.context << source << r.first
                    << t.russian + QStringLiteral("\nосталось ") + r.second;
            for (const auto &e : english)
                QTest::addRow("en %s %s %d", t.context, qPrintable(t.russian), e.first)
                    << "Ivra_Configuration_en_US.qm" << t.context << source << e.first << t.english + "\n" + e.second;
        }
    }

    void secondsLeftAgreeWithTheirNumber()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QTranslator translator;
        QVERIFY(translator.load(ivraBinDir() + QLatin1Char('/') + catalogue));
        // Here installTranslator returns true only because a loaded, non-empty translator is given
        // to a running application.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // count fills %n and picks the plural form that the catalogue holds for that number.
        const QString text = QCoreApplication::translate(qPrintable(context), qPrintable(source), nullptr, count);
        // The translator is removed right after the lookup, so no row's lookup sees another row's
        // catalogue.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(text, expected);
    }
};

// No widgets are created, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
