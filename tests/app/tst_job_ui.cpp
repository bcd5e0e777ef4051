// The two faces of a long job: the recorder the tests use (every call kept,
// cancel at a chosen step) and the program's progress dialog and message
// boxes. Both are driven by the same small job, which copies records one per
// step the way the archive download does.
#include "dialog_job_ui.h"
#include "job_recorder.h"
#include "modal_answerer.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

namespace {

// Copies `records` into `out`, one per step; false when cancelled.
bool copyRecords(JobUi &ui, const QVector<int> &records, QVector<int> &out)
{
    // The range 0..100 is a percentage: each step sets the share of records already copied, not a
    // record index.
    ui.open(QStringLiteral("Выполнение процесса..."), QStringLiteral("Завершить"), 0, 100);
    bool done = true;
    // Cancellation is checked after the step's events are processed and before the record is
    // copied, so a cancel seen at step s keeps only the first s - 1 records.
    for (int i = 0; i < records.size(); ++i) {
        ui.processEvents();
        // Integer division: with 5 records the values are 0, 20, 40, 60 and 80, so the bar never
        // reaches 100 inside the loop.
        ui.setValue(100 * i / records.size());
        if (ui.cancelled()) {
            done = false;
            break;
        }
        out.append(records.at(i));
        // The label counts records still to copy after this one: 4 after the first of 5, 0 after
        // the last.
        ui.setLabel(QStringLiteral("осталось %1").arg(records.size() - i - 1));
    }
    // Reached on both paths, so the dialog is closed whether the job finished or was cancelled.
    ui.close();
    return done;
}

// Returns the first button, at any depth below `parent`, whose text matches exactly; null when
// none does.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

class TestJobUi : public QObject
{
    Q_OBJECT
private slots:
    void recorderCancelsAtStep_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<int>("copied");
        QTest::addColumn<bool>("done");
        // A cancelAt of 0 never cancels, and 6 lies past the five steps, so both rows copy all
        // five records and finish.
        QTest::newRow("never") << 0 << 5 << true;
        QTest::newRow("first step") << 1 << 0 << false;
        // Cancel at step 4: records 1 to 3 are copied, 4 is not.
        QTest::newRow("step 4") << 4 << 3 << false;
        QTest::newRow("after the last step") << 6 << 5 << true;
    }

    void recorderCancelsAtStep()
    {
        QFETCH(int, cancelAt);
        QFETCH(int, copied);
        QFETCH(bool, done);
        JobRecorder ui;
        ui.cancelAtStep(cancelAt);
        QVector<int> out;
        QCOMPARE(copyRecords(ui, {1, 2, 3, 4, 5}, out), done);
        QCOMPARE(out, QVector<int>({1, 2, 3, 4, 5}).mid(0, copied));
        // On cancel the cancelling step is counted too, so the step count equals cancelAt.
        QCOMPARE(ui.steps(), done ? 5 : cancelAt);
        QCOMPARE(ui.cancelled(), !done);
        // The open call is recorded as title, button and range, so a change to what copyRecords
        // opens shows up here.
        QCOMPARE(ui.calls().first(), QStringLiteral("open Выполнение процесса... | Завершить | 0..100"));
        QCOMPARE(ui.calls().last(), QStringLiteral("close"));
        QVERIFY(!ui.isOpen());
        // Exactly one open per job, matched by the close checked above.
        QCOMPARE(ui.opened(), 1);
    }

    void recorderKeepsErrorsAndAnswers()
    {
        JobRecorder ui;
        ui.showError(QStringLiteral("Ошибка"), QStringLiteral("Ошибка обмена данными 20"));
        ui.setAnswer(false);
        QVERIFY(!ui.ask(QStringLiteral("Обновление версии ПО"), QStringLiteral("Загрузить в устройство?")));
        ui.setAnswer(true);
        QVERIFY(ui.ask(QStringLiteral("Обновление версии ПО"), QStringLiteral("Загрузить в устройство?")));
        QCOMPARE(ui.errors(), QStringList{QStringLiteral("Ошибка: Ошибка обмена данными 20")});
        // mid(1) skips the first recorded call, the error, leaving the two answers in order.
        QCOMPARE(ui.calls().mid(1),
                 QStringList({QStringLiteral("ask Обновление версии ПО: Загрузить в устройство? -> no"),
                              QStringLiteral("ask Обновление версии ПО: Загрузить в устройство? -> yes")}));
    }

