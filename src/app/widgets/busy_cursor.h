// The busy cursor over the whole program while the window blocks in a
// detector exchange, with a status text saying what it is doing. The cursor
// comes back when the object goes, on every path out of the scope; nested
// ones stack. A status text that nothing replaced meanwhile gives way to the
// message shown before. Keep the scope to the blocking work: a message box
// shown inside it would carry the busy cursor.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QStatusBar>
#include <QString>

class BusyCursor
{
public:
    // `bar` may be null; an empty `status` leaves the status bar as it is.
    explicit BusyCursor(QStatusBar *bar = nullptr, const QString &status = QString())
        : m_bar(bar), m_status(status)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_bar && !m_status.isEmpty()) {
            m_before = m_bar->currentMessage();
            m_bar->showMessage(m_status);
            // The event loop does not run before the exchange: paint now.
            m_bar->repaint();
        }
    }
    ~BusyCursor()
    {
        QApplication::restoreOverrideCursor();
        if (m_bar && !m_status.isEmpty() && m_bar->currentMessage() == m_status) {
            if (m_before.isEmpty())
                m_bar->clearMessage();
            else
                m_bar->showMessage(m_before);
        }
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    QPointer<QStatusBar> m_bar;
    QString m_status;
    QString m_before;
};
