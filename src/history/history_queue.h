// The local queue of recordings not yet in the database: an append-only file
// of lines, each line one recording, written and fdatasync'ed before the
// caller goes on, so that a crash loses nothing recorded before it.
//
// The writer consumes lines from a read position kept beside the queue in a
// small ".pos" file; when it has consumed everything the queue is emptied.
// A position lost in a crash only makes the writer replay lines, which the
// database ignores by their ids.
//
// Several programs on one machine share the data folder: each takes the
// first queue slot ("history-queue-N.jsonl") whose lock it gets. The slot of
// a program that crashed is free again, and the next program to take it
// writes what it left.
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QMutex>
#include <QString>

#include <memory>

namespace History {

class Queue
{
public:
    Queue() = default;
    ~Queue();
    Queue(const Queue &) = delete;
    Queue &operator=(const Queue &) = delete;

    bool open(const QString &folder, QString *error);
    void close();
    QString fileName() const { return m_path; }

    // Appends whole lines (each ending in '\n'): once it returns true they
    // survive a crash of the program. Thread-safe. False when the file
    // cannot take them.
    bool append(const QByteArray &lines, int count, QString *error);
    // Flushes the lines appended so far to the disk (the writer thread calls
    // it as soon as it is woken, so a power loss can only take the lines of
    // the last moments). Thread-safe.
    void sync();

    // The oldest line not yet consumed, without its '\n'; false when none.
    bool peek(QByteArray *line);
    // The line peek() gave is in the database.
    void consume();
    // Keeps a line no database takes in the rejects file beside the queue
    // (history-queue-N.jsonl.rejected), so that nothing recorded is lost.
    void reject(const QByteArray &line);
    QString rejectsFileName() const { return m_path + QStringLiteral(".rejected"); }

    int pending() const;

private:
    void storePosition();

    mutable QMutex m_mutex;
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    int m_fd = -1;
    int m_posFd = -1;
    qint64 m_read = 0;     // offset of the next line to consume
    qint64 m_peekEnd = -1; // offset after the line peek() gave
    qint64 m_size = 0;
    int m_pending = 0;
    bool m_dirty = false; // appended lines not yet flushed to the disk
};

} // namespace History
