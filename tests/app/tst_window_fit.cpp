// Everything the main window shows can be read without scrolling or
// guessing: every tab of the main tab widget and of the tab widgets inside
// its pages is whole (inside its bar, its text not elided, no scroll arrows),
// every label's text fits its label, no widget reaches out of its parent,
// and the command column's buttons do not cover each other or the language
// boxes. Checked offline on models of 1, 4, 6 and 10 channels for the three
// accounts, in Russian and in English; the small dialogs (connection, login,
// About, a download's progress) are checked in both languages too.
//
// With IVRA_SHOTS_DIR set, every tab of every case (and every dialog) is also
// saved there as a PNG, to be looked at.
#include "accounts.h"
#include "authorizationwindow.h"
#include "connect_com_port.h"
#include "dialog_job_ui.h"
#include "main_window_fixture.h"
#include "program_look.h"
#include "reference.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {

QString shotsDir() { return qEnvironmentVariable("IVRA_SHOTS_DIR"); }

void saveShot(QWidget *widget, const QString &name)
{
    if (shotsDir().isEmpty())
        return;
    QDir().mkpath(shotsDir());
    QCoreApplication::processEvents();
    widget->grab().save(shotsDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString where(const QWidget *w)
{
    QStringList path;
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(p->objectName());
    return path.join(QLatin1Char('/'));
}

// Whether `w` lies inside the contents of a scroll area (those are meant to
// be larger than what the area shows).
bool isScrolledContents(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    return parent && parent->objectName() == QLatin1String("qt_scrollarea_viewport");
}

// Every tab of `tabs` whole: inside the bar, no scroll arrows, text not elided.
void checkTabs(QTabWidget *tabs, QStringList &faults)
{
    QTabBar *bar = tabs->tabBar();
    for (QToolButton *arrow : bar->findChildren<QToolButton *>())
        if (arrow->isVisible())
            faults << QStringLiteral("%1: scroll arrows on the tab bar").arg(where(tabs));
    const QFontMetrics fm(bar->font());
    // The style's room around a tab's text; a tab narrower than its text and
    // that room shows its text elided.
    QStyleOptionTab option;
    option.initFrom(bar);
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QRect r = bar->tabRect(i);
        const QString text = bar->tabText(i);
        if (!bar->rect().contains(r))
            faults << QStringLiteral("%1: tab \"%2\" at %3..%4 outside the bar (width %5)")
                          .arg(where(tabs), text)
                          .arg(r.left())
                          .arg(r.right())
                          .arg(bar->width());
        if (fm.horizontalAdvance(text) + space > r.width())
            faults << QStringLiteral("%1: tab \"%2\" needs %3 px, has %4")
                          .arg(where(tabs), text)
                          .arg(fm.horizontalAdvance(text) + space)
                          .arg(r.width());
    }
}

// Every label shown under `page` shows its whole text, and every widget
// shown lies inside its parent.
void checkPage(QWidget *page, QStringList &faults)
{
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page) || w->isWindow())
            continue;
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QWidget *parent = w->parentWidget();
        // A frameless edge may stand out by one pixel; more cuts what is drawn there.
        if (parent && !isScrolledContents(w) && !qobject_cast<QAbstractScrollArea *>(parent)
            && !parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
            faults << QStringLiteral("%1: %2,%3 %4x%5 reaches out of its parent (%6x%7)")
                          .arg(where(w))
                          .arg(w->x())
                          .arg(w->y())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(parent->width())
                          .arg(parent->height());
        auto *label = qobject_cast<QLabel *>(w);
        if (!label || label->text().trimmed().isEmpty() || label->pixmap())
            continue;
        const QSize need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
        if (need.width() > label->width() || need.height() > label->height())
            faults << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                          .arg(where(label), label->text())
                          .arg(need.width())
                          .arg(need.height())
                          .arg(label->width())
                          .arg(label->height());
    }
}

