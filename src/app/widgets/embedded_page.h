// A settings page embedded in a tab or a container: a dialog whose Escape key
// does nothing, since closing it would leave its tab empty.
//
// A page does not reach into the main window: it says what the window should
// do through its signals, which the main window connects where it creates the
// page (a container passes on those of the pages it holds). A page without a
// main window (a test) talks to the detector all the same.
#pragma once

#include "busy_cursor.h"

#include <QDialog>
#include <QKeyEvent>

class EmbeddedPage : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

signals:
    // The automatic refresh ("Авто") must stop: a command is about to talk
    // to the detector.
    void stopAutoRefresh();
    // A text for the main window's status bar.
    void statusMessage(const QString &text);
    // A blocking exchange begins, with a status text that says what it does,
    // and ends (see PageBusy).
    void busyBegins(const QString &status);
    void busyEnds();

protected:
    // Passes on every signal of `inner`, a page this one holds, as its own.
    void relaySignalsOf(EmbeddedPage *inner)
    {
        connect(inner, &EmbeddedPage::stopAutoRefresh, this, &EmbeddedPage::stopAutoRefresh);
        connect(inner, &EmbeddedPage::statusMessage, this, &EmbeddedPage::statusMessage);
        connect(inner, &EmbeddedPage::busyBegins, this, &EmbeddedPage::busyBegins);
        connect(inner, &EmbeddedPage::busyEnds, this, &EmbeddedPage::busyEnds);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

// A blocking exchange of a page, for the scope it lives in: the busy cursor,
// and the page's busyBegins(status) and busyEnds() around it.
class PageBusy
{
public:
    PageBusy(EmbeddedPage &page, const QString &status) : m_page(page) { emit m_page.busyBegins(status); }
    ~PageBusy() { emit m_page.busyEnds(); }
    PageBusy(const PageBusy &) = delete;
    PageBusy &operator=(const PageBusy &) = delete;

private:
    EmbeddedPage &m_page;
    BusyCursor m_cursor;
};