    // The dialog of a job: window-modal over its parent, its title, label,
    // cancel button and range, no title-bar buttons but close, a fixed size.
    void dialogIsBuiltAsJobsNeedIt()
    {
        QWidget window;
        window.show();
        DialogJobUi ui(&window);
        // No dialog exists until open, and close deletes it again.
        QVERIFY(!ui.progress_dialog);
        ui.open(QStringLiteral("Выполнение процесса..."), QStringLiteral("Завершить"), 0, 100);
        QProgressDialog *dialog = ui.progress_dialog;
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Пожалуйста подождите"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Выполнение процесса..."));
        QVERIFY(buttonWithText(dialog, QStringLiteral("Завершить")));
        QCOMPARE(dialog->minimum(), 0);
        QCOMPARE(dialog->maximum(), 100);
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        // Equal minimum and maximum sizes are what make the dialog fixed in size.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QVERIFY(dialog->findChild<QProgressBar *>());

        ui.setValue(40);
        ui.setLabel(QStringLiteral("Выполнение процесса скачивания,\nосталось 3 секунд"));
        QCOMPARE(dialog->value(), 40);
        QCOMPARE(dialog->labelText(), QStringLiteral("Выполнение процесса скачивания,\nосталось 3 секунд"));
        QVERIFY(!ui.cancelled());

        ui.close();
        QVERIFY(!ui.progress_dialog);
        // Closing without a press leaves the job not cancelled.
        QVERIFY(!ui.cancelled());
    }

    // Each new label is read whole: the dialog grows to the longest label
    // shown so far and stays fixed at that size.
    void dialogGrowsToItsLabels_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("download, Russian")
            << QStringList{QStringLiteral("Выполнение процесса..."),
                           QStringLiteral("Выполнение процесса скачивания,\nосталось 12 секунд")};
        QTest::newRow("download, English")
            << QStringList{QStringLiteral("Running..."),
                           QStringLiteral("Downloading the archive from the detector,\n12 seconds left")};
        // A short label after a long one must not shrink the dialog; the loop below checks that
        // its size never goes down.
        QTest::newRow("long, then short")
            << QStringList{QStringLiteral("Выполнение процесса..."),
                           QStringLiteral("Выполнение процесса компоновки отчёта из записей архива,\nосталось 125 секунд"),
                           QStringLiteral("Выполнение процесса,\nосталось 1 секунду")};
    }

    void dialogGrowsToItsLabels()
    {
        QFETCH(QStringList, labels);
        QWidget window;
        // A window large enough that the longest label is not limited by the parent.
        window.resize(970, 700);
        window.show();
        DialogJobUi ui(&window);
        ui.open(labels.first(), QStringLiteral("Завершить"), 0, 100);
        QProgressDialog *dialog = ui.progress_dialog;
        // Shown at once, so label and dialog sizes can be read without waiting for the progress
        // dialog's own delay.
        dialog->show();
        QSize widest;
        for (const QString &text : labels) {
            ui.setLabel(text);
            // Lets the layout apply the new label before its geometry is read.
            QCoreApplication::processEvents();
            QLabel *label = dialog->findChild<QLabel *>();
            QVERIFY(label);
            // The label must be at least as large as its size hint in both directions, i.e. its
            // text is not cut.
            QVERIFY2(label->width() >= label->sizeHint().width() && label->height() >= label->sizeHint().height(),
                     qPrintable(QStringLiteral("%1: label %2x%3, needs %4x%5")
                                    .arg(text)
                                    .arg(label->width())
                                    .arg(label->height())
                                    .arg(label->sizeHint().width())
                                    .arg(label->sizeHint().height())));
            QVERIFY(dialog->rect().contains(label->geometry()));
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
            // Compared with the size after the previous label; the first pass compares with an
            // empty size.
            QVERIFY(dialog->size().width() >= widest.width() && dialog->size().height() >= widest.height());
            widest = dialog->size();
        }
        ui.close();
    }

    // A press on "Завершить" while the job runs stops it after that step.
    void cancelButtonStopsTheJob()
    {
        QWidget window;
        window.show();
        DialogJobUi ui(&window);
        QVector<int> out;
        int presses = 0;
        // The third step finds the button pressed: as an operator would do,
        // the press arrives as an event while the job processes events.
        QTimer press;
        // An interval of 0 fires whenever events are processed, that is on each step's
        // processEvents inside copyRecords.
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            // Two records copied means the third step is processing events; presses keeps it to a
            // single click.
            if (ui.progress_dialog && out.size() == 2 && presses == 0) {
                ++presses;
                buttonWithText(ui.progress_dialog, QStringLiteral("Завершить"))->click();
            }
        });
        press.start();
        // The click lands before the third step checks for cancel, so only records 1 and 2 are
        // copied.
        QVERIFY(!copyRecords(ui, {1, 2, 3, 4, 5}, out));
        QCOMPARE(out, QVector<int>({1, 2}));
        QCOMPARE(presses, 1);
        QVERIFY(ui.cancelled());
        // The dialog is gone after the cancelled job, yet cancelled() still reports the cancel.
        QVERIFY(!ui.progress_dialog);

        // The next job starts afresh.
        press.stop();
        out.clear();
        QVERIFY(copyRecords(ui, {1, 2, 3}, out));
        QVERIFY(!ui.cancelled());
    }

    void messageBoxes()
    {
        QWidget window;
        window.show();
        DialogJobUi ui(&window);
        QList<QMessageBox::Icon> icons;
        bool yes = true;
        // Called for each modal dialog that opens; a failed QVERIFY here only leaves the lambda.
        ModalAnswerer answers([&](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box);
            icons << box->icon();
            // Questions are answered by the current value of `yes`; any other box is accepted.
            if (box->icon() == QMessageBox::Question)
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            else
                box->accept();
        });
        ui.showError(QStringLiteral("Ошибка"), QStringLiteral("Ошибка открытия файла"));
        QVERIFY(ui.ask(QStringLiteral("Обновление версии ПО"), QStringLiteral("Загрузить в устройство?")));
        // Captured by reference, so the next question is answered No.
        yes = false;
        QVERIFY(!ui.ask(QStringLiteral("Обновление версии ПО"), QStringLiteral("Загрузить в устройство?")));
        QCOMPARE(answers.titles(), QStringList({"Ошибка", "Обновление версии ПО", "Обновление версии ПО"}));
        QCOMPARE(answers.texts(),
                 QStringList({"Ошибка открытия файла", "Загрузить в устройство?", "Загрузить в устройство?"}));
        // One error box and two questions, in the order they were shown.
        QCOMPARE(icons, QList<QMessageBox::Icon>({QMessageBox::Critical, QMessageBox::Question, QMessageBox::Question}));
    }
};

// A full application object, as the dialogs and message boxes are widgets.
QTEST_MAIN(TestJobUi)
#include "tst_job_ui.moc"