// The command column left of the tabs: no visible widget covers another.
void checkColumn(QWidget *central, QWidget *tabs, QStringList &faults)
{
    QList<QWidget *> shown;
    for (QObject *o : central->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w != tabs && w->isVisibleTo(central))
            shown << w;
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << QStringLiteral("%1 and %2 cover each other").arg(shown[i]->objectName(), shown[j]->objectName());
    for (QWidget *w : shown) {
        if (w->geometry().intersects(tabs->geometry()) && tabs->isVisibleTo(central))
            faults << QStringLiteral("%1 reaches into the tabs").arg(w->objectName());
        if (!central->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 is cut by the window's edge or status bar").arg(w->objectName());
    }
    if (tabs->isVisibleTo(central) && !central->rect().contains(tabs->geometry()))
        faults << QStringLiteral("the tabs are cut by the window's edge or status bar");
}

// Every channel of the model switched on, with a gas formula, as a detector
// reports them (offline the image starts empty, with only channel 0 on).
void switchChannelsOn(Command &cmd)
{
    const char *formulas[] = {"CO", "H2S", "O2", "CH4", "NH3", "SO2", "NO2", "Cl2", "HCN", "C6H6"};
    for (int k = 0; k < cmd.channel_count && k < 10; ++k) {
        cmd.p0.channel[k].channel_page = quint16(k);
        cmd.p1.channel[k].channel_page = quint16(k);
        qstrncpy(cmd.p0.channel[k].gas_formula, formulas[k], sizeof cmd.p0.channel[k].gas_formula);
        qstrncpy(cmd.p1.channel[k].gas_formula, formulas[k], sizeof cmd.p1.channel[k].gas_formula);
    }
}

void report(const QStringList &faults)
{
    for (const QString &f : faults)
        qWarning("%s", qPrintable(f));
}

void setLanguage(MainWindow *window, bool english)
{
    auto *button = child<QRadioButton>(window, english ? "radioButtonLanguageEn" : "radioButtonLanguageRus");
    button->setChecked(true);
    button->click();
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { applyProgramLook(); }

    void mainWindowFits_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("english");
        struct Model
        {
            int code, protocol;
            const char *name;
        };
        const Model models[] = {{412, 1, "1 ch 412"}, {404, 0, "4 ch 404"}, {420, 1, "6 ch 420"}, {430, 1, "10 ch 430"}};
        const std::pair<QString, const char *> accounts[] = {
            {login_user, "user"}, {login_admin, "admin"}, {login_creator, "production"}};
        for (const Model &m : models)
            for (const auto &a : accounts)
                for (bool english : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(m.name, a.second, english ? "en" : "ru")))
                        << m.code << m.protocol << a.first << english;
    }

    void mainWindowFits()
    {
        QFETCH(int, model);
        QFETCH(int, protocol);
        QFETCH(QString, account);
        QFETCH(bool, english);
        MainWindowFixture w;
        QVERIFY(w.openWindow());
        w.cmd->login_name = account;
        w.cmd->login_done = 1;
        QVERIFY(w.window->Update_Dev(quint16(model)));
        w.cmd->protocol_version = qint16(protocol);
        switchChannelsOn(*w.cmd);
        setLanguage(w.window.get(), english);
        QCoreApplication::processEvents();
        // The ten-channel 430 has no look of its own: the program keeps its
        // tabs hidden, and only the command column is there to check.
        QStringList faults;
        QTabWidget *tabs = w.tabs();
        QWidget *central = w.window->centralWidget();
        const QString shot = QStringLiteral("%1-%2-%3")
                                 .arg(model)
                                 .arg(QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 3, 3),
                                      english ? "en" : "ru");
        checkColumn(central, tabs, faults);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i))
                continue;
            if (!tabs->isVisible())
                break;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            checkTabs(tabs, faults);
            saveShot(w.window.get(), shot + QStringLiteral("-tab%1").arg(i));
            QWidget *page = tabs->widget(i);
            for (QTabWidget *inner : page->findChildren<QTabWidget *>())
                if (inner->isVisibleTo(page))
                    checkTabs(inner, faults);
            checkPage(page, faults);
            // The first tab lists every switched-on channel's reading and
            // calibration date without scrolling.
            if (i == 0)
                for (const char *name : {"scrollArea", "scrollArea_2"}) {
                    auto *list = page->findChild<QScrollArea *>(QLatin1String(name));
                    if (list && list->verticalScrollBar()->maximum() > 0)
                        faults << QStringLiteral("%1: %2 of %3 px of channels shown")
                                      .arg(where(list))
                                      .arg(list->viewport()->height())
                                      .arg(list->widget()->height());
                }
        }
        if (!tabs->isVisible())
            saveShot(w.window.get(), shot);
        faults.removeDuplicates();
        report(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults.size()).arg(faults.value(0))));
    }

    void dialogsFit_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("ru") << false;
        QTest::newRow("en") << true;
    }

    void dialogsFit()
    {
        QFETCH(bool, english);
        MainWindowFixture w;
        QVERIFY(w.openWindow());
        setLanguage(w.window.get(), english);
        const QString lang = english ? QStringLiteral("en") : QStringLiteral("ru");
        saveShot(w.window.get(), QStringLiteral("startup-") + lang);

        QStringList faults;
        checkColumn(w.window->centralWidget(), w.tabs(), faults);
        AuthorizationWindow login(w.window.get(), 0);
        Connect_com_port connect(w.window.get());
        Reference about(w.window.get());
        const std::pair<QDialog *, const char *> dialogs[] = {{&login, "login"}, {&connect, "connect"}, {&about, "about"}};
        for (const auto &d : dialogs) {
            d.first->show();
            QCoreApplication::processEvents();
            checkPage(d.first, faults);
            saveShot(d.first, QStringLiteral("%1-%2").arg(QLatin1String(d.second), lang));
            d.first->hide();
        }
        // The progress dialog of an archive download, with its first label
        // and then the remaining time.
        DialogJobUi job(w.window.get());
        job.open(QCoreApplication::translate("ArchiveTransfer", "Выполнение процесса..."),
                 QCoreApplication::translate("ArchiveTransfer", "Завершить"), 0, 100);
        job.progress_dialog->show();
        job.setValue(40);
        job.setLabel(QCoreApplication::translate("ArchiveTransfer", "Выполнение процесса скачивания,\nосталось %n секунд",
                                                 nullptr, 12));
        checkPage(job.progress_dialog, faults);
        saveShot(job.progress_dialog, QStringLiteral("progress-") + lang);
        job.close();
        report(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults.size()).arg(faults.value(0))));
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_window_fit.moc"
